// "Wczytaj dane programu Konfigo" as the program runs it: the windows of the old data close, the
// file dialog and the password window ask, and only a good file replaces the open system's data
// and its "Std.dat"; a cancelled or refused import changes nothing but still refreshes the
// systems dialog.
#include "ProgramFixture.h"

#include "ConnectionSettings.h"
#include "KonfigoImport.h"
#include "MainBar.h"
#include "PanelLayout.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "Workstation.h"

#include <QAction>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

using namespace tolvex;
using namespace tolvex::testing_program;

namespace {

// An Altrina 64 whose first zone and partition have names, in the given version.
KonfigoImport::Contents importedPanel(const QString& version = QStringLiteral("104"))
{
    // The panel type is selected first, because the offsets used below are read from the layout of
    // the model as it then stands.
    SystemModel panel;
    panel.selectPanelType(kAltrina64);
    panel.writeText(panel.layout().zoneNames, SystemModel::kNameWidth, QStringLiteral("Drzwi wejściowe"));
    // The name goes 16 past the start of the partition table; the import test reads the same text
    // back as partitionName(1).
    panel.writeText(panel.layout().partitionTable + 16, SystemModel::kNameWidth, QStringLiteral("Parter"));
    KonfigoImport::Contents contents;
    contents.panelType = kAltrina64;
    contents.image = panel.image();
    // The default "104" is accepted by the import. The refusal table passes "105" and "099" to get
    // the newer and the older version messages.
    contents.version = version;
    return contents;
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProgramImportTest : public ProgramFixture
{
protected:
    // The system "Dom" open without connection, reached over TCP/IP at its own address.
    void openHome()
    {
        // The system is created and its server address changed on disk before the program exists,
        // so the program meets the changed file when it opens the system.
        addSystem(QStringLiteral("Dom"), QStringLiteral("Dom Kowalskich"));
        auto settings = ConnectionSettings::loadFile(stdDat());
        ASSERT_TRUE(settings);
        settings->serverAddress = QStringLiteral("192.168.7.7");
        ASSERT_TRUE(settings->storeFile(stdDat()));
        makeProgram();
        throughSplash();
        ASSERT_TRUE(startFromDialog(SystemsCatalog::kOfflineEntry, QStringLiteral("Dom")));
        ticks(2);
    }

    QString stdDat() const
    {
        return QDir(systemPath(QStringLiteral("Dom"))).filePath(SystemDataFile::kFileName);
    }

    // The file lands beside the program folder, not inside a system. Its bytes are flushed when f
    // is destroyed on return, so the import started afterwards reads the complete file.
    QString writeKonfigoFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // The operator types this code into the password window once it opens (nothing: Escape).
    void typeKonfigoPassword(std::optional<QString> code)
    {
        // The zero-delay timer fires only when an event loop runs, which happens while the
        // password window waits inside the import. It must therefore be queued before runImport(),
        // which would otherwise wait with nobody typing.
        QTimer::singleShot(0, [this, code] {
            OperatorLogin& login = program->workstation().login;
            // The label is copied while the window is open, so that the test can compare it after
            // the import has closed the window.
            passwordLabel = login.labelText();
            if (!code) {
                login.escape();
                return;
            }
            login.editCode(*code);
            login.pressOk();
        });
    }

    // The tests check the outcome right after this call, so the import, with its dialogs, has to
    // finish inside trigger().
    void runImport() { program->bar().menu().konfigoImport->trigger(); }

    QString passwordLabel;
};

TEST_F(ProgramImportTest, AGoodFileBecomesTheOpenSystemAndItsStdDat)
{
    openHome();
    Workstation& ws = program->workstation();
    // These two windows are opened only so that the test can see the import close them.
    program->showWindow(WindowId::Keypad);
    program->showWindow(WindowId::Users);
    // The file's base name matters: "Biuro.XCX" turns the system shown as "Dom Kowalskich" into
    // "Biuro", while its folder stays "Dom".
    fileToOpen = writeKonfigoFile(QStringLiteral("Biuro.XCX"), KonfigoImport::makeFile(importedPanel()));
    typeKonfigoPassword(QStringLiteral("1234"));
    runImport();

    EXPECT_EQ(passwordLabel, QStringLiteral("Wpisz hasło Konfigo:"));
    EXPECT_FALSE(program->window(WindowId::Keypad)->isVisible());
    EXPECT_FALSE(program->window(WindowId::Users)->isVisible());
    ASSERT_EQ(fileRequests.size(), 1U);
    EXPECT_EQ(fileRequests[0].caption, QStringLiteral("Otwórz plik programu Konfigo:"));
    EXPECT_EQ(fileRequests[0].nameFilter, QStringLiteral("Dane ALTRINA (*.*CX)"));
    EXPECT_EQ(fileRequests[0].folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(informations, QStringList{QStringLiteral("Otwarto dane centrali alarmowej:\n\"Biuro\".")});

    EXPECT_EQ(ws.model.panelType(), kAltrina64);
    EXPECT_EQ(ws.model.nameOf(ws.model.layout().zoneNames, 1), QStringLiteral("Drzwi wejściowe"));
    EXPECT_EQ(program->systemName(), QStringLiteral("Biuro"));

    // A second model is loaded from disk, so these checks cover the stored file and not just the
    // data in memory.
    SystemModel stored;
    ASSERT_TRUE(
        SystemDataFile::loadSystem(systemPath(QStringLiteral("Dom")), SystemDataFile::kFileName, stored).ok);
    EXPECT_EQ(stored.panelType(), kAltrina64);
    EXPECT_EQ(stored.partitionName(1), QStringLiteral("Parter"));
    EXPECT_EQ(stored.readText(workstation::kSystemName, workstation::kSystemNameWidth),
              QStringLiteral("Biuro"));
    // The imported image comes from a fresh model without this address, so the import has to carry
    // the connection settings over from the old data.
    EXPECT_EQ(ConnectionSettings::load(stored).serverAddress, QStringLiteral("192.168.7.7"))
        << "the system is reached as before";
    EXPECT_EQ(program->systemsDialog().settings().panelType, kAltrina64) << "the dialog read the stored file";

    // The next import starts where the last file was.
    fileToOpen.reset();
    // With no file chosen this import is cancelled at once; it is run only to see which folder the
    // dialog is offered.
    runImport();
    ASSERT_EQ(fileRequests.size(), 2U);
    EXPECT_EQ(QDir(fileRequests[1].folder), QDir(dir.path()));
}

TEST_F(ProgramImportTest, ACancelledOrRefusedImportChangesNothing)
{
    openHome();
    Workstation& ws = program->workstation();
    const PanelImage before = ws.model.image();
    const QByteArray storedBefore = fileBytes(stdDat());
    const QByteArray good = KonfigoImport::makeFile(importedPanel());
    QByteArray badCheck = good;
    // Flipping one bit keeps the length right, so this file fails on its check and not as a short
    // file.
    badCheck[5000] = static_cast<char>(badCheck[5000] ^ 0x40);

    // One import that must be refused. An empty error column means the operator cancelled and no
    // message may appear; a missing file means the file dialog itself was cancelled.
    const struct
    {
        const char* what;
        std::optional<QString> file;
        // Whether the password window opens, and what is typed there (nothing: Escape).
        bool asked;
        std::optional<QString> password;
        QString error;
    } cases[] = {
        {"dialog cancelled", std::nullopt, false, {}, {}},
        {"password cancelled", writeKonfigoFile(QStringLiteral("A.XCX"), good), true, std::nullopt, {}},
        {"bad check", writeKonfigoFile(QStringLiteral("B.XCX"), badCheck), true, QStringLiteral("1234"),
         KonfigoImport::badDataText()},
        {"short file", writeKonfigoFile(QStringLiteral("C.XCX"), good.left(good.size() - 1)), true,
         QStringLiteral("1234"), KonfigoImport::readFailedText()},
        {"newer version",
         writeKonfigoFile(QStringLiteral("D.XCX"),
                          KonfigoImport::makeFile(importedPanel(QStringLiteral("105")))),
         true, QStringLiteral("1234"), KonfigoImport::newerVersionText()},
        {"older version",
         writeKonfigoFile(QStringLiteral("E.XCX"),
                          KonfigoImport::makeFile(importedPanel(QStringLiteral("099")))),
         true, QStringLiteral("1234"), KonfigoImport::olderVersionText()},
        {"unreadable file",
         dir.filePath(QStringLiteral("missing.XCX")),
         false,
         {},
         KonfigoImport::openFailedText()},
    };
    for (const auto& c : cases) {
        // The dialog's system changed behind its back: every import ends by reading it again.
        auto settings = ConnectionSettings::loadFile(stdDat());
        ASSERT_TRUE(settings);
        // The row's own name is stored as the telephone number. Finding it in the systems dialog
        // afterwards proves that the dialog read the file again in this pass and not in an earlier
        // one.
        settings->telephoneNumber = QString::fromLatin1(c.what);
        ASSERT_TRUE(settings->storeFile(stdDat()));
        // Taken after the test's own write, so any later difference comes from the import.
        const QByteArray storedNow = fileBytes(stdDat());

        errors.clear();
        informations.clear();
        fileToOpen = c.file;
        passwordLabel.clear();
        // Queued only where the window is expected. The unreadable file reports its error before
        // any password is asked, so its row types nothing.
        if (c.asked) typeKonfigoPassword(c.password);
        runImport();

        EXPECT_EQ(errors, c.error.isEmpty() ? QStringList{} : QStringList{c.error}) << c.what;
        EXPECT_TRUE(informations.isEmpty()) << c.what;
        EXPECT_FALSE(ws.login.shown()) << c.what;
        EXPECT_EQ(!passwordLabel.isEmpty(), c.asked) << c.what;
        EXPECT_TRUE(ws.model.image() == before) << c.what;
        // The open system is a kAltrina128 and the files hold a kAltrina64, so a partly applied
        // import would show here.
        EXPECT_EQ(ws.model.panelType(), kAltrina128) << c.what;
        EXPECT_EQ(fileBytes(stdDat()), storedNow) << c.what;
        EXPECT_EQ(program->systemsDialog().settings().telephoneNumber, QString::fromLatin1(c.what)) << c.what;
    }
    EXPECT_NE(fileBytes(stdDat()), storedBefore) << "the test itself changed the file each time";
}

} // namespace
