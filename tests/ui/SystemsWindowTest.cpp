// The systems dialog and the connection settings dialog on the offscreen platform: what they
// list, what "Start" hands over, creating and deleting systems, and the masked fields.
#include "ConnectionSettingsDialog.h"
#include "SystemsDialog.h"

#include "MainSettings.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "WindowPosition.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tolvex {
namespace {

// Both dialogs work on the same main settings, and pol also gets a pointer to konf, so konf has to
// be declared before it. Tests write their system files first and call pol.prepare() afterwards,
// since that is what builds the lists from the program folder.
class SystemsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fixed list of ports keeps the entries and their indexes the same on every machine.
        pol.setPortsProvider([] { return QStringList{"COM1", "COM2", "COM3", "COM4"}; });
        DialogServices prompts;
        // No value means that the prompt was cancelled, while an empty string means that it was
        // confirmed without a name. The dialog treats the two differently.
        prompts.askText = [this](QWidget*, const QString&, const QString&) { return nextName; };
        prompts.error = [this](QWidget*, const QString& text) { errors << text; };
        prompts.question = [this](QWidget*, const QString& question) {
            questions << question;
            return answerYes;
        };
        prompts.beep = [this] { ++beeps; };
        pol.setDialogs(prompts);
        // The return value decides the fate of the dialog: true lets it close as accepted, false
        // keeps it open.
        pol.setConnectHandler([this](const ConnectChoice& c) {
            choices.push_back(c);
            return acceptConnect;
        });
        // Only the requested tab is recorded, so konf does not open by itself here. Tests of konf
        // open it with openOnTab().
        pol.setSettingsHandler([this](int tab) { settingsTabs.push_back(tab); });
        // Errors of both dialogs end up in the same list.
        konf.setDialogs(prompts);
    }

    QString dataFile(const QString& folder) const
    {
        return QDir(dir.filePath(folder)).filePath(SystemDataFile::kFileName);
    }

    // Builds a system the way the program stores it: name and connection settings go into a model,
    // and the model's image is copied into the record that is written. The ASSERT leaves only this
    // helper, so after a failure the calling test still runs on.
    void writeSystem(const QString& folder, const QString& name, const ConnectionSettings& settings = {})
    {
        auto model = std::make_unique<SystemModel>();
        model->writeText(workstation::kSystemName, workstation::kSystemNameWidth, name);
        settings.store(*model);
        SystemRecord record;
        std::ranges::copy(model->image(), record.image().begin());
        ASSERT_TRUE(SystemDataFile::writeRecord(dataFile(folder), record).ok);
    }

    // Returns the entries in display order, including the "Nowy system" entry for creating one.
    QStringList listedSystems() const
    {
        QStringList names;
        for (int i = 0; i < pol.systemList()->count(); ++i)
            names << pol.systemList()->itemText(i);
        return names;
    }

    void select(const QString& connection, const QString& system)
    {
        ASSERT_TRUE(pol.selectConnection(connection));
        ASSERT_TRUE(pol.selectSystemByName(system));
    }

    // The folder comes first because the store and the systems dialog take their paths from it
    // while they are being constructed.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("tolvex.ini"))};
    MainSettings main;
    ConnectionSettingsDialog konf{main};
    SystemsDialog pol{store, main, dir.path(), &konf};

    std::optional<QString> nextName;
    bool answerYes = true;
    bool acceptConnect = true;
    QStringList errors;
    QStringList questions;
    int beeps = 0;
    std::vector<ConnectChoice> choices;
    std::vector<int> settingsTabs;
};

// With no system on disk the list still has one entry, for creating a system, and the folder
// Cstm_01 is already proposed for it. There is nothing to delete, so that action is closed.
TEST_F(SystemsWindow, EmptyProgramFolderOffersOnlyANewSystemAndEveryConnection)
{
    pol.prepare();
    EXPECT_EQ(listedSystems(), QStringList{QStringLiteral("Nowy system")});
    EXPECT_EQ(pol.currentSystemFolder(), QStringLiteral("Cstm_01"));
    QStringList connections;
    for (int i = 0; i < pol.connectionList()->count(); ++i)
        connections << pol.connectionList()->itemText(i);
    // The four provided ports come first and the three fixed entries follow, which gives "Bez
    // połączenia" index 4, TCP/IP 5 and the modem 6.
    EXPECT_EQ(connections,
              (QStringList{"COM1", "COM2", "COM3", "COM4", "Bez połączenia", "Połączenie TCP/IP", "Modem"}));
    EXPECT_EQ(pol.windowTitle(), QStringLiteral("Tolvex - połącz"));
    EXPECT_FALSE(pol.deleteAction()->isEnabled());
}

TEST_F(SystemsWindow, StoredChoiceBeyondTheListSelectsTheFirstSystem)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    // The list has two entries, so system 9 falls back to index 0. Connection 5 is valid and is
    // kept: counted from 0 it is the TCP/IP entry. One half of the stored pair being out of range
    // does not discard the other.
    SystemsCatalog::writeLastChoice(store, {9, 5});
    bool beforeShow = false;
    pol.setBeforeShowHandler([&] { beforeShow = true; });
    pol.prepare();
    EXPECT_EQ(pol.systemList()->currentIndex(), 0);
    EXPECT_EQ(pol.currentConnection(), QStringLiteral("Połączenie TCP/IP"));
    EXPECT_TRUE(beforeShow);
    EXPECT_EQ(pol.systemList()->toolTip(), QStringLiteral("System: Biuro\nFolder: A"));
}

// Only the second system has settings of its own, so the values handed over show that they were
// read from the selected system and not from the first one.
TEST_F(SystemsWindow, WorkingWithoutConnectionHandsTheSelectedSystemAndItsSettings)
{
    ConnectionSettings stored;
    stored.serverAddress = QStringLiteral("10.0.0.7");
    stored.serverKey = QStringLiteral("SKLEPKLUCZ12");
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    writeSystem(QStringLiteral("B"), QStringLiteral("Sklep"), stored);
    pol.prepare();
    // The name is given in lower case although it is stored as "Sklep"; the lookup ignores case.
    select(QStringLiteral("Bez połączenia"), QStringLiteral("sklep"));

    EXPECT_TRUE(pol.connectChosen());
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].kind, ConnectChoice::Kind::Offline);
    EXPECT_EQ(choices[0].systemFolder, QStringLiteral("B"));
    EXPECT_EQ(choices[0].systemName, QStringLiteral("Sklep"));
    // A port name is handed over for serial connections only.
    EXPECT_EQ(choices[0].portName, QString());
    EXPECT_EQ(choices[0].settings.serverAddress, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(choices[0].settings.serverKey, QStringLiteral("SKLEPKLUCZ12"));
    EXPECT_EQ(pol.result(), QDialog::Accepted);

    // The choice is remembered for the next showing.
    const auto last = SystemsCatalog::readLastChoice(store);
    EXPECT_EQ(last.system, pol.systemList()->currentIndex());
    EXPECT_EQ(last.connection, pol.connectionList()->currentIndex());
}

TEST_F(SystemsWindow, KindOfEachConnectionAndARefusedConnectionKeepsTheDialog)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    struct Case
    {
        const char* entry;
        ConnectChoice::Kind kind;
        const char* port;
    };
    // With the handler refusing, connectChosen() must return false for each kind and leave the
    // dialog's result alone.
    acceptConnect = false;
    for (const Case& c : {Case{"COM3", ConnectChoice::Kind::Serial, "COM3"},
                          Case{"Połączenie TCP/IP", ConnectChoice::Kind::TcpIp, ""},
                          Case{"Modem", ConnectChoice::Kind::Modem, ""}}) {
        choices.clear();
        // -1 is neither Accepted nor Rejected, so any attempt of the dialog to close itself would
        // show in result().
        pol.setResult(-1);
        // The entry holds Polish letters outside Latin-1 and therefore needs fromUtf8(), unlike
        // the plain port names below.
        ASSERT_TRUE(pol.selectConnection(QString::fromUtf8(c.entry)));
        EXPECT_FALSE(pol.connectChosen());
        ASSERT_EQ(choices.size(), 1u) << c.entry;
        EXPECT_EQ(choices[0].kind, c.kind) << c.entry;
        EXPECT_EQ(choices[0].portName, QString::fromLatin1(c.port));
        EXPECT_EQ(pol.result(), -1) << c.entry;
    }
}

// Goes through the three answers to the name prompt: cancelled, empty and valid. The first two
// must leave no trace in the handlers or on the disk; only the third creates the folder.
TEST_F(SystemsWindow, NewSystemNeedsANameAndThenOpensItsSettings)
{
    pol.prepare();
    ASSERT_TRUE(pol.selectConnection(QStringLiteral("Połączenie TCP/IP")));

    nextName = std::nullopt; // cancelled: nothing at all
    EXPECT_FALSE(pol.connectChosen());
    EXPECT_TRUE(errors.isEmpty());

    nextName = QString();
    EXPECT_FALSE(pol.connectChosen());
    // The comparison with a list of one entry also proves that the cancelled prompt before it
    // reported nothing.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Brak nazwy.")});
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(settingsTabs.empty());
    EXPECT_NE(pol.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Cstm_01"))));

    nextName = QStringLiteral("Magazyn");
    // A valid name does everything in one step: it creates the folder with its data file, opens
    // the settings on the tab of the chosen connection and then hands over the choice.
    EXPECT_TRUE(pol.connectChosen());
    EXPECT_EQ(settingsTabs, std::vector<int>{ConnectionSettingsDialog::kTcpIpTab});
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].systemFolder, QStringLiteral("Cstm_01"));
    EXPECT_EQ(choices[0].systemName, QStringLiteral("Magazyn"));
    EXPECT_EQ(choices[0].settings.serverKey, QStringLiteral("5150426373"));
    EXPECT_EQ(choices[0].settings.serverPort, 8090);
    EXPECT_TRUE(SystemDataFile::isSystemFolder(dir.filePath(QStringLiteral("Cstm_01"))));
    // The new system takes its place ahead of the creating entry, which stays available for the
    // next one.
    EXPECT_EQ(listedSystems(), (QStringList{"Magazyn", "Nowy system"}));
}

TEST_F(SystemsWindow, SettingsOpenOnTheTabOfTheChosenConnection)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    // Working without a connection has no tab of its own and opens the serial one.
    for (const auto& [entry, tab] :
         {std::pair{"COM2", ConnectionSettingsDialog::kSerialTab}, std::pair{"Bez połączenia", ConnectionSettingsDialog::kSerialTab},
          std::pair{"Połączenie TCP/IP", ConnectionSettingsDialog::kTcpIpTab}, std::pair{"Modem", ConnectionSettingsDialog::kModemTab}}) {
        settingsTabs.clear();
        ASSERT_TRUE(pol.selectConnection(QString::fromUtf8(entry)));
        pol.openSettings();
        EXPECT_EQ(settingsTabs, std::vector<int>{tab}) << entry;
    }
}

TEST_F(SystemsWindow, DeletingASystemRemovesItsFolderAndRebuildsTheList)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    ASSERT_TRUE(pol.selectSystemByName(QStringLiteral("Biuro")));

    // After a refusal the call returns false and the folder stays untouched.
    answerYes = false;
    EXPECT_FALSE(pol.deleteSelectedSystem());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("A"))));

    answerYes = true;
    // The second attempt goes through the menu action, which checks that the action is enabled and
    // wired to the same deletion.
    pol.deleteAction()->trigger();
    EXPECT_EQ(questions.last(), QStringLiteral("Usunąć wszystkie dane systemu alarmowego \"Biuro\"?"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("A"))));
    EXPECT_EQ(listedSystems(), QStringList{QStringLiteral("Nowy system")});
    EXPECT_EQ(beeps, 0);
}

TEST_F(SystemsWindow, AFolderThatCannotBeRemovedBeepsTwice)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    // Deleting removes the files of a system but not subfolders, so this one keeps the folder from
    // being removed.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("A"))).mkdir(QStringLiteral("mapy")));
    pol.prepare();
    EXPECT_FALSE(pol.deleteSelectedSystem());
    EXPECT_EQ(beeps, 1);
    // The first beep comes at once and the second from a timer, which needs a running event loop.
    // Waiting for two gaps leaves room for a slow machine.
    QTest::qWait(2 * SystemsDialog::kBeepGapMs);
    EXPECT_EQ(beeps, 2);
    // Its files are gone, so it is no system any more; the folder with its subfolder stays.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("A/mapy"))));
    EXPECT_EQ(listedSystems(), QStringList{QStringLiteral("Nowy system")});
}

// --- Connection settings dialog ---

struct PermissionCase
{
    // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char* label;
    int user;
    const char* key;
    const char* panelId;
    const char* computerId;
    // The three expectations are independent, because each value is judged by itself.
    bool keyShown, panelShown, computerShown;
};

// Adds the parameter to the ordinary fixture, so that the same helpers serve both the plain and
// the parameterized tests.
class KonfPermissions : public SystemsWindow, public ::testing::WithParamInterface<PermissionCase>
{
};

TEST_P(KonfPermissions, ShowButtonsAreOfferedOnlyWhereViewingIsAllowed)
{
    const PermissionCase& c = GetParam();
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    // The values are changed in memory only, in the settings that konf displays. The reload()
    // below is what makes konf judge them together with the operator set by setOperator().
    pol.settings().serverKey = QString::fromLatin1(c.key);
    pol.settings().panelIdentifier = QString::fromLatin1(c.panelId);
    pol.settings().computerIdentifier = QString::fromLatin1(c.computerId);
    pol.setOperator(c.user, false);
    konf.reload();
    konf.openOnTab(ConnectionSettingsDialog::kTcpIpTab);

    EXPECT_EQ(konf.keyButton()->isEnabled(), c.keyShown);
    // The panel identifier appears on all three tabs, and its buttons must agree.
    for (QPushButton* b : {konf.serialPanelIdButton(), konf.tcpPanelIdButton(), konf.modemPanelIdButton()})
        EXPECT_EQ(b->isEnabled(), c.panelShown);
    EXPECT_EQ(konf.computerIdButton()->isEnabled(), c.computerShown);
    EXPECT_EQ(konf.keyField()->toolTip(), ConnectionSettingsDialog::kMaskedHint);

    // Choosing another system takes every permission back until the dialog works them out again.
    writeSystem(QStringLiteral("B"), QStringLiteral("Sklep"));
    pol.prepare();
    // Which system is current after prepare() is not taken for granted; the test picks the other
    // one so that the selection really changes.
    const QString other = pol.currentSystemName() == QStringLiteral("Sklep") ? QStringLiteral("Biuro")
                                                                             : QStringLiteral("Sklep");
    ASSERT_TRUE(pol.selectSystemByName(other));
    for (QPushButton* b : {konf.keyButton(), konf.serialPanelIdButton(), konf.computerIdButton()})
        EXPECT_FALSE(b->isEnabled());
    konf.close();
}

// User 255 may view everything. For others a button is open only where there is nothing to hide:
// an empty or blank value, an identifier of zeros or of a single character, or a key the program
// itself gives out. The last row mixes them: the standard key is shown, the full panel identifier
// is not, the computer identifier "A" is.
INSTANTIATE_TEST_SUITE_P(
    Cases, KonfPermissions,
    ::testing::Values(
        PermissionCase{"service_user", 255, "TAJNYKLUCZ12", "0123456789", "0123456789", true, true, true},
        PermissionCase{"secret_values", 1, "TAJNYKLUCZ12", "0123456789", "0123456789", false, false, false},
        PermissionCase{"empty_key_and_identifiers", 1, "", "", "", true, true, true},
        PermissionCase{"blank_key_zero_identifiers", 3, "            ", "0000000000", "0000000000", true,
                       true, true},
        PermissionCase{"initial_key_one_character", -1, "Q7W2E9R4T6Y1", "7", "0123456789", true, true, false},
        PermissionCase{"default_key_of_new_systems", 1, "5150426373", "0123456789", "A", true, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SystemsWindow, KonfHoldToShowAndTheKeyLengthFollowsTheServerKind)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    // As user 255 the operator may view the key; for a closed button the simulated mouse press
    // would do nothing.
    pol.setOperator(255, false);
    konf.openOnTab(ConnectionSettingsDialog::kTcpIpTab);
    EXPECT_EQ(konf.windowTitle(), QStringLiteral("Połączenie:  \"Biuro\""));
    EXPECT_EQ(konf.pages()->currentIndex(), ConnectionSettingsDialog::kTcpIpTab);

    QLineEdit* key = konf.keyField();
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // Press and release are sent separately because the key is readable only while the button is
    // held down.
    QTest::mousePress(konf.keyButton(), Qt::LeftButton);
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(konf.keyButton(), Qt::LeftButton);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);

    ASSERT_TRUE(konf.lanboBox()->isChecked());
    EXPECT_EQ(key->maxLength(), 12);
    // The box works in reverse to the setting: ticked means relayServer is false and a key of 12
    // characters, unticked means true and 24. Clicking twice checks both directions.
    konf.lanboBox()->click();
    EXPECT_TRUE(pol.settings().relayServer);
    EXPECT_EQ(key->maxLength(), 24);
    konf.lanboBox()->click();
    EXPECT_FALSE(pol.settings().relayServer);
    EXPECT_EQ(key->maxLength(), 12);
    konf.close();
}

TEST_F(SystemsWindow, KonfEditsGoToTheSettingsAndOkStoresThemInTheSystemFile)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro")); // rings stored as 0
    pol.prepare();
    pol.setOperator(255, false);
    konf.openOnTab(ConnectionSettingsDialog::kModemTab);
    // The stored 0 comes up as 1 in the field.
    EXPECT_EQ(konf.ringsField()->value(), 1);

    konf.tcpPanelIdField()->clear();
    // Simulated key presses pass the field's input checks and raise textEdited, which setText()
    // would not do.
    QTest::keyClicks(konf.tcpPanelIdField(), QStringLiteral("A1B2C3D4E5"));
    // The identifier is one value shown on several tabs, so typing it on one must update the
    // others at once.
    EXPECT_EQ(konf.modemPanelIdField()->text(), QStringLiteral("A1B2C3D4E5"));
    konf.computerIdField()->clear();
    QTest::keyClicks(konf.computerIdField(), QStringLiteral("123456789")); // too short to be stored
    konf.serverField()->clear();
    QTest::keyClicks(konf.serverField(), QStringLiteral("alarm.example.pl"));
    konf.keyField()->clear();
    // Fifteen characters are typed, and the first twelve remain, the limit for this kind of
    // server.
    QTest::keyClicks(konf.keyField(), QStringLiteral("NOWYKLUCZ123XYZ"));
    EXPECT_EQ(pol.settings().serverKey, QStringLiteral("NOWYKLUCZ123"));
    konf.portField()->setValue(9100);
    QTest::keyClicks(konf.telephoneField(), QStringLiteral("0 22-765 w43"));
    // Spaces and the hyphen are dropped and the small w becomes a capital, already while typing.
    EXPECT_EQ(konf.telephoneField()->text(), QStringLiteral("022765W43"));
    konf.externalModemBox()->click();
    konf.ringsField()->setValue(3);

    konf.okButton()->click();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(konf.result(), QDialog::Accepted);
    // This choice is kept twice, in the main settings and in the system's own file, which is
    // checked below.
    EXPECT_TRUE(main.externalModem);

    // Reading the file again proves that OK reached the disk and did not just change the settings
    // in memory.
    const auto stored = ConnectionSettings::loadFile(dataFile(QStringLiteral("A")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->panelIdentifier, QStringLiteral("A1B2C3D4E5"));
    // The nine digits typed were one short of ten, so the file has ten zeros instead of a partial
    // identifier.
    EXPECT_EQ(stored->computerIdentifier, QStringLiteral("0000000000"));
    EXPECT_EQ(stored->serverAddress, QStringLiteral("alarm.example.pl"));
    EXPECT_EQ(stored->serverKey, QStringLiteral("NOWYKLUCZ123"));
    EXPECT_EQ(stored->serverPort, 9100);
    EXPECT_EQ(stored->telephoneNumber, QStringLiteral("022765W43"));
    EXPECT_TRUE(stored->externalModem);
    EXPECT_EQ(stored->rings, 3);
}

TEST_F(SystemsWindow, KonfTakesThePlaceStoredForItsSystem)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    const WindowPosition place{.left = 120, .top = 80, .width = 760, .height = 640};
    // The position is filed under the window's title, so every system has its own place. The key
    // must match the title exactly, including the two spaces after the colon.
    store.writeBinary(QStringLiteral("pos"), QStringLiteral("Połączenie:  \"Biuro\""), place.encode());
    konf.setPositionStore(&store);
    pol.prepare();
    konf.openOnTab(ConnectionSettingsDialog::kSerialTab);
    EXPECT_EQ(konf.geometry(), place.rect());
    konf.close();
}

TEST_F(SystemsWindow, KonfOkWithAVanishedSystemFileShowsTheErrorAndStaysOpen)
{
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    konf.openOnTab(ConnectionSettingsDialog::kSerialTab);
    // The file disappears while the dialog is open, so that storing must fail.
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("A"))));
    konf.okButton()->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(konf.isVisible());
    // OK does not create the file anew; the failure shows one error and leaves the dialog open
    // with the edits.
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("A"))));
    konf.close();
}

TEST_F(SystemsWindow, KonfModemTabEditsTheModemPortRecord)
{
    auto& m = main.modemPort.modemSettings;
    // Offsets count from the start of the whole port record, while modemSettings begins kLineSize
    // bytes into it. The type is unsigned, so an offset below kLineSize would wrap around instead
    // of going negative.
    const auto at = [&m](std::size_t offset) -> std::uint8_t& {
        return m[offset - PortSettingsRecord::kLineSize];
    };
    // The value 5 is the number of letters in the name that is copied in next.
    at(14) = 5;
    std::ranges::copy(std::string("Modem"), m.begin() + 1);
    at(278) = 1;
    at(280) = 2;
    at(282) = 2;
    at(284) = 1;
    at(286) = 4;
    writeSystem(QStringLiteral("A"), QStringLiteral("Biuro"));
    pol.prepare();
    konf.openOnTab(ConnectionSettingsDialog::kModemTab);
    EXPECT_EQ(konf.modemNameField()->text(), QStringLiteral("Modem"));
    EXPECT_TRUE(konf.modemNameField()->isReadOnly());
    // Each control reflects its byte: 278 = 1 is tone dialling, 280 = 2 the speaker button 2, 282
    // = 2 the volume, 284 = 1 automatic answering and 286 = 4 the rings.
    EXPECT_TRUE(konf.toneButton()->isChecked());
    EXPECT_TRUE(konf.speakerButton(2)->isChecked());
    EXPECT_EQ(konf.volumeField()->value(), 2);
    EXPECT_TRUE(konf.answerAutoButton()->isChecked());
    EXPECT_EQ(konf.answerRingsField()->value(), 4);

    konf.pulseButton()->click();
    konf.exchangeSignalsBox()->click();
    konf.speakerButton(1)->click();
    konf.volumeField()->setValue(3);
    konf.answerManualButton()->click();
    konf.answerRingsField()->setValue(7);
    // The edits are in the record although OK was never pressed; this tab writes straight into the
    // main settings.
    EXPECT_EQ(at(278), 0);
    EXPECT_EQ(at(279), 1);
    EXPECT_EQ(at(280), 1);
    EXPECT_EQ(at(282), 3);
    EXPECT_EQ(at(283), 0);
    EXPECT_EQ(at(284), 0);
    EXPECT_EQ(at(286), 7);
    konf.close();
}

} // namespace
} // namespace tolvex
