// The TCP/IP client status window on the offscreen platform, bound to a live status model.
#include "RelayStatusWindow.h"

#include "RelayRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(TcpIpStatusWindow, FollowsTheModelAndComesUpOnlyWhenTheDataPhaseBegins)
{
    test::RelayRig rig(true);
    RelayStatusWindow window(rig.status);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TCP/IP client status"));
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_FALSE(window.stopButton()->isEnabled());

    rig.start();
    EXPECT_EQ(window.serverField()->text(), QStringLiteral("10.1.2.3:8091"));
    EXPECT_EQ(window.signLabel()->text(), QStringLiteral("1"));
    rig.stream().accept();
    EXPECT_FALSE(window.isVisible()) << "only \"!\" brings the window up";

    rig.stream().deliver(QByteArray("Hello!\r\n"));
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.lineList()->count(), 3);
    EXPECT_TRUE(window.lineList()->item(2)->text().endsWith(QStringLiteral(": Odbiera dane... ")));

    // Each reply turns the sign.
    for (const char* sign : {"\\", "|", "/", "-", "\\"}) {
        rig.timers.advanceBy(RelayClient::kPollMs);
        rig.reply({});
        EXPECT_EQ(window.signLabel()->text(), QString::fromLatin1(sign));
    }
    EXPECT_EQ(window.lineList()->count(), 3) << "signs add no lines";

    // Closing only hides; the link goes on.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(rig.session.relay().connected());

    rig.status.stop();
    EXPECT_EQ(window.lineList()->count(), 0);
}

} // namespace
} // namespace tolvex
