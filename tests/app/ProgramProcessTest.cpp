#include "DemoSystem.h"
#include "PanelLayout.h"
#include "PanelsimProcess.h"
#include "ProgramPaths.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "SystemsCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

QString logText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The program as a script or a service manager drives it: a program folder and a settings file
// prepared beforehand, the port and the operator code on the command line, the end by SIGTERM.
// The panel is the real panelsim on a pseudo-terminal; the guards only keep a broken run from
// hanging, no result depends on timing.
TEST(TolvexProcess, ConnectsFromTheCommandLineAndStoresThePanelsNamesOnSigterm)
{
    static int argc = 0;
    if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);

    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString system = QDir(home).filePath(QStringLiteral("Demo"));
    const QString log = dir.filePath(QStringLiteral("tolvex.log"));
    ASSERT_TRUE(DemoSystem::create(system, QStringLiteral("Dom Kowalskich")));

    PanelsimProcess panel;
    const QString pty = panel.start({"--type", "24", "--firmware", "103"});
    ASSERT_FALSE(pty.isEmpty());

    // The settings file of that program folder, as the program finds it through XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    const QString settingsFile = ProgramPaths::settingsFilePathFor(home);
    qunsetenv("XDG_CONFIG_HOME");
    {
        SettingsStore settings(settingsFile);
        settings.writeBool({}, QStringLiteral("Auto"), true);
        settings.writeText(QStringLiteral("ports"), QStringLiteral("COM3"), pty);
        SystemsCatalog::writeLastChoice(settings, {0, 0});
        settings.sync();
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOLVEX_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TOLVEX_PROGRAM), {"COM3", "PASS:12345", "--log", log});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer guard;
    guard.start();
    while (!logText(log).contains(QStringLiteral("Odczyt danych zakończony")) && guard.elapsed() < 280000 &&
           program.state() == QProcess::Running)
        QThread::msleep(200);
    const QString seen = logText(log);
    EXPECT_TRUE(seen.contains(QStringLiteral("Zalogowany użytkownik: 255")))
        << seen.right(2000).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Centrala zidentyfikowana")));
    ASSERT_TRUE(seen.contains(QStringLiteral("Odczyt danych zakończony"))) << seen.right(2000).toStdString();

    program.terminate(); // SIGTERM
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    panel.stop();

    // "Std.dat" passes its check and holds what the panel told.
    SystemModel model;
    const auto loaded = SystemDataFile::loadSystem(system, SystemDataFile::kFileName, model);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(model.panelType(), kAltrina24);
    EXPECT_FALSE(model.nameOf(model.layout().zoneNames, 1).trimmed().isEmpty());
    EXPECT_EQ(model.readText(workstation::kSystemName, workstation::kSystemNameWidth),
              QStringLiteral("Dom Kowalskich"))
        << "the workstation's own fields survive the panel's";
    EXPECT_TRUE(logText(log).contains(QStringLiteral("Zapisano Std.dat")));
}
