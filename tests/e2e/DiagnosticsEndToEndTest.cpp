// The diagnostics window's "RxBuf" page over a whole connection in virtual time: the workstation
// logged in to the simulated panel, the window asking for a block of its memory as service staff
// would.
#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "DiagnosticsTexts.h"
#include "DiagnosticsWindow.h"
#include "ServiceBench.h"
#include "Workstation.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct BenchStation
{
    BenchStation() : panel(timers, PanelOptions{})
    {
        bench.attach();
        DialogServices d;
        d.error = [this](QWidget*, const QString& text) { errors << text; };
        window.setDialogs(d);
    }

    template <typename Condition> bool runUntil(Condition done, int seconds)
    {
        for (int ms = 0; ms < seconds * 1000; ms += 10) {
            timers.advanceBy(10);
            if (done()) return true;
        }
        return false;
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    ServiceBench bench{ws};
    DiagnosticsWindow window{log, bench, timers};
    QStringList errors;
};

TEST(DiagnosticsEndToEnd, RxBufShowsTheBlockThePanelHoldsAtTheTypedAddress)
{
    BenchStation s;
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(
        s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));

    // The block of the first zone names, read earlier by the block reader: the bench must show
    // the same bytes. The address is typed inside the block; the request rounds it down.
    const std::uint32_t names = s.ws.model.layout().zoneNames;
    const auto block = static_cast<std::uint16_t>(names - names % 32);
    ASSERT_LT(block, 0x8000u) << "bank 0 reaches this address on every panel type";
    s.window.show();
    s.window.pages()->setCurrentIndex(1);
    s.window.segmentField()->setValue(0);
    s.window.addressField()->setText(diagnostics::addressText(static_cast<std::uint16_t>(block + 7)));
    s.window.codeField()->setText(QStringLiteral("12345"));
    s.window.readButton()->click();
    EXPECT_EQ(s.window.addressField()->text(), diagnostics::addressText(block));
    ASSERT_TRUE(s.runUntil([&] { return !s.window.dumpView()->toPlainText().isEmpty(); }, 10))
        << s.log.lines().mid(static_cast<qsizetype>(s.log.size()) - 10).join(QLatin1Char('\n')).toStdString();

    const auto data = std::span<const std::uint8_t>(s.ws.model.image()).subspan(block, 32);
    EXPECT_EQ(s.window.dumpView()->toPlainText(), diagnostics::blockDumpText(block, data));
    EXPECT_TRUE(s.window.dumpView()->toPlainText().contains(
        s.ws.model.nameOf(s.ws.model.layout().zoneNames, 1).left(8)))
        << s.window.dumpView()->toPlainText().toStdString();
    EXPECT_TRUE(s.log.lines().contains(QStringLiteral("Test: 50 Ca_Read_0")));
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(QLatin1Char('|')).toStdString();
}

} // namespace
