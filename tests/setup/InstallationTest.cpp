// An installation without windows: what lands in the target folder, over an earlier one, and
// how each kind of failure ends.
#include "Installation.h"
#include "LanguageSwitch.h"
#include "ProgramPaths.h"
#include "SettingsStore.h"
#include "SetupSandbox.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tolvex::setup_testing {
namespace {

const QStringList kInstalled = {
    QStringLiteral("Tolvex.qm"),     QStringLiteral("help/201.html"), QStringLiteral("help/index.html"),
    QStringLiteral("libkalvent.so"), QStringLiteral("morvelsrv"),     QStringLiteral("tolvex"),
    QStringLiteral("tolvex.svg"),
};

class Installing : public ::testing::Test
{
protected:
    // Builds a new Installation each time, so two calls in one test act as two separate runs over
    // the same folder. The results of the first two steps are dropped; only that of run() is
    // returned. Without a progress vector the counts are ignored.
    Installation::Result install(std::vector<int>* progress = nullptr)
    {
        Installation installation(sandbox.payload(), sandbox.target());
        installation.readList();
        installation.createTarget();
        return installation.run([progress](int written) {
            if (progress) progress->push_back(written);
        });
    }
    QString installed(const QString& name) const { return QDir(sandbox.target()).filePath(name); }
    // The switch is looked up by the full path of the installed program, so each copy has its own.
    bool switchSet() const { return LanguageSwitch::isSet(installed(QStringLiteral("tolvex"))); }

    SetupSandbox sandbox;
};

TEST_F(Installing, WritesEveryListedFileRenamesTheModulesAndSetsTheSwitchAndNothingElse)
{
    sandbox.writePayload(editionFiles("1"));
    std::vector<int> progress;
    ASSERT_EQ(install(&progress), Installation::Success);

    // The count covers list lines, not files left in the folder: file.lst is counted too, hence 8
    // steps for 7 files.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the gauge moves once per listed file";
    EXPECT_EQ(SetupSandbox::filesUnder(sandbox.target()), kInstalled) << "no file.lst, the modules renamed";
    EXPECT_EQ(SetupSandbox::read(installed(QStringLiteral("Tolvex.qm"))), "qm 1");
    EXPECT_EQ(SetupSandbox::read(installed(QStringLiteral("libkalvent.so"))), program("kalvent-ru 1"));
    EXPECT_EQ(SetupSandbox::read(installed(QStringLiteral("help/index.html"))), "<html>contents 1</html>");
    EXPECT_EQ(SetupSandbox::read(installed(QStringLiteral("tolvex"))), program("tolvex 1"))
        << "the resource is found whatever the case of its name";
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("tolvex"))).isExecutable());
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("morvelsrv"))).isExecutable());
    EXPECT_FALSE(QFileInfo(installed(QStringLiteral("help/index.html"))).isExecutable());
    EXPECT_TRUE(switchSet());

    // Beside the target folder only the program's settings file, which holds the switch.
    QStringList expected;
    for (const QString& file : kInstalled)
        expected << QStringLiteral(".local/opt/Korda/Tolvex/") + file;
    // The payload folder lies beside the home, not in it, so it does not show up in this listing.
    // The path is appended last, hence the sort before comparing.
    expected << QDir(sandbox.home()).relativeFilePath(ProgramPaths::settingsFilePathFor(sandbox.target()));
    expected.sort();
    EXPECT_EQ(SetupSandbox::filesUnder(sandbox.home()), expected);
}

TEST_F(Installing, OverAnEarlierInstallationReplacesEveryFileAndRewritesTheSwitch)
{
    sandbox.writePayload(editionFiles("old"));
    ASSERT_EQ(install(), Installation::Success);
    // This name is in neither edition's list, so it can only disappear if the second run clears
    // out files it does not carry.
    SetupSandbox::write(installed(QStringLiteral("211.XXX")), "stale help");
    {
        // Puts another value under the same key, so the switch reads as not set and the second run
        // has to rewrite it. The braces end the store's life before switchSet() reads the settings
        // again.
        SettingsStore settings(LanguageSwitch::settingsFile(installed(QStringLiteral("tolvex"))));
        settings.writeText(LanguageSwitch::kSection,
                           LanguageSwitch::programPath(installed(QStringLiteral("tolvex"))),
                           QStringLiteral("PL"));
    }
    ASSERT_FALSE(switchSet());

    sandbox.writePayload(editionFiles("new"));
    ASSERT_EQ(install(), Installation::Success);

    EXPECT_EQ(SetupSandbox::filesUnder(sandbox.target()), kInstalled) << "the stale help file is removed";
    for (const PayloadFile& f : editionFiles("new")) {
        if (f.line == PayloadList::kListFile) continue;
        // The two language modules are listed under one name and installed under another; other
        // lines keep their name.
        const QString name = f.line == QLatin1String("Tolvex.ru")    ? QStringLiteral("Tolvex.qm")
                             : f.line == QLatin1String("Kalvent.ru") ? QStringLiteral("libkalvent.so")
                                                                     : f.line;
        EXPECT_EQ(SetupSandbox::read(installed(name)), f.bytes) << name.toStdString();
    }
    EXPECT_TRUE(switchSet());
}

// One row of the failure table. arrange runs after the payload and the target folder exist.
// switchSet is the state expected after the failure: copy failures leave the switch unset, while
// the two module failures still find it set.
struct FailureCase
{
    const char* name;
    std::function<void(SetupSandbox&)> arrange;
    Installation::Result result;
    bool switchSet;
};

TEST_F(Installing, EachFailureEndsInItsResultCode)
{
    const FailureCase cases[] = {
        {"a folder in a listed file's place",
         [](SetupSandbox& s) { QDir().mkpath(QDir(s.target()).filePath(QStringLiteral("tolvex/kept"))); },
         Installation::CopyFailed, false},
        {"a file in the place of a listed subfolder",
         [](SetupSandbox& s) { SetupSandbox::write(QDir(s.target()).filePath(QStringLiteral("help")), "x"); },
         Installation::CopyFailed, false},
        {"a subfolder that is a link out of the target folder",
         [](SetupSandbox& s) {
             // The folder lies in the sandbox home but outside the target, so a file written
             // through the link would turn up there and be seen by the last check of the loop.
             QDir().mkpath(s.path(QStringLiteral("elsewhere")));
             QFile::link(s.path(QStringLiteral("elsewhere")),
                         QDir(s.target()).filePath(QStringLiteral("help")));
         },
         Installation::CopyFailed, false},
        {"a list line that leads out of the target folder",
         [](SetupSandbox& s) {
             std::vector<PayloadFile> files = editionFiles("1");
             // Placed second, after a valid line. From .local/opt/Korda/Tolvex the line leads to
             // .local/opt/Korda/outside, the path checked in the loop.
             files.insert(files.begin() + 1, {QStringLiteral("../outside"), "escaped"});
             s.writePayload(files);
         },
         Installation::CopyFailed, false},
        {"an old language module that cannot be removed",
         [](SetupSandbox& s) { QDir().mkpath(QDir(s.target()).filePath(QStringLiteral("Tolvex.qm/kept"))); },
         Installation::ModuleNotRenamed, true},
        {"no Russian event texts in the payload",
         [](SetupSandbox& s) {
             std::vector<PayloadFile> files = editionFiles("1");
             // Both the list line and the bytes go, since writePayload() makes both from this
             // vector. The list stays well formed, and the failure shows only at the module.
             std::erase_if(files, [](const PayloadFile& f) { return f.line == QLatin1String("Kalvent.ru"); });
             s.writePayload(files);
         },
         Installation::ModuleNotRenamed, true},
        {"a settings folder that cannot be made",
         [](SetupSandbox& s) {
             // A plain file where a parent folder is needed stops the folder from being made even
             // for root, whom permissions would not stop.
             SetupSandbox::write(s.path(QStringLiteral("plain-file")), "x");
             qputenv("XDG_CONFIG_HOME", s.path(QStringLiteral("plain-file/config")).toLocal8Bit());
         },
         Installation::SwitchNotWritten, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A sandbox for each case keeps its leftovers from the next one. Its destructor also puts
        // back XDG_CONFIG_HOME, which the last case changes.
        SetupSandbox fresh;
        fresh.writePayload(editionFiles("1"));
        // The arrange steps write and link directly inside the target, and neither call creates
        // missing parent folders.
        QDir().mkpath(fresh.target());
        c.arrange(fresh);

        Installation installation(fresh.payload(), fresh.target());
        installation.readList();
        EXPECT_EQ(installation.run(), c.result);
        EXPECT_FALSE(QFileInfo::exists(QDir(fresh.target()).filePath(PayloadList::kListFile)));
        EXPECT_EQ(LanguageSwitch::isSet(installation.programFile()), c.switchSet);
        // These two checks run for each case; where nothing was arranged there, the path is
        // missing and they hold as well.
        EXPECT_FALSE(QFileInfo::exists(fresh.path(QStringLiteral(".local/opt/Korda/outside"))));
        EXPECT_TRUE(SetupSandbox::filesUnder(fresh.path(QStringLiteral("elsewhere"))).isEmpty());
    }
}

// The installation run by an ordinary user, in a child process when the test runs as root (whom
// permissions do not stop). The child tells the result by its exit status.
Installation::Result installAsUser(const QString& payload, const QString& target)
{
    const auto run = [&] {
        Installation installation(payload, target);
        installation.readList();
        return installation.run();
    };
    if (::geteuid() != 0) return run();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid() the child may no longer do so.
        // _exit() skips the exit handlers and buffers copied from the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        ::_exit(run() == Installation::CopyFailed ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only exit status 1 counts as CopyFailed. Status 100, a crash or another result reads as
    // Success, which makes the calling test fail instead of passing by accident.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? Installation::CopyFailed : Installation::Success;
}

TEST_F(Installing, AReadOnlyTargetFailsTheCopyingAndGetsNothing)
{
    sandbox.writePayload(editionFiles("1"));
    // Made here because installAsUser() does not call createTarget().
    ASSERT_TRUE(QDir().mkpath(sandbox.target()));
    // The user may reach the payload and the folder, but not write in it.
    for (QString folder = sandbox.target(); folder.startsWith(QDir::tempPath() + QLatin1Char('/'));
         folder = QFileInfo(folder).absolutePath())
        QFile::setPermissions(folder, QFile::Permissions(0x5555) | QFile::WriteOwner);
    // The payload is not a parent of the target, so the loop above does not reach it.
    QFile::setPermissions(sandbox.payload(), QFile::Permissions(0x5555) | QFile::WriteOwner);
    // Comes after the loop, which left the owner able to write here. In each digit 4 is read, 2
    // write and 1 execute, so 5 lets one enter and list the folder but not write, the owner
    // included.
    QFile::setPermissions(sandbox.target(), QFile::Permissions(0x5555));

    EXPECT_EQ(installAsUser(sandbox.payload(), sandbox.target()), Installation::CopyFailed);
    EXPECT_TRUE(SetupSandbox::filesUnder(sandbox.target()).isEmpty());
    // The first digit goes from 5 to 7, giving the owner write permission back before the sandbox
    // is removed.
    QFile::setPermissions(sandbox.target(), QFile::Permissions(0x7555));
}

TEST_F(Installing, TheSwitchIsFoundUnderTheRealPathOfAFolderReachedThroughALink)
{
    sandbox.writePayload(editionFiles("1"));
    const QString real = sandbox.path(QStringLiteral("disk/Korda"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, sandbox.path(QStringLiteral("linked"))));

    // The Tolvex folder does not exist yet: createTarget() makes it through the link, so it really
    // lies in disk/Korda.
    Installation installation(sandbox.payload(), sandbox.path(QStringLiteral("linked/Tolvex")));
    ASSERT_TRUE(installation.readList());
    ASSERT_TRUE(installation.createTarget());
    ASSERT_EQ(installation.run(), Installation::Success);

    // The program knows itself by its real path, and its settings file by its real folder.
    const QString program = QDir(real).filePath(QStringLiteral("Tolvex/tolvex"));
    const SettingsStore settings(ProgramPaths::settingsFilePathFor(QFileInfo(program).absolutePath()));
    // The key is the real path, disk/Korda/Tolvex/tolvex under the home. A switch stored under
    // linked/Tolvex/tolvex would not be found here.
    EXPECT_EQ(settings.readText(LanguageSwitch::kSection, program), LanguageSwitch::kModuleData);
}

} // namespace
} // namespace tolvex::setup_testing
