// The language switch as the installer writes it and the program reads it when it starts.
#include "LanguageSwitch.h"
#include "SetupSandbox.h"

#include <QTranslator>

#include <gtest/gtest.h>

namespace tolvex::setup_testing {
namespace {

// A language module without texts: the header of Qt's compiled translations.
const QByteArray kEmptyModule = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");

TEST(LanguageSwitch, TheProgramLoadsTheModuleBesideItOnlyWhenItsOwnSwitchIsSet)
{
    SetupSandbox sandbox;
    const QString first = sandbox.path(QStringLiteral("first/tolvex"));
    const QString second = sandbox.path(QStringLiteral("second/tolvex"));
    for (const QString& file : {first, second}) {
        const QString folder = QFileInfo(file).absolutePath();
        QDir().mkpath(folder);
        SetupSandbox::write(file, program("program"));
        SetupSandbox::write(QDir(folder).filePath(LanguageSwitch::kModuleFile), kEmptyModule);
    }

    QTranslator unset;
    EXPECT_TRUE(LanguageSwitch::loadModule(unset, first).isEmpty()) << "no switch: the Polish texts";

    ASSERT_TRUE(LanguageSwitch::write(first));
    QTranslator set;
    EXPECT_EQ(LanguageSwitch::loadModule(set, first), sandbox.path(QStringLiteral("first/Tolvex.qm")));
    QTranslator other;
    EXPECT_TRUE(LanguageSwitch::loadModule(other, second).isEmpty()) << "another copy keeps its own switch";

    QFile::remove(sandbox.path(QStringLiteral("first/Tolvex.qm")));
    QTranslator missing;
    EXPECT_TRUE(LanguageSwitch::loadModule(missing, first).isEmpty()) << "a missing module: the Polish texts";
}

} // namespace
} // namespace tolvex::setup_testing
