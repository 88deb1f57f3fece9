/*
 * Checks how the program finds its own folder and its settings file, and how the folder's path
 * becomes the name of that file. TOLVEX_HOME names the folder, with the executable's folder as the
 * fallback; XDG_CONFIG_HOME, or else HOME, decides where the ini file lies. The environment
 * belongs to the whole process, so tests change it through a guard that restores it when its scope
 * ends.
 */
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace tolvex;

namespace {

// Sets or clears one environment variable for a test and puts the old value back afterwards.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        // Remembers whether the variable existed at all, since one set to an empty value must be
        // put back and not removed.
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

TEST(ProgramPaths, KeyIsTheProgramFolderWithSlashesAsUnderscores)
{
    EXPECT_EQ(ProgramPaths::settingsKey(QStringLiteral("/opt/tolvex")), QStringLiteral("_opt_tolvex"));
    EXPECT_EQ(ProgramPaths::settingsKey(QStringLiteral("/opt/tolvex/")), QStringLiteral("_opt_tolvex"));
    // The path is cleaned before slashes are replaced: the part alarm/.. disappears, and the space
    // stays.
    EXPECT_EQ(ProgramPaths::settingsKey(QStringLiteral("/srv/alarm/../Alarm B")),
              QStringLiteral("_srv_Alarm B"));
}

TEST(ProgramPaths, TolvexHomeNamesTheProgramFolderAndXdgConfigHomeTheSettingsFolder)
{
    EnvironmentVariable home("TOLVEX_HOME", QByteArray("/srv/Tolvex/"));
    {
        EnvironmentVariable xdg("XDG_CONFIG_HOME", QByteArray("/var/lib/operator/config"));
        EXPECT_EQ(ProgramPaths::programFolder(), QStringLiteral("/srv/Tolvex"));
        EXPECT_EQ(ProgramPaths::filePath(QStringLiteral("tvex.log")), QStringLiteral("/srv/Tolvex/tvex.log"));
        EXPECT_EQ(ProgramPaths::settingsFilePath(),
                  QStringLiteral("/var/lib/operator/config/Korda/Tolvex/_srv_Tolvex.ini"));
    }
    // Unset, empty and relative values all count as no folder, which leads to .config under HOME.
    for (const std::optional<QByteArray>& unusable :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""),
          std::optional<QByteArray>("relative/config")}) {
        EnvironmentVariable xdg("XDG_CONFIG_HOME", unusable);
        EnvironmentVariable userHome("HOME", QByteArray("/home/operator"));
        EXPECT_EQ(ProgramPaths::settingsFilePath(),
                  QStringLiteral("/home/operator/.config/Korda/Tolvex/_srv_Tolvex.ini"));
    }
}

TEST(ProgramPaths, WithoutTolvexHomeTheExecutablesFolderIsTheProgramFolder)
{
    EnvironmentVariable home("TOLVEX_HOME", std::nullopt);
    // QCoreApplication refers to argc and argv for as long as it lives, so they are declared
    // before it.
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication app(argc, argv);
    // This Linux link leads to the running executable, whereas argv[0] above is a made-up name.
    const QString expected = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(ProgramPaths::programFolder(), QFileInfo(expected).absolutePath());
}

TEST(ProgramPaths, RelativeTolvexHomeIsMadeAbsolute)
{
    EnvironmentVariable home("TOLVEX_HOME", QByteArray("dane/../program"));
    EXPECT_EQ(ProgramPaths::programFolder(),
              QDir::cleanPath(QDir::currentPath() + QStringLiteral("/program")));
}
