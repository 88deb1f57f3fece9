// The modem settings window over "modem.ini" and the modem port record, and the modem window
// bound to a real modem dialogue over a fake modem port in virtual time.
#include "ModemCallWindow.h"
#include "ModemSettingsWindow.h"

#include "ModemDialogueRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tolvex {
namespace {

// ---------------------------------------------------------------------------------------------
// The settings window

class ModemSettingsWindowTest : public ::testing::Test
{
protected:
    // The catalogue and the window are members and already exist when this body runs. The file,
    // the record and the services are prepared first and show() comes last, because the window
    // fills its fields when it is shown.
    ModemSettingsWindowTest()
    {
        QFile f(catalogPath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Zewnetrzny]\nReset=AT&F\nIni1=E0\nIni2=S7=60\nBaudRate=5\nCom=COM3\nISDN=1\n");
        // Closing flushes the buffered bytes. Without it the window opened below could find the
        // file still empty, since f lives until the end of the constructor.
        f.close();
        ModemSettings s;
        // No section of the file has this name, so the values seen at opening can only come from
        // the record.
        s.modelName = QStringLiteral("Stary");
        s.resetCommand = QStringLiteral("ATZ");
        s.init1 = QStringLiteral("V1");
        s.init2 = QStringLiteral("S0=0");
        // These four have no field checked in the window. Their values are chosen so that the
        // tests can tell whether OK and the test button keep or replace them.
        s.toneDialling = false;
        s.checkDialTone = true;
        s.speaker = 2;
        s.volume = 3;
        s.applyTo(record);
        record.setPortName(QStringLiteral("COM2"));
        record.baudRate = cbr2400;
        DialogServices d;
        // Errors and information go into one list, so a single check for an empty list covers both
        // kinds of message.
        d.error = [this](QWidget*, const QString& text) { errors << text; };
        d.information = [this](QWidget*, const QString& text) { errors << text; };
        d.beep = [this] { ++beeps; };
        window.setDialogs(d);
        // A fixed list keeps the port box independent of the serial ports of the machine running
        // the tests.
        window.setPortsProvider([] { return QStringList{"COM1", "COM2", "COM3"}; });
        window.show();
    }

    QString catalogPath() const { return dir.filePath(ModemCatalog::kFileName); }
    // Reads the file through a separate catalogue, so the result shows what was written to disk
    // and not what the window's own catalogue holds. A name without a section gives a model of
    // defaults, so callers compare values and not mere presence.
    ModemModel stored(const QString& name) const
    {
        ModemCatalog c(catalogPath());
        c.load();
        return c.model(name);
    }
    // Chooses a model as a user would. An unknown name fails here, but the ASSERT returns only
    // from this helper and the calling test goes on.
    void choose(const QString& model)
    {
        QComboBox* box = window.modelBox();
        const int i = box->findText(model);
        ASSERT_GE(i, 0) << model.toStdString();
        box->setCurrentIndex(i);
        // QComboBox sends activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the signal is emitted by hand.
        Q_EMIT box->activated(i);
    }

    // Members are built in this order and destroyed in reverse: the catalogue needs the folder's
    // path, and the window works on the catalogue and the record, so they must be there before it
    // and outlast it.
    QTemporaryDir dir;
    ModemCatalog catalog{catalogPath()};
    PortSettingsRecord record;
    ModemSettingsWindow window{catalog, record};
    QStringList errors;
    int beeps = 0;
};

TEST_F(ModemSettingsWindowTest, OpensOnTheRecordWithTheModelFieldsLockedAndTheMakersModemListed)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Modem"));
    EXPECT_EQ(window.modelBox()->currentText(), QStringLiteral("Stary"));
    EXPECT_EQ(window.resetField()->text(), QStringLiteral("ATZ"));
    EXPECT_EQ(window.init1Field()->text(), QStringLiteral("V1"));
    EXPECT_EQ(window.baudBox()->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(window.portBox()->currentText(), QStringLiteral("COM2"));
    EXPECT_TRUE(window.modelBox()->findText(ModemCatalog::kBuiltInName) >= 0);
    EXPECT_EQ(stored(ModemCatalog::kBuiltInName).init1, QStringLiteral("E0V1Q0&D2\\N0\\V2"))
        << "each opening writes the maker's section";

    // The model box is not in this list because it stays usable for choosing while locked; only
    // its name editing is switched, which isEditable() checks separately.
    QWidget* const locked[] = {window.resetField(), window.init1Field(), window.init2Field(),
                               window.baudBox(), window.isdnBox()};
    for (QWidget* w : locked)
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(window.modelBox()->isEditable());

    QTest::mouseClick(window.changeButton(), Qt::LeftButton);
    for (QWidget* w : locked)
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(window.modelBox()->isEditable());
    EXPECT_EQ(window.modelBox()->currentText(), QStringLiteral("Stary")) << "the name stays to be edited";

    // A new showing locks them again.
    window.hide();
    window.show();
    EXPECT_FALSE(window.resetField()->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(ModemSettingsWindowTest, ChoosingAModelLoadsItsSectionAndOkCopiesItIntoTheRecord)
{
    QSignalSpy changed(&window, &ModemSettingsWindow::recordChanged);
    // The change button is not pressed: choosing a model fills the locked fields as well.
    choose(QStringLiteral("Zewnetrzny"));
    EXPECT_EQ(window.resetField()->text(), QStringLiteral("AT&F"));
    EXPECT_EQ(window.init1Field()->text(), QStringLiteral("E0"));
    EXPECT_EQ(window.init2Field()->text(), QStringLiteral("S7=60"));
    // BaudRate=5 in the section is a position in the list of speeds and not a speed; position 5 is
    // 9600.
    EXPECT_EQ(window.baudBox()->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(window.portBox()->currentText(), QStringLiteral("COM3"));
    EXPECT_TRUE(window.isdnBox()->isChecked());

    // Taken after the window has opened, because opening already wrote the maker's section. Any
    // later difference would therefore come from OK.
    const QByteArray before = [&] {
        QFile f(catalogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(changed.count(), 1);
    const ModemSettings s = ModemSettings::fromRecord(record);
    EXPECT_EQ(s.modelName, QStringLiteral("Zewnetrzny"));
    EXPECT_EQ(s.resetCommand, QStringLiteral("AT&F"));
    EXPECT_EQ(s.init1, QStringLiteral("E0"));
    EXPECT_EQ(s.init2, QStringLiteral("S7=60"));
    EXPECT_TRUE(s.isdn);
    // Speed and port are read from the record's own fields, while the commands and the ISDN flag
    // come back through ModemSettings::fromRecord().
    EXPECT_EQ(record.baudRate, cbr9600);
    EXPECT_EQ(record.portName, QStringLiteral("COM3"));
    EXPECT_FALSE(s.toneDialling) << "what the connection settings keep stays";
    EXPECT_EQ(s.volume, 3);
    QFile f(catalogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "a model chosen, not edited, is not written";
}

TEST_F(ModemSettingsWindowTest, AnEditedModelIsStoredUnderItsNameAndANamelessOneKeepsTheWindowOpen)
{
    // Has to come first: setEditText() has no effect on a combo box that is not editable.
    QTest::mouseClick(window.changeButton(), Qt::LeftButton);
    // Three spaces count as no name, so OK must beep once, store nothing and leave the window open
    // for the second attempt below.
    window.modelBox()->setEditText(QStringLiteral("   "));
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible()) << "without a name there is nothing to store";
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ModemSettings::fromRecord(record).modelName, QStringLiteral("Stary"))
        << "the record is untouched";

    window.modelBox()->setEditText(QStringLiteral("Mój modem"));
    window.resetField()->setText(QStringLiteral("AT&F1"));
    window.init2Field()->setText(QStringLiteral("S0=2"));
    window.baudBox()->setCurrentIndex(window.baudBox()->findText(QStringLiteral("115200")));
    window.portBox()->setCurrentIndex(window.portBox()->findText(QStringLiteral("COM1")));
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());

    // The first initialisation command was not edited, so "V1" comes from the record shown at
    // opening. The speed is stored as its list position, 9 for 115200.
    const ModemModel expected{QStringLiteral("Mój modem"),
                              QStringLiteral("AT&F1"),
                              QStringLiteral("V1"),
                              QStringLiteral("S0=2"),
                              9,
                              QStringLiteral("COM1"),
                              false};
    EXPECT_EQ(stored(QStringLiteral("Mój modem")), expected);
    EXPECT_EQ(stored(QStringLiteral("Zewnetrzny")).reset, QStringLiteral("AT&F")) << "the other models stay";
    EXPECT_EQ(ModemSettings::fromRecord(record).modelName, QStringLiteral("Mój modem"));
    EXPECT_EQ(record.baudRate, cbr115200);

    window.show();
    EXPECT_GE(window.modelBox()->findText(QStringLiteral("Mój modem")), 0) << "listed from then on";
}

TEST_F(ModemSettingsWindowTest, TestujHandsOverTheWindowsModemOnTheTestLine)
{
    // Stays empty until the handler runs, so the ASSERT below proves the call was made before the
    // record is looked into.
    std::optional<PortSettingsRecord> tested;
    window.setTestHandler([&](const PortSettingsRecord& r) { tested = r; });
    // Even parity, seven data bits and RTS on differ from what is expected below, so the test line
    // cannot simply have been copied from the record.
    record.parity = paEven;
    record.databits = da7;
    record.rts = true;
    window.show();
    choose(QStringLiteral("Zewnetrzny"));
    QTest::mouseClick(window.testButton(), Qt::LeftButton);
    ASSERT_TRUE(tested);
    EXPECT_EQ(tested->parity, paNone);
    EXPECT_EQ(tested->databits, da8);
    EXPECT_EQ(tested->stopbits, sb1_0);
    EXPECT_TRUE(tested->dtr);
    EXPECT_FALSE(tested->rts);
    EXPECT_EQ(tested->baudRate, cbr9600);
    EXPECT_EQ(tested->portName, QStringLiteral("COM3"));
    const ModemSettings s = ModemSettings::fromRecord(*tested);
    EXPECT_EQ(s.resetCommand, QStringLiteral("AT&F"));
    EXPECT_TRUE(s.isdn);
    // The record holds speaker 2 and volume 3; the test replaces both with 1.
    EXPECT_EQ(s.speaker, 1);
    EXPECT_EQ(s.volume, 1);
    EXPECT_TRUE(s.checkDialTone) << "the exchange-tone check comes from the connection settings";
    EXPECT_EQ(ModemSettings::fromRecord(record).modelName, QStringLiteral("Stary"))
        << "the record waits for OK";
    EXPECT_TRUE(window.isVisible());
}

// ---------------------------------------------------------------------------------------------
// The modem window

class ModemCallWindowTest : public ::testing::Test, public test::ModemDialogueRig
{
protected:
    // Joins both directions: the dialogue reports to the window as its view, and the window's
    // message boxes, sounds and systems dialog are replaced by lists and a counter the tests can
    // read.
    ModemCallWindowTest()
    {
        call.externalModem = true;
        dialogue.setView(&window);
        DialogServices d;
        d.error = [this](QWidget*, const QString& text) { boxes << text; };
        d.information = [this](QWidget*, const QString& text) { boxes << text; };
        d.beep = [] {};
        window.setDialogs(d);
        ModemCallWindow::Hooks h;
        h.openSystemsDialog = [this] { ++systemsDialogs; };
        h.playSound = [this](const QString& name) { sounds << name; };
        window.setHooks(std::move(h));
    }

    // The reset and the three initialisation commands, each answered "OK", and the writer's pause.
    void initialise()
    {
        // The qualified name is needed because this method has the same name as the rig's;
        // unqualified, it would call itself without end.
        ModemDialogueRig::initialise();
        timers.advanceBy(kWriteDelayMs);
    }
    // isVisibleTo() tells whether the button would show if the window did, so the answer does not
    // depend on the window itself being visible.
    bool shows(ModemCallView::Button b) const { return window.button(b)->isVisibleTo(&window); }

    // The rig is a base class, so its dialogue is ready before this member is built from it and is
    // still there when the window is destroyed.
    ModemCallWindow window{dialogue};
    QStringList boxes;
    QStringList sounds;
    int systemsDialogs = 0;
};

TEST_F(ModemCallWindowTest, ShowsWhatTheDialogueTellsAndItsButtonsDriveIt)
{
    initialise();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Modem gotowy"));
    EXPECT_EQ(window.label()->text(), QStringLiteral("MODEM: Testowy na COM2"));
    EXPECT_TRUE(window.lines().contains(QStringLiteral("*** MODEM ZAINICJOWANY ***")))
        << window.lines().join('|').toStdString();
    EXPECT_TRUE(shows(ModemCallView::Button::Connect));
    EXPECT_TRUE(shows(ModemCallView::Button::Minimize));
    EXPECT_FALSE(shows(ModemCallView::Button::Suspend));
    EXPECT_FALSE(shows(ModemCallView::Button::Ok));

    // "Połącz" without a number: the box and the sound through the program's services.
    call.telephoneNumber.clear();
    QTest::mouseClick(window.button(ModemCallView::Button::Connect), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Brak numeru telefonu do centrali Altrina.\r")});
    EXPECT_EQ(sounds, QStringList{QStringLiteral("Ding")});

    call.telephoneNumber = QStringLiteral("12D34");
    QTest::mouseClick(window.button(ModemCallView::Button::Connect), Qt::LeftButton);
    timers.advanceBy(kWriteDelayMs);
    // The "D" in "12D34" goes out as "W", which gives 12W34 after the dialling prefix. The command
    // appears only once the writer's pause has passed in virtual time.
    EXPECT_EQ(lastWrite(), "ATM1DT12W34\r");
    EXPECT_EQ(window.closeButton()->text(), QStringLiteral("Ro&złącz"));
    EXPECT_FALSE(shows(ModemCallView::Button::Connect));
    EXPECT_TRUE(window.lines().last().startsWith(QStringLiteral("ŁĄCZENIE Z NUMEREM: ")));

    // "Minimalizuj" and "Przywróć": away and back, the call going on.
    QTest::mouseClick(window.button(ModemCallView::Button::Minimize), Qt::LeftButton);
    // Any of the three states counts as put away, so the check does not rest on the platform
    // having a system tray.
    EXPECT_TRUE(window.inTray() || window.isMinimized() || !window.isVisible());
    window.restoreAction()->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.inTray());
    EXPECT_EQ(dialogue.callState(), CallState::Dialling);

    // Closing the window ends the modem link.
    QSignalSpy ended(&dialogue, &ModemDialogue::ended);
    // The spy must exist before close(), or a signal sent at once would be missed.
    window.close();
    // Hanging up runs on virtual timers, so nothing moves until the test advances them. Ten times
    // the hang-up time leaves room for all its steps, and the count of 1 shows that the end is
    // reported only once.
    timers.advanceBy(10 * kHangUpMs);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemCallWindowTest, AnyKeyDuringADoubleCallIsTheOperatorsSignalNotAButtonPress)
{
    initialise();
    // Set after initialise(), so the modem is prepared as in the test above and only the call
    // differs. The number dialled is the rig's own.
    call.externalModem = false;
    call.doubleCall = true;
    QTest::mouseClick(window.button(ModemCallView::Button::Connect), Qt::LeftButton);
    timers.advanceBy(kWriteDelayMs);
    ASSERT_EQ(dialogue.callState(), CallState::DoubleCall);
    EXPECT_EQ(lastWrite(), "ATM2DT12W34\r");

    // The close button has the focus: the space the operator presses must not press it.
    window.closeButton()->setFocus();
    // The key is sent straight to the button, which would normally turn a space into a click, so
    // it has to be caught before the button handles it.
    QTest::keyClick(window.closeButton(), Qt::Key_Space);
    EXPECT_EQ(dialogue.callState(), CallState::Pause);
    EXPECT_TRUE(window.lines().contains(QStringLiteral("Rozłączenie.")))
        << window.lines().join('|').toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(systemsDialogs, 0);
}

} // namespace
} // namespace tolvex
