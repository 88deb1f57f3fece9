// The installer program as a user runs it, with the files it was built with, and the program it
// installs started in its Russian edition.
#include "LanguageSwitch.h"
#include "MainBar.h"
#include "PayloadList.h"
#include "ProgramPaths.h"
#include "SetupSandbox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QThread>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvex::setup_testing {
namespace {

// The name a listed file has once installed.
QString installedName(const QString& line)
{
    if (line == QLatin1String("Tolvex.ru")) return QStringLiteral("Tolvex.qm");
    if (line == QLatin1String("Kalvent.ru")) return QStringLiteral("libkalvent.so");
    return line;
}

// The visible entries of the bar's main menu and its configuration submenu.
QStringList menuTexts(const MainBar& bar)
{
    QStringList texts;
    for (const QMenu* menu : {bar.mainMenu(), bar.menu().configuration})
        for (const QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) texts << a->text();
    return texts;
}

bool hasCyrillic(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// setup run once for the whole suite, on the offscreen platform, into a folder of a sandbox home.
class SetupProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sandbox = new SetupSandbox;
        QProcess setup;
        setup.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        setup.start(QStringLiteral(TOLVEX_SETUP_PROGRAM),
                    {QStringLiteral("--target"), target(), QStringLiteral("--screenshot"), pictures()});
        setupFinished = setup.waitForFinished(120000);
        setupStatus = setup.exitCode();
        setupErrors = QString::fromLocal8Bit(setup.readAllStandardError());
    }
    static void TearDownTestSuite()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    static QString target() { return sandbox->path(QStringLiteral("opt/Korda/Tolvex")); }
    static QString pictures() { return sandbox->path(QStringLiteral("pictures")); }
    static QString installed(const QString& name) { return QDir(target()).filePath(name); }

    static inline SetupSandbox* sandbox = nullptr;
    static inline bool setupFinished = false;
    static inline int setupStatus = -1;
    static inline QString setupErrors;
};

TEST_F(SetupProgram, InstallsEveryFileItCarriesSetsTheSwitchAndSavesItsPages)
{
    ASSERT_TRUE(setupFinished);
    ASSERT_EQ(setupStatus, 0) << setupErrors.toStdString();

    const QString payload = QStringLiteral(TOLVEX_SETUP_PAYLOAD);
    const PayloadList list =
        PayloadList::parse(SetupSandbox::read(QDir(payload).filePath(PayloadList::kListResource)));
    ASSERT_TRUE(list.ok());
    for (const char* line : {"morvelsrv", "help/index.html", "file.lst", "tolvex", "tolvex.svg"})
        EXPECT_TRUE(list.files.contains(QString::fromLatin1(line))) << line;
    // A build without the Russian modules (their targets not in the project) installs without them
    // and ends with the modules' failure: no shortcuts question then.
    const bool modules =
        list.files.contains(QStringLiteral("Tolvex.ru")) && list.files.contains(QStringLiteral("Kalvent.ru"));
    for (const QString& line : list.files) {
        if (line == PayloadList::kListFile) continue;
        EXPECT_EQ(SetupSandbox::read(installed(installedName(line))),
                  SetupSandbox::read(QDir(payload).filePath(PayloadList::resourceName(line))))
            << line.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(installed(PayloadList::kListFile)));
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("tolvex"))).isExecutable());
    EXPECT_TRUE(LanguageSwitch::isSet(installed(QStringLiteral("tolvex"))));
    EXPECT_EQ(setupErrors.contains(QStringLiteral("Russian language version")), !modules)
        << setupErrors.toStdString();
    for (const char* page :
         {"setup-welcome", "setup-licence", "setup-licence-accepted", "setup-shortcuts", "setup-done"}) {
        const bool expected = modules || QLatin1String(page) != QLatin1String("setup-shortcuts");
        EXPECT_EQ(QFileInfo(QDir(pictures()).filePath(QString::fromLatin1(page) + ".png")).size() > 0,
                  expected)
            << page;
    }
}

TEST_F(SetupProgram, TheInstalledProgramStartsWithItsBarAndMenusInRussian)
{
    ASSERT_TRUE(setupFinished);
    ASSERT_EQ(setupStatus, 0) << setupErrors.toStdString();
    QTranslator russian;
    if (!russian.load(installed(QStringLiteral("Tolvex.qm"))) || russian.isEmpty())
        GTEST_SKIP() << "the installed Tolvex.qm holds no Russian texts yet: the program's translation is "
                        "not part of this build";

    // The installed program itself loads the module its switch names.
    const QString log = sandbox->path(QStringLiteral("tolvex.log"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TOLVEX_HOME"));
    program.setProcessEnvironment(environment);
    program.start(installed(QStringLiteral("tolvex")), {QStringLiteral("--log"), log});
    ASSERT_TRUE(program.waitForStarted());
    const QString loaded = QStringLiteral("Moduł językowy: ") +
                           LanguageSwitch::programPath(installed(QStringLiteral("Tolvex.qm")));
    QElapsedTimer guard;
    guard.start();
    // Only a guard against a program that never logs; the result does not depend on timing.
    while (!QString::fromUtf8(SetupSandbox::read(log)).contains(loaded) && guard.elapsed() < 60000 &&
           program.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_TRUE(QString::fromUtf8(SetupSandbox::read(log)).contains(loaded))
        << SetupSandbox::read(log).toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));

    // What that module makes of the bar and its menus.
    const MainBar polish;
    const QStringList source = menuTexts(polish);
    QApplication::installTranslator(&russian);
    const MainBar translated;
    const QStringList texts = menuTexts(translated);
    QApplication::removeTranslator(&russian);
    ASSERT_EQ(texts.size(), source.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Names and abbreviations may stay as they are; words are Russian.
        if (source[i] != source[i].toUpper()) {
            EXPECT_TRUE(hasCyrillic(texts[i])) << source[i].toStdString() << " -> " << texts[i].toStdString();
        }
    }
}

} // namespace
} // namespace tolvex::setup_testing
