// What the modem and the panel say while the modem is ready: rings, CONNECT, the line reports,
// the answers to dialling, the panel's greeting and its answers to the dialogue's requests.
#include "ModemDialogue.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "LinkSession.h"
#include "ModemFrame.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tolvex {

namespace {

using namespace std::string_view_literals;

constexpr std::size_t npos = ModemReceiveBuffer::npos;
constexpr std::size_t kFrameSize = ModemFrame::kEnvelope;
// Bytes kept of a buffer that holds nothing the dialogue recognises: enough for a start
// still arriving.
constexpr std::size_t kMaxUnrecognised = 1024;
// The tail must be longer than the longest pattern in kTokens (9 bytes, such as "\r\nNO ANSW") and
// than a 12-byte frame, so a start cut off at the end of the buffer survives the trimming.
constexpr std::size_t kKeptTail = 64;

// What a search of the receive buffer can find. The four line reports share one handler, as do Ok
// and Error, and Frame covers both the greeting and the panel's answers.
enum class Token
{
    Ring,
    Connect,
    NoCarrier,
    Busy,
    NoDialTone,
    NoAnswer,
    Ok,
    Error,
    Frame,
};

struct TokenPattern
{
    Token token;
    std::string_view text;
};

// No pattern is a prefix of another, so two of them cannot match at the same position and the
// order here decides nothing. Some words are cut short, so they match before their last letters
// arrive. What comes in later, such as "IER\r\n", matches nothing. CONNECT has no line end here
// because its handler waits for one.
constexpr std::array<TokenPattern, 9> kTokens = {{
    {Token::Ring, "RING\r"sv},
    {Token::Connect, "CONNECT"sv},
    {Token::NoCarrier, "\r\nNO CARR"sv},
    {Token::Busy, "\r\nBUSY"sv},
    {Token::NoDialTone, "\r\nNO DIA"sv},
    {Token::NoAnswer, "\r\nNO ANSW"sv},
    {Token::Ok, "\r\nOK\r\n"sv},
    {Token::Error, "\r\nERRO"sv},
    {Token::Frame, "\x01\x01"sv},
}};

// Unscrambles a copy of the 12-byte frame at `at` and checks it.
std::optional<std::array<std::uint8_t, kFrameSize>> checkedFrame(const ModemReceiveBuffer& buffer,
                                                                 std::size_t at, const ScramblerTable& table)
{
    // The caller must have checked that 12 bytes are held from `at` on. Working on a copy leaves
    // the buffer scrambled as received, and the caller decides how much of it to drop.
    std::array<std::uint8_t, kFrameSize> frame{};
    std::copy_n(buffer.bytes().begin() + static_cast<std::ptrdiff_t>(at), kFrameSize, frame.begin());
    unscramble(frame, table);
    if (!modemXorOk(frame)) return std::nullopt;
    return frame;
}

} // namespace

// Each handler returns true once it has removed what it recognised, which is what lets the loop
// move on. It returns false, with the buffer untouched, when its item is incomplete. A handler
// that returned true without dropping anything would loop forever.
void ModemDialogue::onModemReceive()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    // The hang-up empties the buffer after each half: what the modem says to it is no news.
    while (hangUpStep_ == 0 && buffer.count() > 0) {
        // The earliest thing recognised is taken first, so a report and a frame that arrive in
        // one piece are worked on in the order they were said.
        std::size_t at = npos;
        Token token = Token::Frame;
        for (const TokenPattern& p : kTokens) {
            const std::size_t found = buffer.find(p.text);
            // A pattern that is absent gives npos, the largest value, and so never wins the
            // comparison.
            if (found < at) {
                at = found;
                token = p.token;
            }
        }
        if (at == npos) break;
        bool taken = false;
        switch (token) {
        case Token::Ring:
            taken = takeRing();
            break;
        case Token::Connect:
            taken = takeConnect();
            break;
        case Token::NoCarrier:
        case Token::Busy:
        case Token::NoDialTone:
        case Token::NoAnswer:
            taken = takeLineReport();
            break;
        case Token::Ok:
        case Token::Error:
            taken = takeCommandAnswer();
            break;
        case Token::Frame:
            // The greeting goes first and returns false for other tags without consuming them, so
            // the panel's answers get their turn. An incomplete greeting fails the length check of
            // both and waits for more bytes.
            taken = takeGreeting() || takePanelAnswer();
            break;
        }
        if (!taken) break; // the rest is still arriving
    }
    // With 1100 bytes held, 1036 are dropped and the newest 64 stay.
    if (buffer.count() > kMaxUnrecognised) buffer.dropFront(buffer.count() - kKeptTail);
}

bool ModemDialogue::takeRing()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    // 5 is the length of "RING\r". Whatever stands before it goes too, since no earlier token was
    // found.
    buffer.dropFront(buffer.find("RING\r"sv) + 5);
    // Rings are consumed but ignored in test mode and while the program itself is calling or about
    // to call again.
    if (testMode_ || callState_ == CallState::Dialling || callState_ == CallState::DoubleCall ||
        callState_ == CallState::Pause || callState_ == CallState::Redialling ||
        callState_ == CallState::AwaitingOk)
        return true;
    // The first ring of a series starts the count afresh; later ones find the state already
    // Ringing and add to it.
    if (callState_ != CallState::Ringing) ringsHeard_ = 0;
    ++ringsHeard_;
    if (view_) {
        view_->showWindow();
        view_->clearList();
    }
    line(QStringLiteral(QT_TR_NOOP("Odebrano sygnał dzwonka...")));
    callState_ = CallState::Ringing;
    if (view_) view_->playSound(QStringLiteral("ring"));
    setClose(QStringLiteral(QT_TR_NOOP("&Przerwij")));
    showButton(ModemCallView::Button::Connect, false);
    // Set anew at each ring, so the 7 seconds run from the latest one.
    session_.setResponseTimer(kRingMs, true, kRingMs);
    if (!modem_.autoAnswer) {
        showButton(ModemCallView::Button::Answer, true);
        return true;
    }
    // With a setting of 3 the third ring is answered. Zero or a negative value counts as 1, so the
    // first ring is answered.
    if (ringsHeard_ >= std::max(1, modem_.rings)) answerCall();
    return true;
}

bool ModemDialogue::takeConnect()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t at = buffer.find("CONNECT"sv);
    const auto held = buffer.bytes();
    const auto cr = std::find(held.begin() + static_cast<std::ptrdiff_t>(at), held.end(), '\r');
    // The report is complete only at its carriage return. For "CONNECT 2400\r" at position 0,
    // `end` is 12, the report is the 12 characters before it and 13 bytes are dropped. A line feed
    // left behind matches no token.
    if (cr == held.end()) return false;
    const auto end = static_cast<std::size_t>(cr - held.begin());
    const QString report = QString::fromLatin1(reinterpret_cast<const char*>(held.data()) + at,
                                               static_cast<qsizetype>(end - at));
    buffer.dropFront(end + 1);
    // Read from the settings here as well as when dialling, because an incoming call gets this far
    // without a dial.
    session_.modem().setExternalPanelModem(callSettings().externalModem);
    session_.stopResponseTimer();
    line(QStringLiteral(QT_TR_NOOP("Odebrano sygnał z centrali.")));
    line(QLatin1Char('(') + report + QLatin1Char(')'));
    callState_ = CallState::ModemConnected;
    session_.setResponseTimer(kAnswerMs, true, kAnswerMs);
    return true;
}

bool ModemDialogue::takeLineReport()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    // The whole buffer is searched, so with several reports held the order of these tests decides,
    // NO CARRIER first. The results must be taken before the buffer is cleared.
    const bool noCarrier = buffer.contains("\r\nNO CARR"sv);
    const bool busy = buffer.contains("\r\nBUSY"sv);
    const bool noDialTone = buffer.contains("\r\nNO DIA"sv);
    buffer.clear();
    if (noCarrier)
        carrierLost();
    else if (busy)
        lineReport(QStringLiteral(QT_TR_NOOP("Linia zajęta (BUSY)")), false);
    else if (noDialTone)
        lineReport(QStringLiteral(QT_TR_NOOP("Brak sygnału na linii (NO DIALTONE)")), false);
    else
        lineReport(QStringLiteral(QT_TR_NOOP("Brak sygnałów centrali (NO ANSWER)")), false);
    return true;
}

void ModemDialogue::carrierLost()
{
    session_.modemBuffer().clear();
    // During the pause and while waiting for a call there is no connection to lose, so the report
    // is dropped without a message or another hang-up.
    if (callState_ == CallState::Pause ||
        (callState_ == CallState::Idle && session_.linkState() == LinkState::Modem))
        return;
    lineReport(QStringLiteral(QT_TR_NOOP("Brak sygnałów centrali (NO CARRIER)")), true);
}

void ModemDialogue::lineReport(const QString& text, bool hangUpFirst)
{
    line(text);
    // Kept as a function because it may run later: after a hang-up it is called once the line is
    // down, otherwise directly below.
    const auto finish = [this] {
        line(QStringLiteral(QT_TR_NOOP("Rozłączono.")));
        setCaption(kReadyCaption);
        setClose(kCloseCaption);
        if (view_) view_->hideReadProgress();
    };
    if (hangUpFirst) {
        backToWaiting(finish);
        return;
    }
    // No hang-up is needed here, so the waiting state that backToWaiting would bring about is set
    // directly.
    callState_ = CallState::Idle;
    session_.setLinkState(LinkState::Modem);
    session_.setModemPhase(ModemPhase::Ready);
    session_.stopResponseTimer();
    finish();
    showButton(ModemCallView::Button::Suspend, false);
    showButton(ModemCallView::Button::Connect, !testMode_);
}

bool ModemDialogue::takeCommandAnswer()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t ok = buffer.find("\r\nOK\r\n"sv);
    const std::size_t error = buffer.find("\r\nERRO"sv);
    // At least one of the two is present, and a missing one is npos, so this picks the earlier.
    // Both patterns are 6 bytes long; after "ERRO" the remaining "R\r\n" is left and matches
    // nothing.
    if (ok < error) {
        buffer.dropFront(ok + 6);
        if (callState_ == CallState::AwaitingOk) {
            // The number is dialled; the built-in modem of the panel waits for the answer tone.
            command(QStringLiteral("ATA"), kDialMs);
            line(QStringLiteral(QT_TR_NOOP("Wybrano numer")));
            callState_ = CallState::Dialling;
            session_.setResponseTimer(kDialMs, true, kDialMs);
        }
        return true;
    }
    buffer.dropFront(error + 6);
    // An ERROR is acted on only while dialling or answering, by sending another command and giving
    // it the full dialling time. In other states it is just consumed.
    if (callState_ == CallState::Dialling) {
        command(QStringLiteral("ATDR"), kDialMs);
        session_.setResponseTimer(kDialMs, true, kDialMs);
    }
    return true;
}

bool ModemDialogue::takeGreeting()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t at = buffer.find("\x01\x01"sv);
    const auto held = buffer.bytes();
    if (held.size() - at < 4) return false;
    // The tag is read from the buffer as received, before unscrambling. "h?" is left to
    // takePanelAnswer, where it is a refusal.
    if (held[at + 2] != 'h' || held[at + 3] == '?') return false;
    if (held.size() - at < kFrameSize) return false;
    session_.modem().clearSilence();
    session_.stopResponseTimer();
    const auto frame = checkedFrame(buffer, at, session_.modem().scrambler());
    if (!frame) {
        // Only the two start bytes are dropped, so a genuine frame beginning inside the damaged 12
        // bytes can still be found.
        buffer.dropFront(at + 2);
        log_.add(QStringLiteral("RXMODEM: Hi with bad CRC"));
        session_.startResponseTimer();
        return true;
    }
    buffer.dropFront(at + kFrameSize);
    // A greeting is accepted again in Greeted, which starts the start request over with a fresh
    // send count. In other states it is dropped and the response timer runs on.
    if (callState_ != CallState::ModemConnected && callState_ != CallState::Greeted) {
        session_.startResponseTimer();
        return true;
    }
    line(QStringLiteral(QT_TR_NOOP("Odebrano zgłoszenie centrali")));
    // Padding to ten characters gives the loop five full pairs even when the identifier is short
    // or empty. Pair i is compared with frame byte 5 + i, so the last two digits go with byte 9.
    const QString panelId = callSettings().panelIdentifier.leftJustified(10, QLatin1Char(' '));
    bool same = true;
    for (int i = 0; i < 5; ++i)
        same = same && (*frame)[static_cast<std::size_t>(5 + i)] ==
                           static_cast<std::uint8_t>(hexValue(QStringView(panelId).mid(2 * i, 2)));
    if (!same) {
        if (view_) {
            view_->playSound(QStringLiteral("Ding"));
            view_->showBox(ModemCallView::Box::Error,
                           tr("IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST \rNIEZGODNY Z DANYMI W KOMPUTERZE."
                              "\r\rDalsza komunikacja jest niemożliwa."));
        }
        closeButton();
        return true;
    }
    callState_ = CallState::Greeted;
    line(QStringLiteral(QT_TR_NOOP("Start łączności...")));
    // The identifier is set before the start request is sent, and is read again so that a changed
    // setting counts.
    session_.modem().setComputerIdentifier(callSettings().computerIdentifier);
    startSends_ = 0;
    session_.setResponseTimer(kStartRequestMs, false, kStartRequestMs);
    sendDialogueFrame("ST");
    ++startSends_;
    return true;
}

bool ModemDialogue::takePanelAnswer()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t at = buffer.find("\x01\x01"sv);
    const auto held = buffer.bytes();
    if (held.size() - at < kFrameSize) return false;
    session_.modem().clearSilence();
    const std::string_view tag(reinterpret_cast<const char*>(held.data()) + at + 2, 2);
    static constexpr std::array<std::string_view, 7> kAnswers = {"su"sv, "sd"sv, "sp"sv, "zw"sv,
                                                                 "h?"sv, "i?"sv, "st"sv};
    // The check value is tested only for a known tag. Dropping just two bytes lets the search
    // resume inside the rejected frame.
    if (std::find(kAnswers.begin(), kAnswers.end(), tag) == kAnswers.end() ||
        !checkedFrame(buffer, at, session_.modem().scrambler())) {
        // No answer of the dialogue, or a damaged one: step past its start.
        buffer.dropFront(at + 2);
        return true;
    }
    const bool refusal = tag == "h?"sv || tag == "i?"sv || tag == "st"sv;
    if (refusal) {
        // A greeting further on comes first.
        const std::size_t after = at + kFrameSize;
        // If a greeting follows the refusal, only the refusal is removed and the call goes on:
        // with the refusal at 0, 12 bytes are dropped and the next pass takes the greeting. The
        // bound i + 3 keeps all four bytes compared within the buffer.
        for (std::size_t i = after; i + 3 < held.size(); ++i) {
            if (held[i] == 0x01 && held[i + 1] == 0x01 && held[i + 2] == 'h' && held[i + 3] != '?') {
                buffer.dropFront(after);
                return true;
            }
        }
    }
    buffer.dropFront(at + kFrameSize);
    session_.stopResponseTimer();

    if (tag == "su"sv) {
        // Accepted only while a start request is outstanding, so a repeated acceptance does not
        // announce the connection twice.
        if (callState_ != CallState::Greeted) return true;
        if (view_) view_->showWindow();
        line(QStringLiteral(QT_TR_NOOP("Jest połączenie.")));
        connectedAtMs_ = timers_.nowMs();
        second_.start(); // the caption's seconds count from here
        setCaption(QStringLiteral(QT_TR_NOOP("Połączenie")));
        setClose(QStringLiteral(QT_TR_NOOP("&Zakończ")));
        showButton(ModemCallView::Button::Suspend, true);
        session_.setResponseTimer(kSessionMs, false, kSessionMs);
        callState_ = CallState::Connected;
        // The buffer, phase and link state are settled before the signal, because directly
        // connected slots run inside the emit and must already find the session connected.
        session_.modemBuffer().clear();
        session_.setModemPhase(ModemPhase::Ready);
        session_.setLinkState(LinkState::Success);
        Q_EMIT connected();
        return true;
    }
    if (tag == "sd"sv) {
        line(QStringLiteral(QT_TR_NOOP("Centrala będzie oddzwaniać.")));
        line(QStringLiteral(QT_TR_NOOP("Czekaj...")));
        // The panel will call back, so the line is freed and the dialogue waits for its ring. The
        // operator is not logged out here.
        backToWaiting();
        return true;
    }
    if (tag == "sp"sv) {
        line(QStringLiteral(QT_TR_NOOP("Zakończono połączenie.")));
        logout();
    } else if (tag == "zw"sv) {
        // Unlike the branches on either side, suspending does not log the operator out.
        line(QStringLiteral(QT_TR_NOOP("Zawieszono połączenie.")));
    } else {
        line(QStringLiteral(QT_TR_NOOP("Błędne hasło komputera.")));
        line(QStringLiteral(QT_TR_NOOP("Rozłączam.")));
        logout();
    }
    setCaption(kReadyCaption);
    setClose(kCloseCaption);
    backToWaiting();
    return true;
}

} // namespace tolvex
