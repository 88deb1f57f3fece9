// The diagnostics window as the program wires it: the hidden entry "Testy" offered only with
// "/serw", the window it opens, its page kept from one run to the next.
#include "ProgramFixture.h"

#include "DiagnosticsLog.h"
#include "DiagnosticsLogView.h"
#include "DiagnosticsWindow.h"
#include "MainBar.h"

#include <QAction>
#include <QTabWidget>

using namespace tolvex;
using namespace tolvex::testing_program;

namespace {

using ProgramDiagnostics = ProgramFixture;

TEST_F(ProgramDiagnostics, TheTestyEntryIsOfferedOnlyWhenTheFirstArgumentIsSerw)
{
    struct Run
    {
        QStringList arguments;
        bool offered;
    };
    for (const Run& run :
         {Run{{QStringLiteral("/serw")}, true}, Run{{}, false}, Run{{QStringLiteral("/SERW")}, false},
          Run{{QStringLiteral("COM3"), QStringLiteral("/serw")}, false}}) {
        SCOPED_TRACE(run.arguments.join(QLatin1Char(' ')).toStdString());
        program.reset();
        makeProgram(run.arguments);
        QAction* entry = program->bar().menu().diagnostics;
        EXPECT_FALSE(entry->isVisible()) << "hidden until the first tick";
        ticks(1);
        EXPECT_EQ(entry->text(), QStringLiteral("Testy"));
        EXPECT_EQ(entry->isVisible(), run.offered);
    }

    // The entry opens the real window, which already holds what was logged while it was hidden.
    program->log().add(QStringLiteral("linia sprzed otwarcia"));
    program->bar().menu().diagnostics->trigger();
    auto* window = qobject_cast<DiagnosticsWindow*>(program->window(WindowId::Diagnostics));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("TFormTesty"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Testy"));
    EXPECT_TRUE(window->logView()->toPlainText().contains(QStringLiteral("linia sprzed otwarcia")));
}

TEST_F(ProgramDiagnostics, TheActivePageIsKeptFromOneRunToTheNext)
{
    makeProgram({QStringLiteral("/serw")});
    auto* window = qobject_cast<DiagnosticsWindow*>(program->window(WindowId::Diagnostics));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pages()->currentIndex(), 0);
    window->pages()->setCurrentIndex(2);
    program.reset();

    makeProgram({QStringLiteral("/serw")});
    window = qobject_cast<DiagnosticsWindow*>(program->window(WindowId::Diagnostics));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pages()->currentIndex(), 2);
}

} // namespace
