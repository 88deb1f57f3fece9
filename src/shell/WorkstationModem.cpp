// The live session over the modem: the online exchange as the source of the live state, and the
// frame handlers the session's modem dispatcher hands the receive buffer to. The modem's own
// dialogue (dialling, the greeting, the start and stop) is the program's ModemDialogue.
#include "Workstation.h"

#include "DiagnosticsLog.h"

#include <string_view>

namespace tolvex {

namespace {

using namespace std::string_view_literals;
constexpr std::size_t kShortAnswerSize = ModemFrame::kEnvelope;

} // namespace

void Workstation::wireModemSession()
{
    OnlineHandlers handlers;
    handlers.troubleRecord = [this](std::uint8_t type, std::span<const std::uint8_t> payload) {
        troubles.onTroubleRecord(type, payload);
    };
    handlers.troubleMessage = [this](const LinkMessage& m) { troubles.onTroubleMessage(m); };
    handlers.keypadMessage = [this](const LinkMessage& m) { keypad.onKeypadMessage(m); };
    handlers.terminalModeOn = [this] { session.setTerminalMode(true); };
    // A user record and a command result go where the keypad link's receive dispatcher sends
    // them; the user protocol's answer continues the exchange with its next request.
    handlers.userRecord = [this](const LinkMessage& m) { session.deliver(m, 0); };
    handlers.commandResult = [this](const LinkMessage& m) { session.deliver(m, 0); };
    handlers.identifierRejected = [this](const QString& warning) {
        beep();
        showError(warning);
    };
    online.setHandlers(std::move(handlers));

    onlineLink.setParts(SessionOnlineLink::Parts{
        [this] { return troubles.clearingCounter(); },
        [this](int counter) { troubles.setClearingCounter(counter); },
        [this] { return troubles.clearingMessage(); },
        [this] { return users.loggedIn(); },
        [this] { return troublesWindowShowing_ && troublesWindowShowing_(); },
    });

    // The online poll: the request sent when nothing else is due, and the repeat of LinkState
    // Online. The scrambler is the session's, which the protocol settings may have replaced.
    session.setRepeatHandler(LinkState::Online, [this] {
        online.setScrambler(session.modem().scrambler());
        online.buildOnlineRequest();
    });

    LinkSession::ModemHooks hooks = session.modemHooks();
    hooks.onlineFrame = [this] {
        online.setScrambler(session.modem().scrambler());
        online.onOnlineFrame();
    };
    hooks.readFrame = [this] { blocks.onReadFrame(); };
    hooks.eventFrame = [this] { events.onModemReadFrame(); };
    hooks.shortAnswer = [this] { takeShortAnswer(); };
    session.setModemHooks(std::move(hooks));
}

void Workstation::takeShortAnswer()
{
    online.setScrambler(session.modem().scrambler());
    if (online.onShortAnswer()) return;
    ModemReceiveBuffer& buffer = session.modemBuffer();
    const std::size_t na = buffer.find("\x01\x01na"sv);
    if (na != ModemReceiveBuffer::npos) {
        if (buffer.count() - na < kShortAnswerSize) return; // the rest is still arriving
        buffer.clear();
        // The panel cannot give the block asked for; the response timer asks again or skips it.
        if (session.linkState() == LinkState::BlockRead) blocks.onNotAvailable();
        return;
    }
    // A short answer that failed its check: step past its start so the frames behind it count.
    for (const std::string_view start : {"\x01\x01ng"sv, "\x01\x01h?"sv, "\x01\x01i?"sv}) {
        const std::size_t at = buffer.find(start);
        if (at != ModemReceiveBuffer::npos && buffer.count() - at >= kShortAnswerSize) {
            buffer.dropFront(at + 2);
            return;
        }
    }
}

} // namespace tolvex
