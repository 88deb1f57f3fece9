// What the operator does in the modem window: dial, answer, suspend, the close button, the
// double call's key, and closing the window.
#include "ModemDialogue.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "LinkSession.h"
#include "ModemFrame.h"

#include <array>

namespace tolvex {

// ---------------------------------------------------------------------------------------------
// The window's operations

void ModemDialogue::dial()
{
    // An idle line is not required. In DoubleCall or Redialling a new dial is accepted too, while
    // a call being dialled, ringing or connected only gets the warning with the state's text.
    const bool canDial = ready() && (callState_ == CallState::Idle || callState_ == CallState::DoubleCall ||
                                     callState_ == CallState::Redialling);
    if (!canDial) {
        if (view_) view_->showBox(ModemCallView::Box::Warning, callStateText(callState_, ready()));
        return;
    }
    const ModemCallSettings settings = callSettings();
    // The test is on the string that goes into the command, before the modem or the call state is
    // touched, so a refused dial leaves both as they were.
    if (dialString(settings.telephoneNumber).isEmpty()) {
        if (view_) {
            view_->playSound(QStringLiteral("Ding"));
            view_->showBox(ModemCallView::Box::Error, tr("Brak numeru telefonu do centrali Altrina.\r"));
        }
        return;
    }
    session_.modem().setComputerIdentifier(settings.computerIdentifier);
    // Redialling ignores the double-call setting. Without that test the second call would go
    // through dialDouble again and return to DoubleCall instead of trying to connect. An ISDN
    // modem dials once whatever the setting.
    const bool single = !settings.doubleCall || callState_ == CallState::Redialling || modem_.isdn;
    if (single)
        dialSingle(settings);
    else
        dialDouble(settings);
}

void ModemDialogue::dialSingle(const ModemCallSettings& settings)
{
    const QString number = dialString(settings.telephoneNumber);
    session_.modem().setExternalPanelModem(settings.externalModem);
    session_.modemBuffer().clear();
    callState_ = CallState::Dialling;
    // With speaker 1, tone dialling and number 123 this gives ATM1DT123 for an external modem. The
    // panel's built-in modem gets ATM1DT123; with the semicolon added below.
    QString text = QStringLiteral("ATM") + QString::number(modem_.speaker) +
                   (modem_.toneDialling ? QStringLiteral("DT") : QStringLiteral("DP")) + number;
    if (!settings.externalModem) {
        // The panel's built-in modem: dial, come back to the command state, then answer.
        text += QLatin1Char(';');
        // Replaces the Dialling state set above, because after a trailing semicolon the modem
        // reports OK instead of waiting for a carrier.
        callState_ = CallState::AwaitingOk;
    }
    command(text, kDialMs);
    line(QStringLiteral(QT_TR_NOOP("ŁĄCZENIE Z NUMEREM: %1")), number);
    if (settings.externalModem && modem_.isdn)
        line(QStringLiteral(QT_TR_NOOP("(Altrina z modemem zewnętrznym)")));
    session_.setResponseTimer(kDialMs, true, kDialMs);
    showButton(ModemCallView::Button::Connect, false);
    setClose(QStringLiteral(QT_TR_NOOP("Ro&złącz")));
}

void ModemDialogue::dialDouble(const ModemCallSettings& settings)
{
    const QString number = dialString(settings.telephoneNumber);
    session_.modemBuffer().clear();
    // No semicolon is added on this path. This state is what lets doubleCallKey and the close
    // button end the ringing call.
    callState_ = CallState::DoubleCall;
    // The speaker is on: the operator counts the rings.
    command(QStringLiteral("ATM2") + (modem_.toneDialling ? QStringLiteral("DT") : QStringLiteral("DP")) +
                number,
            kDialMs);
    line(QStringLiteral(QT_TR_NOOP("TELEFONUJE DO: %1")), number);
    line(QStringLiteral(QT_TR_NOOP("Po %1 dzwonkach naciśnij spację")),
         QString::number(settings.doubleCallRings));
    session_.setResponseTimer(kDialMs, true, kDialMs);
}

void ModemDialogue::doubleCallKey()
{
    // The close button comes through here as well. The state changes at once, so a second press
    // during the pause does nothing.
    if (callState_ != CallState::DoubleCall) return;
    callState_ = CallState::Pause;
    pauseLeft_ = kPauseSeconds;
    line(QStringLiteral(QT_TR_NOOP("Rozłączenie.")));
    line(QStringLiteral(QT_TR_NOOP("Pauza: %1 sek.")), QString::number(pauseLeft_));
    // Stopped before hanging up, so that the dialling limit cannot run out during the pause, which
    // second_ measures.
    session_.stopResponseTimer();
    hangUp();
    setClose(kCloseCaption);
    // The countdown counts whole seconds from the key.
    second_.start();
}

void ModemDialogue::answer()
{
    // answerCall makes no check of its own, so this test is what keeps a press without a ringing
    // call from sending ATA.
    if (callState_ != CallState::Ringing) return;
    answerCall();
}

void ModemDialogue::answerCall()
{
    command(QStringLiteral("ATA"), kAnswerMs);
    line(QStringLiteral(QT_TR_NOOP("Odebranie telefonu...")));
    // An answered call shares the Dialling state with an outgoing call to an external modem.
    callState_ = CallState::Dialling;
    session_.setResponseTimer(kAnswerMs, true, kAnswerMs);
    session_.modemBuffer().clear();
    showButton(ModemCallView::Button::Answer, false);
}

void ModemDialogue::sendDialogueFrame(std::string_view tag)
{
    // 0x01 0x01, tag, seed, the workstation identifier's five bytes, check, end.
    const QString id = session_.modem().computerIdentifier().leftJustified(10, QLatin1Char(' '));
    std::array<std::uint8_t, ModemFrame::kEnvelope> frame{};
    frame[0] = 0x01;
    frame[1] = 0x01;
    frame[2] = static_cast<std::uint8_t>(tag[0]);
    frame[3] = static_cast<std::uint8_t>(tag[1]);
    for (int i = 0; i < 5; ++i)
        frame[static_cast<std::size_t>(5 + i)] =
            static_cast<std::uint8_t>(hexValue(QStringView(id).mid(2 * i, 2)));
    // The XOR covers bytes 0 to 9 while the seed's place, frame[4], is still zero, so it has to be
    // taken before scramble. The two leading 0x01 cancel out: for "SP" and five zero identifier
    // bytes the check is 0x53 ^ 0x50 = 0x03.
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < 10; ++i)
        check ^= frame[i];
    frame[10] = check;
    frame[11] = 0xFF;
    // The seed is the low byte of the clock, so 1000 ms gives 0xE8.
    scramble(frame, static_cast<std::uint8_t>(timers_.nowMs() & 0xFF), session_.modem().scrambler());
    session_.modemBuffer().clear();
    session_.sendRaw(frame);
}

void ModemDialogue::stopRequest(bool repeatUntilAnswered)
{
    setCaption(QStringLiteral(QT_TR_NOOP("Zakończenie łączności")));
    if (view_) {
        view_->setLabel(tr("MODEM: %1 na %2").arg(modem_.modelName, record_.portName));
        view_->clearList();
    }
    session_.setLinkState(LinkState::Modem);
    // In Hangup each press of the close button sends "SP" again. In Ready the button acts on the
    // call state instead.
    session_.setModemPhase(repeatUntilAnswered ? ModemPhase::Hangup : ModemPhase::Ready);
    sendDialogueFrame("SP");
    line(QStringLiteral(QT_TR_NOOP("Wysłano polecenie rozłączenia")));
}

void ModemDialogue::suspend()
{
    if (callState_ != CallState::Connected) return;
    setCaption(QStringLiteral(QT_TR_NOOP("Zawieszenie łączności")));
    if (view_) {
        view_->setLabel(tr("MODEM: %1 na %2").arg(modem_.modelName, record_.portName));
        view_->clearList();
    }
    session_.setLinkState(LinkState::Modem);
    // Ready rather than Hangup, so the close button does not repeat this request. If the call is
    // still Connected, a press goes on to disconnect.
    session_.setModemPhase(ModemPhase::Ready);
    sendDialogueFrame("ZW");
    line(QStringLiteral(QT_TR_NOOP("Wysłano polecenie zawieszenia łączności.")));
}

void ModemDialogue::closeButton()
{
    if (!windowOpen_) return;
    // The call state stays Connected after stopRequest or suspend, so the link state tells a
    // running session from one already asked to end.
    if (callState_ == CallState::Connected && session_.linkState() != LinkState::Modem) {
        // The session runs: the panel is asked to end the call.
        const bool identified = session_.panelIdentified();
        if (identified && hooks_.abortReading) hooks_.abortReading();
        stopRequest(identified);
        return;
    }
    // A port closed after a failed initialisation leaves the session outside the dialogue.
    const ModemPhase phase =
        session_.linkState() == LinkState::Modem ? session_.modemPhase() : ModemPhase::None;
    switch (phase) {
    case ModemPhase::None:
    case ModemPhase::Init:
        session_.forgetPanel();
        logout();
        if (view_) {
            view_->closeWindow();
            view_->openSystemsDialog();
        }
        return;
    case ModemPhase::Hangup:
        sendDialogueFrame("SP");
        return;
    case ModemPhase::Ready:
        break;
    }
    switch (callState_) {
    // Declining a ringing call sends the modem nothing here. The window just returns to Idle, and
    // Connect comes back unless this is a modem test.
    case CallState::Ringing:
        session_.stopResponseTimer();
        session_.modemBuffer().clear();
        callState_ = CallState::Idle;
        showButton(ModemCallView::Button::Answer, false);
        showButton(ModemCallView::Button::Connect, !testMode_);
        setClose(kCloseCaption);
        return;
    case CallState::Idle:
        if (view_) {
            view_->closeWindow();
            view_->openSystemsDialog();
        }
        return;
    case CallState::DoubleCall:
        doubleCallKey();
        return;
    default:
        setClose(kCloseCaption);
        disconnect({});
        return;
    }
}

void ModemDialogue::testOk()
{
    // The result is not reported here; testFinished is emitted by windowClosed.
    if (view_) view_->closeWindow();
}

void ModemDialogue::windowClosed()
{
    // The flag drops before the clean-up, so a repeated call, even one set off by the steps below,
    // returns here and the closing signal goes out once per opening.
    if (!windowOpen_) return;
    windowOpen_ = false;
    cancelTimers();
    session_.holdLine(false);
    if (session_.modemLink() && !lineGivenUp_) session_.closeModemPort();
    session_.setModemPhase(ModemPhase::None);
    // The step and the call state go back to the start of initialisation, so nothing of this call
    // carries over into the next opening.
    step_ = 0;
    callState_ = CallState::Initialising;
    setCaption(QStringLiteral(QT_TR_NOOP("Inicjowanie modemu")));
    logout();
    // Takes the place of the longer-lived dialling or answering limit that a call may have left on
    // the session's timer.
    session_.setResponseTimer(LinkSession::kResponseMs, false, LinkSession::kResponseMs);
    if (testMode_)
        Q_EMIT testFinished(initialisedOk_);
    else
        Q_EMIT ended();
}

} // namespace tolvex
