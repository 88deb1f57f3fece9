/*
 * Takes a LinkSession through connecting, opening, losing and closing its ports, with a fake port
 * and timers moved by hand, and then checks the stored port record, the diagnostic names and the
 * log by themselves. A session test puts the shared session into some state, triggers one step,
 * and compares the session's flags, its signals and what the fake port recorded. Messages reach
 * port.writes through a timer, so time has to be advanced before the writes are examined.
 */
#include "LinkSessionTestAccess.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

TEST_F(SessionTest, ConnectingThroughAKeypadProbesInTheExtendedFramingOnAFreshLink)
{
    int resets = 0;
    QObject::connect(&session, &LinkSession::connectionReset, [&resets] { ++resets; });
    // Traces of an earlier link are planted first: an identified panel, a version text, three
    // pending bytes and a Success state. Without them the checks below would pass even if
    // connecting cleared nothing.
    session.assumePanelIdentified();
    LinkSessionTestAccess::setKeypadVersionText(session, QStringLiteral("old"));
    session.ring().append(Bytes{1, 2, 3});
    session.setLinkState(LinkState::Success);

    ASSERT_TRUE(session.connectKeypad(QStringLiteral("com12345")));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    EXPECT_TRUE(session.extendedFraming());
    EXPECT_FALSE(session.keypadProbeDone());
    EXPECT_EQ(session.probeCredit(), 2);
    EXPECT_FALSE(session.ipLink());
    EXPECT_FALSE(session.panelIdentified());
    EXPECT_TRUE(session.keypadVersionText().isEmpty());
    EXPECT_EQ(session.ring().pending(), 0u);
    // The port name holds six characters, so "com12345" is cut to "com123"; its case is kept.
    EXPECT_EQ(session.keypadPort().portName, QStringLiteral("com123"));
    EXPECT_TRUE(session.keypadPort().open);
}

TEST_F(SessionTest, OpeningAppliesTheRecordAndTellsWhatHappenedToThePort)
{
    PortSettingsRecord record;
    record.portName = QStringLiteral("com5");
    record.baudRate = cbr19200;
    record.parity = paEven;
    record.stopbits = sb2_0;
    record.databits = da7;
    record.dtr = true;
    record.rts = false;
    // Set beforehand to show that opening a port drops the identification.
    session.assumePanelIdentified();
    QStringList events;
    QObject::connect(&session, &LinkSession::portOpened, [&events](const QString& name) { events << "open " + name; });
    QObject::connect(&session, &LinkSession::portClosed, [&events] { events << "closed"; });
    // The flag tells whether the failure should be reported to the user; a " !" marks it in the
    // event list.
    QObject::connect(&session, &LinkSession::portUnavailable,
                     [&events](const QString& name, bool report) { events << "unavailable " + name + (report ? " !" : ""); });

    session.setKeypadPort(record);
    ASSERT_TRUE(session.openKeypadPort(true));
    EXPECT_TRUE(session.keypadPort().open);
    EXPECT_EQ(port.name, QStringLiteral("com5"));
    EXPECT_EQ(port.baudRate, cbr19200);
    EXPECT_EQ(port.parity, paEven);
    EXPECT_EQ(port.stopbits, sb2_0);
    EXPECT_EQ(port.databits, da7);
    // The record's booleans reach the port as 1 and 0.
    EXPECT_EQ(port.dtr, 1);
    EXPECT_EQ(port.rts, 0);
    EXPECT_FALSE(session.panelIdentified());
    // Opening also starts the response timer, with 1500 ms as both its interval and its tag.
    EXPECT_TRUE(session.responseTimerActive());
    EXPECT_EQ(session.responseTimerInterval(), 1500);
    EXPECT_EQ(session.responseTimerTag(), 1500);
    // The signal carries the name in upper case, while the port itself was given "com5" as
    // written.
    EXPECT_EQ(events, QStringList{QStringLiteral("open COM5")});

    // An open record is not opened again.
    ASSERT_TRUE(session.openKeypadPort(true));
    EXPECT_EQ(port.opens, 1);

    // A state other than Stop is needed here, or the check after closing would prove nothing.
    session.setLinkState(LinkState::Success);
    session.closeKeypadPort();
    EXPECT_FALSE(session.keypadPort().open);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    EXPECT_EQ(events.last(), QStringLiteral("closed"));
}

TEST_F(SessionTest, APortThatDoesNotOpenIsReportedOnlyWhenAsked)
{
    port.openSucceeds = false;
    QStringList reported;
    // Signals with the flag off are left out, so the list holds just the failures meant to be
    // reported.
    QObject::connect(&session, &LinkSession::portUnavailable, [&reported](const QString& name, bool report) {
        if (report) reported << name;
    });

    EXPECT_FALSE(session.openKeypadPort(false));
    EXPECT_TRUE(reported.isEmpty());

    // connectKeypad() asks for the report itself, unlike the quiet open above. After the failure
    // the record stays closed and no response timer is left running.
    EXPECT_FALSE(session.connectKeypad(QStringLiteral("com7")));
    EXPECT_EQ(reported, QStringList{QStringLiteral("COM7")});
    EXPECT_FALSE(session.keypadPort().open);
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    EXPECT_FALSE(session.responseTimerActive());
}

TEST_F(SessionTest, AVanishedPortIsClosedAndCanBeOpenedAgain)
{
    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    session.sendMessage(LinkMessage::fromBytes(Bytes{96, 1})); // waits 300 ms before its write
    // 100 of the 300 ms have passed, so the message is still waiting when the port goes.
    timers.advanceBy(100);
    port.vanish();
    EXPECT_TRUE(logHas(QStringLiteral("Port COM3 odłączony")));
    EXPECT_FALSE(session.keypadPort().open);
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    EXPECT_TRUE(session.canSwitchOn());

    // The adapter is back at once; the message meant for the lost port stays unsent.
    ASSERT_TRUE(session.openKeypadPort(true));
    EXPECT_TRUE(session.canSwitchOff());
    // Far more than the remaining 200 ms: a message that had survived the loss would be written by
    // now.
    timers.advanceBy(1000);
    EXPECT_TRUE(port.writes.empty());

    // A new message does go out, which shows that the old one was dropped and the writer is not
    // stuck.
    session.askKeypad();
    timers.advanceBy(0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, written({0x6F, 0x66}, true));
}

TEST_F(SessionTest, TheLinkButtonMenuFollowsTheActiveLink)
{
    EXPECT_TRUE(session.canSwitchOn());
    EXPECT_FALSE(session.canSwitchOff());
    session.useRelayLink();
    EXPECT_FALSE(session.canSwitchOn());
    // Back to the keypad link first, so that the modem check starts from a link that can be
    // switched on.
    session.useKeypadLink();
    session.useModemLink();
    EXPECT_FALSE(session.canSwitchOn());
}

// ---- Port settings record ----

TEST(PortSettingsRecord, EncodesTheLineSettingsAndCarriesTheModemBytes)
{
    PortSettingsRecord r = PortSettingsRecord::keypadDefaults();
    // Eight characters again, of which "COM12A" is kept.
    r.setPortName(QStringLiteral("COM12ABC"));
    r.open = true;
    r.modemSettings.front() = 0x41;
    r.modemSettings.back() = 0x42;
    const auto bytes = r.encode();
    // 14 bytes of line settings are followed by 276 modem bytes, at offsets 14 to 289.
    ASSERT_EQ(bytes.size(), 290u);
    const Bytes line(bytes.begin(), bytes.begin() + 14);
    // In order: stop bits, baud rate, parity, data bits, name length, six name characters, DTR,
    // RTS and the open flag.
    EXPECT_EQ(line, (Bytes{sb1_0, cbr4800, paNone, da8, 6, 'C', 'O', 'M', '1', '2', 'A', 1, 0, 1}));
    EXPECT_EQ(bytes[14], 0x41);
    EXPECT_EQ(bytes[289], 0x42);

    const auto back = PortSettingsRecord::decode(bytes);
    ASSERT_TRUE(back.has_value());
    PortSettingsRecord expected = r;
    expected.open = false; // a stored open flag means nothing
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(PortSettingsRecord::keypadDefaults().portName, QStringLiteral("Com2"));
}

TEST(PortSettingsRecord, DamagedRecordsAreRefusedOrRepairedFieldByField)
{
    // One byte too few or too many refuses the whole record; with the right size, bad fields are
    // repaired one at a time.
    EXPECT_FALSE(PortSettingsRecord::decode(Bytes(289, 0)).has_value());
    EXPECT_FALSE(PortSettingsRecord::decode(Bytes(291, 0)).has_value());

    Bytes bytes(290, 0);
    bytes[0] = 7;   // stop bits index out of range
    bytes[1] = 13;  // baud rate index out of range
    bytes[2] = 4;   // paSpace
    bytes[3] = 200; // data bits out of range
    bytes[4] = 250; // name length beyond the 6 characters held
    for (int i = 5; i <= 10; ++i)
        bytes[i] = 'A' + (i - 5);
    bytes[11] = 2; // DTR: only 1 is on
    bytes[12] = 1;
    bytes[288] = 1; // ISDN modem
    const auto r = PortSettingsRecord::decode(bytes);
    ASSERT_TRUE(r.has_value());
    // Stop bits, baud rate and data bits out of range fall back to the values of keypadDefaults(),
    // while parity 4 is in range and kept.
    EXPECT_EQ(r->stopbits, sb1_0);
    EXPECT_EQ(r->baudRate, cbr4800);
    EXPECT_EQ(r->parity, paSpace);
    EXPECT_EQ(r->databits, da8);
    // The length byte of 250 is limited to the six characters stored.
    EXPECT_EQ(r->portName, QStringLiteral("ABCDEF"));
    EXPECT_FALSE(r->dtr);
    EXPECT_TRUE(r->rts);
    EXPECT_TRUE(r->isdn());
}

// ---- Names and the log ----

TEST(LinkStateNames, EveryStateAndPhaseHasItsDiagnosticName)
{
    // The position in the list is the state's number, 0 to 14. The leading space of " zdarzenia_"
    // belongs to the name.
    const QStringList states{"none_",          "stop_",          "sukces_",       "odczyt_",
                             " zdarzenia_",    "online_",        "UsersGetSelf_", "UsersGetList_",
                             "UsersGetLocks_", "UsersPutLocks_", "UsersRead_",    "UsersCreate_",
                             "UsersChange_",   "UsersDelete_",   "modem_"};
    for (int i = 0; i < states.size(); ++i)
        EXPECT_EQ(stateName(i), states[i]) << i;
    // One past the last state and a negative number both give the placeholder instead of reading
    // outside the table.
    EXPECT_EQ(stateName(15), QStringLiteral("???"));
    EXPECT_EQ(stateName(-1), QStringLiteral("???"));
    EXPECT_EQ(stateName(LinkState::EventRead), QStringLiteral(" zdarzenia_"));

    const QStringList phases{"non_", "modinit_", "modready_", "dscn_"};
    for (int i = 0; i < phases.size(); ++i)
        EXPECT_EQ(modemPhaseName(i), phases[i]) << i;
    EXPECT_EQ(modemPhaseName(4), QStringLiteral("???"));
}

TEST(DiagnosticsLog, KeepsTheNewestLinesAndTellsListeners)
{
    // Room for three lines: the fourth pushes out "RD: 1", yet listeners hear all four, since each
    // line is announced as it is added.
    DiagnosticsLog log(3);
    QStringList heard;
    QObject::connect(&log, &DiagnosticsLog::lineAdded, [&heard](const QString& l) { heard << l; });
    for (const char* line : {"RD: 1", "RD: 2", "RD: 3", "RD: 4"})
        log.add(QString::fromLatin1(line));
    EXPECT_EQ(log.lines(), (QStringList{"RD: 2", "RD: 3", "RD: 4"}));
    EXPECT_EQ(heard, (QStringList{"RD: 1", "RD: 2", "RD: 3", "RD: 4"}));
    EXPECT_EQ(log.lastLine(), QStringLiteral("RD: 4"));
    log.clear();
    EXPECT_TRUE(log.isEmpty());
    // Asking an empty log for its last line gives an empty string.
    EXPECT_TRUE(log.lastLine().isEmpty());
}

} // namespace
