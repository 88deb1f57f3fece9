#include "LinkSessionTestAccess.h"
#include "ConnectionDriver.h"

#include "SessionFixture.h"

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The driver over a session on a fake keypad port; the hooks record what the step asked for.
class ConnectionDriverTest : public SessionTest
{
protected:
    ConnectionDriverTest()
    {
        hooks.loggedInUser = [this] { return user; };
        hooks.operatorRights = [this] { return rights; };
        hooks.showPasswordWindow = [this] { ++passwordPrompts; };
        hooks.submitPassword = [this](const QString& code) { submitted = code; };
        hooks.showError = [this](const QString& text) { errors.push_back(text); };
        hooks.troublesRefresh = [this] { ++troubleRefreshes; };
        hooks.planNextStage = [this] { ++stagesPlanned; return stagesLeft-- > 0; };
        hooks.startEventReading = [this] { ++eventReadings; eventAutoRead = true; };
        hooks.eventAutoRead = [this] { return eventAutoRead; };
        driver.emplace(session, hooks);
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            driver->connectionStep();
            timers.advanceBy(1000);
        }
    }

    void identifiedAndLoggedIn()
    {
        openBasicLink();
        user = 3;
        session.assumePanelIdentified();
        session.releaseKeypadPacing();
    }

    int user = -1;
    std::uint32_t rights = 0;
    int passwordPrompts = 0;
    QString submitted;
    std::vector<QString> errors;
    int troubleRefreshes = 0;
    int stagesPlanned = 0;
    int stagesLeft = 0;
    int eventReadings = 0;
    bool eventAutoRead = false;
    ConnectionHooks hooks;
    std::optional<ConnectionDriver> driver;
};

} // namespace

TEST_F(ConnectionDriverTest, NoLinkStopsTheResponseTimerAndPromptsNobody)
{
    session.startResponseTimer();
    ticks(1);
    EXPECT_FALSE(session.responseTimerActive());
    EXPECT_EQ(passwordPrompts, 0);
    EXPECT_FALSE(driver->linkIndicatorUp());
}

TEST_F(ConnectionDriverTest, OpenLinkPromptsForLoginAndSubmitsACommandLinePasswordOnce)
{
    openBasicLink();
    driver->setPendingPassword(QStringLiteral("1234"));
    ticks(2);
    EXPECT_EQ(passwordPrompts, 2);
    EXPECT_EQ(submitted, "1234");
    EXPECT_TRUE(driver->linkIndicatorUp());
    EXPECT_EQ(driver->linkName, "3");
}

TEST_F(ConnectionDriverTest, SilentKeypadIsReportedOnceAfter99TicksAndAgainOnlyAfterBytesAndNewSilence)
{
    openBasicLink();
    ticks(98);
    EXPECT_TRUE(errors.empty());
    ticks(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), ConnectionDriver::linkLossText());
    ticks(300);
    EXPECT_EQ(errors.size(), 1u);

    port.inject(idle(60)); // bytes arrive: the watch rearms
    ticks(98);
    EXPECT_EQ(errors.size(), 1u);
    ticks(2);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ConnectionDriverTest, IdentifiedPanelIsNotWatchedForSilence)
{
    openBasicLink();
    session.assumePanelIdentified();
    ticks(200);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConnectionDriverTest, TroublesKeepAliveAfter15QuietTicksAndAnyRequestPostponesIt)
{
    identifiedAndLoggedIn();
    session.stopResponseTimer();
    LinkSessionTestAccess::setQuietTicks(session, 0);
    ticks(14);
    EXPECT_EQ(troubleRefreshes, 0);
    session.sendMessage(LinkMessage(0x09)); // any request clears the count
    timers.advanceBy(1000);
    session.releaseKeypadPacing();
    ticks(14);
    EXPECT_EQ(troubleRefreshes, 0);
    ticks(1);
    EXPECT_EQ(troubleRefreshes, 1);
}

TEST_F(ConnectionDriverTest, KeypadLinkWaitsForTheKeypadButTheTcpLinkNever)
{
    identifiedAndLoggedIn();
    stagesLeft = 5;
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    ticks(1);
    EXPECT_EQ(stagesPlanned, 0);
    EXPECT_EQ(driver->diagnosticsRsText, "RsNotReady=2");

    session.useRelayLink();
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    ticks(1);
    EXPECT_EQ(session.keypadBusy(), 0);
    EXPECT_EQ(stagesPlanned, 1);
    EXPECT_FALSE(session.keypadPortOpen()); // the TCP/IP link closes the keypad port
}

TEST_F(ConnectionDriverTest, EventReadingStartsOnlyWithTheEventRightOnceNothingIsLeftToRead)
{
    struct Case
    {
        std::uint32_t rights;
        int expectedReadings;
    };
    for (const Case c : {Case{0, 0}, Case{ConnectionDriver::kRightReadEvents, 1}}) {
        SCOPED_TRACE(c.rights);
        identifiedAndLoggedIn();
        rights = c.rights;
        eventReadings = 0;
        eventAutoRead = false;
        stagesLeft = 1;
        ticks(1); // one stage still to plan
        EXPECT_EQ(eventReadings, 0);
        ticks(3);
        EXPECT_EQ(eventReadings, c.expectedReadings);
        if (c.expectedReadings == 0) {
            EXPECT_FALSE(session.responseTimerActive());
        }
        session.closeKeypadPort();
    }
}

TEST_F(ConnectionDriverTest, UserRequestsComeBeforeReadingAndOnlyForOthersWithTheRight)
{
    identifiedAndLoggedIn();
    stagesLeft = 10;
    int reads = 0;
    int locks = 0;
    hooks.selectedUser = [] { return 7; };
    hooks.userRecordNeedsRead = [](int) { return true; };
    hooks.userLocksNeedRead = [](int) { return true; };
    hooks.usersRead = [&](int u) { EXPECT_EQ(u, 7); ++reads; };
    hooks.usersGetLocks = [&](int u) { EXPECT_EQ(u, 7); ++locks; };
    ConnectionDriver withUsers(session, hooks);

    withUsers.connectionStep(); // no right to manage users: the locks are asked for instead
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(locks, 1);
    rights = ConnectionDriver::kRightManageUsers;
    withUsers.connectionStep();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(stagesPlanned, 0);
}
