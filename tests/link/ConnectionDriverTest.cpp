/*
 * Drives the connection step second by second over a session on a fake keypad port and checks what
 * it asks for. RecordingHost answers the step's questions from plain fields and notes its
 * requests, while the fixture counts the signals the driver raises. A test first brings the
 * session into a state, sets the host's fields, and then lets ticks() run the step and move the
 * timers. The counters add up over a test, so one that works in rounds has to reset them.
 */
#include "LinkSessionTestAccess.h"
#include "ConnectionDriver.h"

#include "SessionFixture.h"

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The host of the step: answers from plain fields, records the user requests it is asked for.
struct RecordingHost : ConnectionHost
{
    int loggedInUser() const override { return user; }
    std::uint32_t operatorRights() const override { return rights; }
    bool planNextStage() override
    {
        ++stagesPlanned;
        // Answers true stagesLeft times and false from then on. With stagesLeft = 1 the first call
        // reports a stage and the second reports that nothing is left to read.
        return stagesLeft-- > 0;
    }
    bool eventAutoRead() const override { return autoRead; }
    int selectedUser() const override { return selected; }
    bool userRecordNeedsRead(int) const override { return selected > 0; }
    bool userLocksNeedRead(int) const override { return selected > 0; }
    void readUserRecord(int u) override { recordReads.push_back(u); }
    void readUserLocks(int u) override { lockReads.push_back(u); }

    // With -1 nobody is logged in, and an open link then prompts for a login.
    int user = -1;
    std::uint32_t rights = 0;
    int stagesPlanned = 0;
    int stagesLeft = 0;
    bool autoRead = false;
    int selected = -1;
    std::vector<int> recordReads;
    std::vector<int> lockReads;
};

// The driver over a session on a fake keypad port; the host and the signals record what the
// step asked for.
class ConnectionDriverTest : public SessionTest
{
protected:
    ConnectionDriverTest()
    {
        // The signals belong to the object inside the optional, so it has to exist before anything
        // is connected.
        driver.emplace(session, host);
        QObject::connect(&*driver, &ConnectionDriver::passwordWindowWanted, [this] { ++passwordPrompts; });
        QObject::connect(&*driver, &ConnectionDriver::passwordSubmitted, [this](const QString& code) { submitted = code; });
        QObject::connect(&*driver, &ConnectionDriver::errorRaised, [this](const QString& text) { errors.push_back(text); });
        QObject::connect(&*driver, &ConnectionDriver::troublesRefreshDue, [this] { ++troubleRefreshes; });
        QObject::connect(&*driver, &ConnectionDriver::eventReadingDue, [this] {
            ++eventReadings;
            // From here on the host says that automatic event reading is running. A test that
            // wants a second start has to set the field back to false.
            host.autoRead = true;
        });
    }

    void ticks(int n)
    {
        // The step comes first and the timers move afterwards, so whatever expires after the last
        // step is seen only by the next call.
        for (int i = 0; i < n; ++i) {
            driver->connectionStep();
            timers.advanceBy(1000);
        }
    }

    void identifiedAndLoggedIn()
    {
        openBasicLink();
        host.user = 3;
        session.assumePanelIdentified();
        session.releaseKeypadPacing();
    }

    RecordingHost host;
    int passwordPrompts = 0;
    QString submitted;
    std::vector<QString> errors;
    int troubleRefreshes = 0;
    int eventReadings = 0;
    // Declared last so that it is destroyed first. The connected lambdas write to the fields
    // above, which therefore outlive the driver.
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
    // The login is asked for again on each tick while nobody is logged in, so two ticks give two
    // prompts.
    EXPECT_EQ(passwordPrompts, 2);
    EXPECT_EQ(submitted, "1234");
    EXPECT_TRUE(driver->linkIndicatorUp());
    EXPECT_EQ(driver->linkName, "3");
}

// The 300 further ticks would hold three more reports if the count simply started over; only
// received bytes arm the watch again.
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
    // Twice the 99 ticks after which an unidentified panel is reported.
    ticks(200);
    EXPECT_TRUE(errors.empty());
}

// The request is sent after 14 quiet ticks. If it did not clear the count, the very next tick
// would be the 15th and raise the signal, so 14 more silent ticks prove the reset.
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
    // Stages are available throughout, so a count of 0 can only come from the busy keypad holding
    // the step back.
    host.stagesLeft = 5;
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    ticks(1);
    EXPECT_EQ(host.stagesPlanned, 0);
    EXPECT_EQ(driver->diagnosticsRsText, "RsNotReady=2");

    session.useRelayLink();
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    ticks(1);
    EXPECT_EQ(session.keypadBusy(), 0);
    EXPECT_EQ(host.stagesPlanned, 1);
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
        host.rights = c.rights;
        eventReadings = 0;
        host.autoRead = false;
        host.stagesLeft = 1;
        ticks(1); // one stage still to plan
        EXPECT_EQ(eventReadings, 0);
        // The first of these ticks finds no stage left. With the right to read events the reading
        // starts once and is not repeated; without it the response timer ends up stopped.
        ticks(3);
        EXPECT_EQ(eventReadings, c.expectedReadings);
        if (c.expectedReadings == 0) {
            EXPECT_FALSE(session.responseTimerActive());
        }
        // The next round opens the link again through identifiedAndLoggedIn().
        session.closeKeypadPort();
    }
}

// User 7 is selected while user 3 is logged in. Ten stages are waiting, yet none is planned in
// either step, because each step spends its turn on the user request.
TEST_F(ConnectionDriverTest, UserRequestsComeBeforeReadingAndOnlyForOthersWithTheRight)
{
    identifiedAndLoggedIn();
    host.stagesLeft = 10;
    host.selected = 7;
    ConnectionDriver& withUsers = *driver;
    withUsers.connectionStep(); // no right to manage users: the locks are asked for instead
    EXPECT_TRUE(host.recordReads.empty());
    EXPECT_EQ(host.lockReads, std::vector<int>{7});
    host.rights = ConnectionDriver::kRightManageUsers;
    withUsers.connectionStep();
    EXPECT_EQ(host.recordReads, std::vector<int>{7});
    EXPECT_EQ(host.stagesPlanned, 0);
}
