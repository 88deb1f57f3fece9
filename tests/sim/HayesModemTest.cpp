/*
 * Types text at a simulated modem in virtual time and compares the bytes it prints with the exact
 * expected ones. A ModemRig owns the timers and the modem and gathers the modem's signals in
 * strings and counters; a test types, lets time pass, then reads them. quiet() and connected()
 * bring the rig to a known state and empty the output, so that echoes and earlier answers stay out
 * of the comparison. The command tests cover the AT dialogue and the registers, the call tests
 * dialling, ringing, the escape sequence, hanging up and line speed.
 */
#include "HayesModem.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex;

namespace {

// Serves both as the modem's connect delay and as the base of the waits in the call tests, so the
// two cannot drift apart: a dialled call is decided at 2000 ms and printed within the kLineMs that
// follow.
constexpr int kConnectMs = 2000;
// Long enough for any answer of the AT dialogue to cross the line.
constexpr int kLineMs = 500;

// A modem in virtual time with everything it sent the computer and the far end.
struct ModemRig
{
    // The lambdas capture this without a context object, so a rig has to stay where it was built.
    explicit ModemRig(HayesModemOptions options = {.connectDelayMs = kConnectMs}) : modem(timers, options)
    {
        QObject::connect(&modem, &HayesModem::bytesOut,
                         [this](const QByteArray& b) { out += b.toStdString(); });
        QObject::connect(&modem, &HayesModem::farEndBytes,
                         [this](const QByteArray& b) { far += b.toStdString(); });
        QObject::connect(&modem, &HayesModem::carrierUp, [this](bool answered) { ups.push_back(answered); });
        QObject::connect(&modem, &HayesModem::carrierDown, [this] { ++downs; });
    }
    // Hands over the whole text at once and only then lets thenMs pass. With 0 a test sees the
    // state right after the last byte, before any timer has moved on.
    void type(const std::string& text, int thenMs = kLineMs)
    {
        modem.receive(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        timers.advanceBy(thenMs);
    }
    // Echo off, and what that printed forgotten.
    void quiet()
    {
        // The ATE0 line is itself still echoed and answered with OK, hence the clearing
        // afterwards.
        type("ATE0\r");
        out.clear();
    }
    // Dialled and connected, the CONNECT line forgotten.
    void connected()
    {
        quiet();
        // The wait is 2000 + 500 ms: the connection falls due at 2000, the rest lets the CONNECT
        // line cross.
        type("ATDT123\r", kConnectMs + kLineMs);
        out.clear();
    }

    // Has to stand before the modem, which takes it in its constructor; destruction runs in
    // reverse, so the timers also outlive the modem.
    VirtualTimerService timers;
    HayesModem modem;
    std::string out;
    std::string far;
    // One entry for each carrierUp: false for a call the modem dialled, true for one it answered.
    std::vector<bool> ups;
    int downs = 0;
};

// Word answers are framed by CR LF on both sides. The numeric form after ATV0 is not: there OK is
// "0" and a single CR.
const std::string kOk = "\r\nOK\r\n";
const std::string kError = "\r\nERROR\r\n";

} // namespace

// Each line goes to a fresh modem with its echo turned off.
TEST(HayesModemCommands, AnswerEveryLineAsAHayesModem)
{
    const struct
    {
        // A few rows traced: "S0 = 2 S0?" sets and reads in one line, so the value comes as three
        // digits before the OK. 256 is one more than a register takes. In "ATXY" two backspaces
        // rub out Y and X, which leaves "ATM1". "A/" acts without a carriage return, so the second
        // ERROR needs none.
        std::string typed;
        // Empty where the modem must stay silent, either because Q1 suppresses results or because
        // the line was no command.
        std::string answer;
    } cases[] = {
        {"AT\r", kOk},
        {"at\r", kOk},
        {"ATZ\r", kOk},
        {"ATX4M1L2\r", kOk},
        {"ATX0M0L1\r", kOk},
        {"ATS0=0S7=60S9=6S10=14\r", kOk},
        {"AT&F&C1&D2\\N3%C0\r", kOk},
        {"AT S0 = 2 S0?\r", "\r\n002\r\n" + kOk},
        {"ATS7?\r", "\r\n050\r\n" + kOk},
        {"ATI\r", "\r\n2400\r\n" + kOk},
        {"ATH\r", kOk},
        {"ATS7=256\r", kError},
        {"ATE2\r", kError},
        {"ATJ\r", kError},
        {"AT&\r", kError},
        {"ATO\r", kError},
        {"AT" + std::string(300, 'X') + "\r", kError},
        {"ATV0\r", "0\r"},
        {"ATQ1\r", ""},
        // Noise before "AT" is passed over, a line without "AT" is no command at all.
        {"+++ATH\r", kOk},
        {"hello\r", ""},
        {"ATXY\x08\x08M1\r", kOk},
        // A/ repeats the previous line.
        {"ATJ\rA/", kError + kError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ModemRig rig;
        rig.quiet();
        rig.type(c.typed);
        EXPECT_EQ(rig.out, c.answer);
    }
}

TEST(HayesModemCommands, EchoesUntilE0)
{
    ModemRig rig;
    rig.type("AT\r");
    EXPECT_EQ(rig.out, "AT\r" + kOk);
    rig.out.clear();
    // Echo works while the line is being typed, so this line still appears; the AT after it leaves
    // only its OK.
    rig.type("ATE0\r");
    rig.type("AT\r");
    EXPECT_EQ(rig.out, "ATE0\r" + kOk + kOk);
}

TEST(HayesModemCommands, StoresTheRegistersTheInitialisationSetsAndZRestoresThem)
{
    ModemRig rig;
    rig.quiet();
    // Five assignments in one line give a single OK.
    rig.type("ATS0=3S7=45S9=12S10=20S12=40\r");
    EXPECT_EQ(rig.out, kOk);
    EXPECT_EQ(rig.modem.registerValue(0), 3);
    EXPECT_EQ(rig.modem.registerValue(7), 45);
    EXPECT_EQ(rig.modem.registerValue(9), 12);
    EXPECT_EQ(rig.modem.registerValue(10), 20);
    EXPECT_EQ(rig.modem.registerValue(12), 40);
    // Z also undoes the E0 from quiet(), which is why the echo is on again below.
    rig.type("ATZ\r");
    EXPECT_EQ(rig.modem.registerValue(0), 0);
    EXPECT_EQ(rig.modem.registerValue(7), 50);
    EXPECT_TRUE(rig.modem.echo());
}

TEST(HayesModemCalls, DialConnectsAfterTheConnectDelay)
{
    ModemRig rig;
    rig.quiet();
    // The space, the hyphen and the comma are left out of the dialled number, which becomes
    // 022123. No time passes yet, so the dialling state can be seen.
    rig.type("ATDT 0-22,123\r", 0);
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::dialling);
    // The comma pauses S8 seconds on top of the connect delay.
    rig.timers.advanceBy(kConnectMs + 2000 - 1);
    // 3999 ms have passed, one short of the 2000 ms pause plus the 2000 ms connect delay.
    EXPECT_EQ(rig.out, "");
    rig.timers.advanceBy(1 + kLineMs);
    EXPECT_EQ(rig.out, "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::online);
    EXPECT_EQ(rig.modem.dialledNumber(), "022123");
    EXPECT_EQ(rig.ups, std::vector<bool>{false});
}

TEST(HayesModemCalls, TheLineConditionDecidesTheOutcome)
{
    const struct
    {
        LineCondition line;
        const char* answer;
    } cases[] = {
        {LineCondition::busy, "\r\nBUSY\r\n"},
        {LineCondition::noDialTone, "\r\nNO DIALTONE\r\n"},
        {LineCondition::noAnswer, "\r\nNO ANSWER\r\n"},
        {LineCondition::noCarrier, "\r\nNO CARRIER\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ModemRig rig;
        rig.quiet();
        // Set before dialling. Each failure is reported within the same 2500 ms a connection would
        // need, and leaves the line idle without a carrierUp.
        rig.modem.setLineCondition(c.line);
        rig.type("ATDP5551234\r", kConnectMs + kLineMs);
        EXPECT_EQ(rig.out, c.answer);
        EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
        EXPECT_TRUE(rig.ups.empty());
        // The line is free for the next call.
        rig.modem.setLineCondition(LineCondition::ok);
        rig.out.clear();
        rig.type("ATDP5551234\r", kConnectMs + kLineMs);
        EXPECT_EQ(rig.out, "\r\nCONNECT 2400\r\n");
    }
}

TEST(HayesModemCalls, SemicolonStaysInCommandModeUntilATA)
{
    ModemRig rig;
    rig.quiet();
    // The semicolon ends dialling with OK instead of waiting for a carrier; even a full connect
    // delay later the line is only dialled.
    rig.type("ATM1DT5551234;\r", kConnectMs + kLineMs);
    EXPECT_EQ(rig.out, kOk);
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::dialled);
    EXPECT_TRUE(rig.ups.empty());
    rig.type("ATA\r", kConnectMs + kLineMs);
    EXPECT_EQ(rig.out, kOk + "\r\nCONNECT 2400\r\n");
    // ATA here completes the modem's own call, so the carrier counts as not answered.
    EXPECT_EQ(rig.ups, std::vector<bool>{false});
}

TEST(HayesModemCalls, AKeyWhileDiallingAbandonsTheCall)
{
    ModemRig rig;
    rig.quiet();
    rig.type("ATDT1\r", 100);
    // Any byte will do. The wait then runs past the original connect time, to show that the
    // abandoned call does not connect later.
    rig.type("+", kConnectMs + kLineMs);
    EXPECT_EQ(rig.out, "\r\nNO CARRIER\r\n");
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
    EXPECT_TRUE(rig.ups.empty());
}

TEST(HayesModemCalls, NoCarrierAfterS7Seconds)
{
    ModemRig rig;
    rig.quiet();
    // S7 takes effect for the dial command in the same line: 1000 ms run out before the 2000 ms
    // connect delay.
    rig.type("ATS7=1DT1\r", 1000 + kLineMs);
    EXPECT_EQ(rig.out, "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(rig.ups.empty());
}

TEST(HayesModemCalls, EscapeWithTheGuardTimeThenATHHangsUp)
{
    ModemRig rig;
    rig.connected();
    rig.type("data", 1100);
    // Silence of 1100 ms on both sides makes the pluses an escape. They reach the far end all the
    // same, as the check of far shows.
    rig.type("+++", 1100);
    EXPECT_EQ(rig.out, kOk);
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::onlineCommand);
    EXPECT_EQ(rig.far, "data+++");
    rig.type("ATH\r");
    EXPECT_EQ(rig.out, kOk + kOk);
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
    EXPECT_EQ(rig.downs, 1);
}

TEST(HayesModemCalls, PlusesWithoutTheGuardTimeAreData)
{
    const struct
    {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"data just before", "x", ""},
        {"data just after", "", "ATH\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModemRig rig;
        rig.connected();
        // Only lets time pass, so that the second case has its silence before the pluses and fails
        // on the one after them alone.
        rig.type(std::string(), 1100);
        rig.type(c.before, 10);
        rig.type("+++", 10);
        rig.type(c.after, 2000);
        EXPECT_EQ(rig.out, "");
        EXPECT_EQ(rig.modem.line(), HayesModem::Line::online);
        EXPECT_EQ(rig.far, c.before + "+++" + c.after);
    }
}

TEST(HayesModemCalls, ACallRingsUntilAnswered)
{
    // Ten rings are far more than the test waits for, so the caller does not give up first. One
    // ring comes at once and one at 3000 ms, which makes two by 3500 ms.
    ModemRig rig({.connectDelayMs = kConnectMs, .ringIntervalMs = 3000, .maxRings = 10});
    rig.quiet();
    ASSERT_TRUE(rig.modem.incomingCall());
    EXPECT_FALSE(rig.modem.incomingCall()) << "a second caller finds the line busy";
    rig.timers.advanceBy(3000 + kLineMs);
    EXPECT_EQ(rig.out, "\r\nRING\r\n\r\nRING\r\n");
    EXPECT_EQ(rig.modem.registerValue(1), 2);
    rig.out.clear();
    rig.type("ATA\r", kConnectMs + kLineMs);
    EXPECT_EQ(rig.out, "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(rig.ups, std::vector<bool>{true});
}

TEST(HayesModemCalls, S0AnswersByItselfAndACallerGivesUp)
{
    ModemRig rig({.connectDelayMs = kConnectMs, .ringIntervalMs = 3000, .maxRings = 4});
    rig.quiet();
    rig.type("ATS0=2\r");
    rig.out.clear();
    rig.modem.incomingCall();
    // The second ring at 3000 ms triggers the answer, and the connection follows 2000 ms later.
    rig.timers.advanceBy(3000 + kConnectMs + kLineMs);
    EXPECT_EQ(rig.out, "\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 2400\r\n");

    ModemRig unanswered({.connectDelayMs = kConnectMs, .ringIntervalMs = 3000, .maxRings = 4});
    unanswered.quiet();
    unanswered.modem.incomingCall();
    // Four rings take 9000 ms; the long rest shows that no fifth one comes.
    unanswered.timers.advanceBy(60000);
    EXPECT_EQ(unanswered.out, "\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n");
    EXPECT_EQ(unanswered.modem.line(), HayesModem::Line::idle);
}

TEST(HayesModemCalls, TheLineEndsWithNoCarrier)
{
    for (const bool farEnd : {true, false}) {
        SCOPED_TRACE(farEnd ? "far end hangs up" : "line dropped");
        ModemRig rig;
        rig.connected();
        if (farEnd)
            rig.modem.farEndHangsUp();
        else
            EXPECT_TRUE(rig.modem.dropLine());
        rig.timers.advanceBy(kLineMs);
        EXPECT_EQ(rig.out, "\r\nNO CARRIER\r\n");
        EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
        // With the line already idle there is nothing left to drop.
        EXPECT_FALSE(rig.modem.dropLine());
    }
}

// Everything reaches the computer at the line's speed: 2400 bit/s carry 240 bytes a second.
TEST(HayesModemCalls, TheLineRunsAtItsSpeed)
{
    ModemRig rig;
    rig.connected();
    // Handed over in one piece, worth two seconds of line time. About 240 bytes are due after the
    // first second, with ten either way allowed for timer steps, and exactly 480 after the next.
    rig.modem.fromFarEnd(QByteArray(480, 'x'));
    rig.timers.advanceBy(1000);
    EXPECT_GE(rig.out.size(), 230u);
    EXPECT_LE(rig.out.size(), 250u);
    rig.timers.advanceBy(1000);
    EXPECT_EQ(rig.out.size(), 480u);
}
