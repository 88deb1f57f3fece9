#pragma once

#include "LinePacer.h"
#include "TimerService.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

// What the telephone line does with the next call the modem places.
enum class LineCondition : std::uint8_t
{
    ok,         // the far end answers: CONNECT
    busy,       // BUSY
    noDialTone, // NO DIALTONE
    noAnswer,   // NO ANSWER
    noCarrier,  // the far end answers but no carrier comes: NO CARRIER
};

struct HayesModemOptions
{
    int bitsPerSecond = 2400;
    // From the dial (or ATA) to the outcome: dialling, ringing at the far end, the handshake.
    int connectDelayMs = 2000;
    LineCondition line = LineCondition::ok;
    // An incoming call rings this often, and the caller gives up after maxRings rings.
    int ringIntervalMs = 3000;
    int maxRings = 10;
};

// A Hayes-style modem as the workstation's serial port sees it. In command mode it takes "AT"
// lines ending in CR (S3) and answers with the result codes - CR LF "OK" CR LF, "ERROR", ... -
// or their numbers after ATV0, nothing after ATQ1; it echoes what it gets unless ATE0. Bytes
// before "AT" are passed over, as a modem does with line noise. Known commands: A, D (T, P,
// digits, "*#ABCD", "," pauses S8 seconds, ";" stays in command mode), E, H, I, L, M, O, P, Q,
// S n=v / S n?, T, V, X, Z, and "&", "\" and "%" extensions with their number (&F resets like
// Z but keeps the line); every S-register 0..255 is stored. A/ repeats the last line.
//
// A call: ATD gives, after the connect delay (plus the comma pauses), CONNECT and the speed -
// or BUSY, NO DIALTONE, NO ANSWER, NO CARRIER as the line condition says; a carrier that would
// come later than S7 seconds gives NO CARRIER at S7. With ";" the modem answers OK instead and
// stays in command mode; ATA (or ATD without a number) then makes the connection. Any byte
// from the computer while a call is being set up abandons it (NO CARRIER). An incoming call
// rings (RING, S1 counts) until ATA, until S0 rings when S0 is not 0, or until the caller gives
// up. Connected, everything from the computer goes to the far end at the line's speed; "+++"
// (S2) with the guard time S12 (1/50 s; 100 ms by default, see the register defaults) of silence
// before and after returns to command mode with
// OK, ATO goes back on line, ATH and ATZ hang up. A far end that hangs up gives NO CARRIER.
// Everything the modem sends the computer leaves at the line's speed too.
class HayesModem : public QObject
{
    Q_OBJECT

public:
    enum class Line : std::uint8_t
    {
        idle,
        dialling,      // ATD sent, the outcome is awaited
        dialled,       // ATD...; answered OK: waiting for ATA
        ringing,       // an incoming call
        answering,     // ATA: the handshake runs
        online,        // connected, data mode
        onlineCommand, // connected, in command mode after "+++"
    };
    static constexpr int kMaxCommandLine = 255;

    HayesModem(TimerService& timers, HayesModemOptions options, QObject* parent = nullptr);
    ~HayesModem() override;

    // Bytes from the computer.
    void receive(std::span<const std::uint8_t> bytes);

    // The far end: its data for the computer (dropped unless connected in data mode), its
    // hanging up, its call. incomingCall is false while the line is not idle (busy).
    void fromFarEnd(const QByteArray& bytes);
    void farEndHangsUp();
    bool incomingCall();
    // The line breaks down (console "drop"): a connection, a call being set up or a ringing
    // call ends. False when there was none.
    bool dropLine();
    void setLineCondition(LineCondition condition) { options_.line = condition; }

    Line line() const { return line_; }
    bool connected() const { return line_ == Line::online || line_ == Line::onlineCommand; }
    std::uint8_t registerValue(int n) const { return registers_.at(std::size_t(n & 0xFF)); }
    bool echo() const { return echo_; }
    const QByteArray& dialledNumber() const { return number_; }
    const HayesModemOptions& options() const { return options_; }

Q_SIGNALS:
    // To the computer, paced at the line's speed.
    void bytesOut(const QByteArray& bytes);
    // To the far end, paced at the line's speed.
    void farEndBytes(const QByteArray& bytes);
    // The carrier is up: answered when this modem answered the far end's call.
    void carrierUp(bool answered);
    // The connection ended on this side (ATH, ATZ, the line dropped).
    void carrierDown();

private:
    enum class Result : std::uint8_t
    {
        ok,
        connect,
        ring,
        noCarrier,
        error,
        noDialTone,
        busy,
        noAnswer,
        none, // the outcome comes later
    };

    void commandByte(std::uint8_t c);
    void dataByte(std::uint8_t c);
    Result execute(const QByteArray& line);
    Result dial(const QByteArray& rest);
    Result answer();
    void settle(Result outcome, bool stayInCommandMode);
    void connect(bool answered);
    void ring();
    void endConnection();
    void cancelCall();
    void reset();
    void send(Result result);
    void sendText(const QByteArray& text);
    void toComputer(const QByteArray& bytes) { computerLine_.push(bytes); }
    std::int64_t guardMs() const { return std::int64_t{registers_[12]} * 20; }

    TimerService& timers_;
    HayesModemOptions options_;
    LinePacer computerLine_;
    LinePacer farLine_;
    Line line_ = Line::idle;
    std::array<std::uint8_t, 256> registers_{};
    bool echo_ = true;
    bool quiet_ = false;
    bool verbose_ = true;
    int selectedRegister_ = 0;

    // Command-line assembly: waiting for "A", then "T", then the line up to S3.
    enum class Scan : std::uint8_t
    {
        waitA,
        waitT,
        line,
    };
    Scan scan_ = Scan::waitA;
    QByteArray command_;
    QByteArray lastCommand_;
    bool overlong_ = false;

    TimerId callTimer_ = 0;
    TimerId ringTimer_ = 0;
    TimerId escapeTimer_ = 0;
    bool incoming_ = false; // the call being answered came from the far end
    int rings_ = 0;
    QByteArray number_;
    std::int64_t lastByteMs_ = 0;
    int pluses_ = 0;
};

} // namespace tolvex
