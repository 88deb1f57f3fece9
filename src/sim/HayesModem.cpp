/*
 * Simulates a dial-up modem between a computer's byte stream and a far end. Each byte from the
 * computer is taken as command or data by the current line state. Command lines are collected
 * first and then run; dialling and answering give no result at once, and a timer later settles the
 * call and reports it. What goes to either side passes through that side's pacer. The line state
 * ties the parts together, and a timer id of 0 means that nothing is pending, so whoever ends a
 * phase also cancels its timer and zeroes the id.
 */
#include "HayesModem.h"

#include <algorithm>
#include <cctype>

namespace tolvex {

namespace {

// The position in the table is the register number, so an entry put in or taken out shifts the
// meaning of those after it. S13 to S255 have no entry and start at 0.
constexpr std::array<std::uint8_t, 13> kRegisterDefaults{
    0,  // S0 rings before answering (0: never)
    0,  // S1 rings counted
    43, // S2 escape character "+"
    13, // S3 end of line (CR)
    10, // S4 line feed
    8,  // S5 backspace
    2,  // S6 seconds to wait for the dial tone
    50, // S7 seconds to wait for the carrier
    2,  // S8 seconds of a "," pause
    6,  // S9 carrier detect time, 1/10 s
    14, // S10 carrier loss time, 1/10 s
    95, // S11 tone duration, ms
    // S12 escape guard time, 1/50 s: 100 ms here, not the usual factory 1 s. The workstation
    // hangs up with 200 ms of silence, "+++", 1000 ms, "ATH", and then drops DTR - which ends
    // the call on a real modem set up with "&D2" (as the maker's model is), but a
    // pseudo-terminal carries no DTR. With a guard of half the workstation's shortest wait the
    // escape is recognised, so its hang-up ends the call here as DTR would on a real line.
    5,
};

constexpr int kEscapeLength = 3;

// Only capital A to D count, which is enough because execute() upper-cases the line before dial()
// sees it.
bool isDialDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
}

// Reads up to three digits at pos; nothing there reads as 0.
int number(const QByteArray& s, qsizetype& pos)
{
    int v = 0;
    // Stopping after three digits keeps the value at 999 or less; callers check the range. A
    // fourth digit stays in the line as the next command: "S1000" selects S100, then the left-over
    // "0" gives ERROR.
    for (int n = 0; n < 3 && pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])); ++n)
        v = v * 10 + (s[pos++] - '0');
    return v;
}

} // namespace

HayesModem::HayesModem(TimerService& timers, HayesModemOptions options, QObject* parent)
    : QObject(parent), timers_(timers), options_(options),
      computerLine_(timers, options.bitsPerSecond, [this](const QByteArray& b) { Q_EMIT bytesOut(b); }),
      farLine_(timers, options.bitsPerSecond, [this](const QByteArray& b) { Q_EMIT farEndBytes(b); })
{
    // The clamps keep the timers usable: no negative delay, no ring that reschedules itself with
    // zero delay, and at least one RING for an incoming call.
    options_.connectDelayMs = std::max(0, options_.connectDelayMs);
    options_.ringIntervalMs = std::max(1, options_.ringIntervalMs);
    options_.maxRings = std::max(1, options_.maxRings);
    reset();
}

HayesModem::~HayesModem()
{
    // The timer callbacks capture this, so none may stay scheduled once the modem is gone.
    timers_.cancel(callTimer_);
    timers_.cancel(ringTimer_);
    timers_.cancel(escapeTimer_);
}

// Restores settings only. The line state, the timers and the last command stay, so &F can run
// during a connection, while Z has to hang up by itself first.
void HayesModem::reset()
{
    registers_.fill(0);
    std::ranges::copy(kRegisterDefaults, registers_.begin());
    echo_ = true;
    quiet_ = false;
    verbose_ = true;
    selectedRegister_ = 0;
}

void HayesModem::receive(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t c : bytes) {
        // The state is looked at again for each byte: in one span holding "ATO", CR and more, the
        // bytes behind the CR are already data.
        if (line_ == Line::online)
            dataByte(c);
        else
            commandByte(c);
    }
}

// ---------------------------------------------------------------------------------------------
// Command mode

void HayesModem::commandByte(std::uint8_t c)
{
    // Any byte counts here, also a line feed sent behind the CR of ATD. It is used up without echo
    // and starts no new command.
    if (line_ == Line::dialling || line_ == Line::answering) {
        // A key pressed while the call is set up abandons it, as on any Hayes modem.
        cancelCall();
        send(Result::noCarrier);
        return;
    }
    // The echo goes out before the byte is acted on, so the CR of a line precedes its result. The
    // line "ATE0" is itself still echoed, since echo_ changes only at its end.
    if (echo_) toComputer(QByteArray(1, char(c)));
    const auto upper = static_cast<char>(std::toupper(c));
    switch (scan_) {
    case Scan::waitA:
        if (upper == 'A') scan_ = Scan::waitT;
        return;
    case Scan::waitT:
        // A second "A" keeps the scan waiting for "T", so "AAT" still opens a line; other
        // characters start the search afresh.
        if (upper == 'T') {
            scan_ = Scan::line;
            command_.clear();
            overlong_ = false;
        } else if (c == '/') {
            // A/ runs at once, without an end-of-line character. Before any line was stored it
            // runs an empty one, which gives OK.
            scan_ = Scan::waitA;
            send(execute(lastCommand_));
        } else if (upper != 'A') {
            scan_ = Scan::waitA;
        }
        return;
    case Scan::line:
        // S3 and S5 are read live, so a changed end-of-line or backspace character holds from the
        // next byte on. They are tested before the printable range; other control characters are
        // dropped.
        if (c == registers_[3]) {
            scan_ = Scan::waitA;
            // An overlong line is not run, not even in part, and does not replace the one A/
            // repeats.
            if (overlong_) {
                send(Result::error);
                return;
            }
            // Stored before it runs, so A/ also repeats a line that ended in ERROR.
            lastCommand_ = command_;
            send(execute(command_));
        } else if (c == registers_[5]) {
            if (!command_.isEmpty()) command_.chop(1);
        } else if (c >= 0x20 && c < 0x7F) {
            // 255 characters fit; the next one marks the line as overlong, and backspacing does
            // not lift the mark.
            if (command_.size() >= kMaxCommandLine)
                overlong_ = true;
            else
                command_.append(char(c));
        }
        return;
    }
}

// Works through the line from left to right and stops at the first error, without undoing what
// came before: "E0S7=30Q2" turns the echo off, sets S7 to 30 and then answers ERROR. D, A, Z and O
// end the line, so what follows them is not run as commands.
HayesModem::Result HayesModem::execute(const QByteArray& line)
{
    QByteArray s = line.toUpper();
    s.replace(' ', QByteArray());
    QList<QByteArray> info;
    qsizetype pos = 0;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == 'D') return dial(s.mid(pos));
        if (c == 'A') return answer();
        if (c == 'S') {
            // A missing number reads as 0, so "S=5" sets S0. The range check comes before
            // selectedRegister_ is stored, which keeps each later at() within the 256 registers.
            const int n = number(s, pos);
            if (n > 255) return Result::error;
            selectedRegister_ = n;
            if (pos < s.size() && s[pos] == '=') {
                ++pos;
                const int v = number(s, pos);
                if (v > 255) return Result::error;
                registers_.at(std::size_t(n)) = static_cast<std::uint8_t>(v);
            } else if (pos < s.size() && s[pos] == '?') {
                ++pos;
                info.append(QByteArray::number(registers_.at(std::size_t(n))).rightJustified(3, '0'));
            }
            continue;
        }
        if (c == '&' || c == '\\' || c == '%') {
            if (pos >= s.size() || !std::isalpha(static_cast<unsigned char>(s[pos]))) return Result::error;
            const char what = s[pos++];
            // The number is read only to move pos past it; otherwise the "2" of "&D2" would be
            // taken for a command and give ERROR.
            number(s, pos);
            if (c == '&' && what == 'F') reset();
            continue;
        }
        if (c == '?') {
            info.append(
                QByteArray::number(registers_.at(std::size_t(selectedRegister_))).rightJustified(3, '0'));
            continue;
        }
        // An omitted number is 0, so "ATH" is H0 and "ATE" turns the echo off.
        const int n = number(s, pos);
        switch (c) {
        case 'E':
        case 'Q':
        case 'V':
            // The new setting already governs this line's own result: ATQ1 gets no answer, and
            // ATV0 is answered with "0" and CR.
            if (n > 1) return Result::error;
            (c == 'E' ? echo_ : c == 'Q' ? quiet_ : verbose_) = n == 1;
            break;
        case 'H':
            if (n > 1) return Result::error;
            if (n == 0) {
                // After "ATD...;" there is no carrier yet, so that state just falls back to idle
                // without carrierDown.
                if (connected()) endConnection();
                if (line_ == Line::dialled) line_ = Line::idle;
            }
            break;
        case 'Z':
            if (connected()) endConnection();
            if (line_ == Line::dialled) line_ = Line::idle;
            reset();
            return Result::ok;
        case 'O':
            if (!connected()) return Result::error;
            line_ = Line::online;
            // The silence before an escape is measured afresh from here, so "+++" right behind ATO
            // is plain data.
            lastByteMs_ = timers_.nowMs();
            pluses_ = 0;
            return Result::connect;
        case 'I':
            info.append(n == 0 ? QByteArray::number(options_.bitsPerSecond)
                               : QByteArrayLiteral("panelsim Hayes modem"));
            break;
        case 'B':
        case 'C':
        case 'L':
        case 'M':
        case 'N':
        case 'P':
        case 'T':
        case 'W':
        case 'X':
        case 'Y':
            break; // stored by a real modem, of no effect on a simulated line
        default:
            return Result::error;
        }
    }
    // Register values and identification texts are held back until the whole line has succeeded;
    // after an error, or a command that ends the line, they are not sent.
    for (const QByteArray& text : info)
        sendText(text);
    return Result::ok;
}

// Fixes the outcome of the call now and schedules its report. A line condition changed while the
// call is being set up therefore applies to the next call.
HayesModem::Result HayesModem::dial(const QByteArray& rest)
{
    if (connected() || line_ == Line::ringing) return Result::error;
    QByteArray digits;
    int pauses = 0;
    bool stay = false;
    for (const char c : rest) {
        if (isDialDigit(c))
            digits.append(c);
        else if (c == ',')
            ++pauses;
        else if (c == ';') {
            stay = true;
            break;
        }
        // T, P, W, @, !, R and the separators of a written number set nothing here.
    }
    // After "ATD...;" a dial without a number completes the waiting call instead of placing a new
    // one.
    if (digits.isEmpty() && line_ == Line::dialled) return answer();
    number_ = digits;
    line_ = Line::dialling;
    incoming_ = false;
    // With the defaults "9,,123" takes 2000 + 2 * 2 * 1000 = 6000 ms.
    const std::int64_t delay = options_.connectDelayMs + std::int64_t{pauses} * registers_[8] * 1000;
    Result outcome = Result::connect;
    switch (options_.line) {
    case LineCondition::ok:
        outcome = digits.isEmpty() ? Result::noCarrier : Result::connect;
        break;
    case LineCondition::busy:
        outcome = Result::busy;
        break;
    case LineCondition::noDialTone:
        outcome = Result::noDialTone;
        break;
    case LineCondition::noAnswer:
        outcome = Result::noAnswer;
        break;
    case LineCondition::noCarrier:
        outcome = Result::noCarrier;
        break;
    }
    const std::int64_t carrierWait = std::int64_t{registers_[7]} * 1000;
    // S7 cuts short only a call that would have connected: with S7 at 1 and the default delay of
    // 2000 ms, NO CARRIER comes after 1000 ms. BUSY and the other failures keep their own time,
    // and so does a dial ending in ";".
    if (outcome == Result::connect && !stay && delay > carrierWait) {
        callTimer_ = timers_.schedule(carrierWait, [this] { settle(Result::noCarrier, false); });
        return Result::none;
    }
    callTimer_ = timers_.schedule(delay, [this, outcome, stay] { settle(outcome, stay); });
    return Result::none;
}

HayesModem::Result HayesModem::answer()
{
    if (connected()) return Result::error;
    // Both flags must be taken before line_ is overwritten. ATA with no call waiting still runs
    // the handshake, and ends in NO CARRIER.
    const bool call = line_ == Line::ringing || line_ == Line::dialled;
    incoming_ = line_ == Line::ringing;
    // A ring left scheduled could fire into a later incoming call and add to its count.
    timers_.cancel(ringTimer_);
    ringTimer_ = 0;
    line_ = Line::answering;
    callTimer_ = timers_.schedule(
        options_.connectDelayMs, [this, call] { settle(call ? Result::connect : Result::noCarrier, false); });
    return Result::none;
}

// Runs from callTimer_, whose id is spent by then, so it is zeroed first. Every outcome other than
// a connection leaves the line idle.
void HayesModem::settle(Result outcome, bool stayInCommandMode)
{
    callTimer_ = 0;
    if (outcome == Result::connect && stayInCommandMode) {
        line_ = Line::dialled;
        send(Result::ok);
        return;
    }
    if (outcome == Result::connect) {
        connect(incoming_);
        return;
    }
    line_ = Line::idle;
    send(outcome);
}

void HayesModem::connect(bool answered)
{
    // The state is set before the signal because fromFarEnd() drops data unless online. CONNECT is
    // queued before the signal too, so data a receiver sends in answer to carrierUp follows it.
    line_ = Line::online;
    lastByteMs_ = timers_.nowMs();
    pluses_ = 0;
    send(Result::connect);
    Q_EMIT carrierUp(answered);
}

// Sends neither a result nor carrierDown: the carrier never came up, and the callers report the
// end themselves.
void HayesModem::cancelCall()
{
    timers_.cancel(callTimer_);
    callTimer_ = 0;
    line_ = Line::idle;
}

void HayesModem::endConnection()
{
    // An escape timer left running would put a line that has been hung up back into onlineCommand.
    // computerLine_ is not cleared, so what is queued for the computer stays queued.
    timers_.cancel(escapeTimer_);
    escapeTimer_ = 0;
    farLine_.clear();
    line_ = Line::idle;
    Q_EMIT carrierDown();
}

// ---------------------------------------------------------------------------------------------
// Data mode

void HayesModem::dataByte(std::uint8_t c)
{
    const std::int64_t now = timers_.nowMs();
    if (escapeTimer_ != 0) {
        // A byte within the guard time after "+++": it was data after all.
        timers_.cancel(escapeTimer_);
        escapeTimer_ = 0;
        pluses_ = 0;
    }
    // With S12 at 5 the guard is 100 ms: at least that much silence, then three "+" each less than
    // 100 ms apart. A fourth one follows too closely to start a new escape, so "++++" stays data.
    // With S12 at 0 no byte can continue an escape.
    if (c == registers_[2]) {
        const bool startsEscape = pluses_ == 0 && now - lastByteMs_ >= guardMs();
        const bool continuesEscape = pluses_ > 0 && now - lastByteMs_ < guardMs();
        pluses_ = (startsEscape || continuesEscape) ? pluses_ + 1 : 0;
    } else {
        pluses_ = 0;
    }
    lastByteMs_ = now;
    // The escape characters are passed on as well, since only the silence after them shows what
    // they were.
    farLine_.push(QByteArray(1, char(c)));
    if (pluses_ == kEscapeLength) {
        // The connection stays up; only the computer's bytes change meaning. The scan restarts so
        // that the next command needs its own "AT".
        escapeTimer_ = timers_.schedule(guardMs(), [this] {
            escapeTimer_ = 0;
            pluses_ = 0;
            line_ = Line::onlineCommand;
            scan_ = Scan::waitA;
            send(Result::ok);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// The far end and the line

void HayesModem::fromFarEnd(const QByteArray& bytes)
{
    // Data arriving in command mode is lost, not kept for ATO.
    if (line_ == Line::online) toComputer(bytes);
}

void HayesModem::farEndHangsUp()
{
    if (connected()) {
        endConnection();
        send(Result::noCarrier);
    } else if (line_ == Line::ringing) {
        timers_.cancel(ringTimer_);
        ringTimer_ = 0;
        // A ringing call that ends gives the computer no result code, as nothing was answered yet.
        // A call this modem is dialling is left alone and runs to its own outcome.
        line_ = Line::idle;
    } else if (line_ == Line::answering && incoming_) {
        cancelCall();
        send(Result::noCarrier);
    }
}

bool HayesModem::dropLine()
{
    switch (line_) {
    case Line::online:
    case Line::onlineCommand:
        endConnection();
        send(Result::noCarrier);
        return true;
    case Line::dialling:
    case Line::answering:
    case Line::dialled:
        cancelCall();
        send(Result::noCarrier);
        return true;
    case Line::ringing:
        timers_.cancel(ringTimer_);
        ringTimer_ = 0;
        line_ = Line::idle;
        return true;
    case Line::idle:
        return false;
    }
    return false;
}

bool HayesModem::incomingCall()
{
    if (line_ != Line::idle) return false;
    line_ = Line::ringing;
    rings_ = 0;
    // The first RING goes out within this call; the timer spaces the later ones.
    ring();
    return true;
}

void HayesModem::ring()
{
    ringTimer_ = 0;
    if (line_ != Line::ringing) return;
    // With the defaults RING comes at 0, 3, ... 27 s, and the caller gives up at 30 s.
    if (rings_ >= options_.maxRings) {
        // The caller gave up.
        line_ = Line::idle;
        registers_[1] = 0;
        return;
    }
    ++rings_;
    // S1 holds one byte, so the count stays at 255 when maxRings allows more.
    registers_[1] = static_cast<std::uint8_t>(std::min(rings_, 255));
    send(Result::ring);
    if (registers_[0] != 0 && rings_ >= registers_[0]) {
        answer();
        return;
    }
    ringTimer_ = timers_.schedule(options_.ringIntervalMs, [this] { ring(); });
}

// ---------------------------------------------------------------------------------------------
// Result codes

void HayesModem::send(Result result)
{
    if (result == Result::none || quiet_) return;
    // Both tables are indexed by the order of Result and must change together with it. The numbers
    // skip 5: noDialTone is entry 5 but is sent as "6".
    static constexpr std::array<const char*, 8> kTexts{"OK",    "CONNECT",     "RING", "NO CARRIER",
                                                       "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER"};
    static constexpr std::array<int, 8> kCodes{0, 1, 2, 3, 4, 6, 7, 8};
    const auto i = static_cast<std::size_t>(result);
    if (!verbose_) {
        toComputer(QByteArray::number(kCodes.at(i)) + char(registers_[3]));
        return;
    }
    QByteArray text(kTexts.at(i));
    if (result == Result::connect) text += ' ' + QByteArray::number(options_.bitsPerSecond);
    sendText(text);
}

// Also called directly for the texts a command asks for, so those ignore ATQ1 and ATV0.
void HayesModem::sendText(const QByteArray& text)
{
    QByteArray end;
    end.append(char(registers_[3])).append(char(registers_[4]));
    toComputer(end + text + end);
}

} // namespace tolvex
