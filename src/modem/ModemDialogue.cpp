/*
 * Runs the modem side of a telephone link as a state machine that never waits in place: a step
 * sends something and returns, and the next one comes from a session hook, the response time-out
 * or a timer. begin() starts initialisation, onInitStep() advances it with each "OK", and
 * onTimeout() decides by the session's modem phase and by callState_ what silence means. Every way
 * back to waiting passes through hangUp(), which queues follow-up work until the line is free. The
 * window is optional; the log receives the dialogue's lines with or without it.
 */
#include "ModemDialogue.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "LinkSession.h"
#include "ModemFrame.h"
#include "Translation.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace tolvex {

namespace {

// The dialogue's texts are translated under its class's name wherever they are shown.
constexpr const char* kTextContext = "tolvex::ModemDialogue";

// callStateText() uses the numeric value of CallState as the index, so the order here has to
// follow the enumeration. The macro only marks the texts; they are translated when they are looked
// up.
const std::array<const char*, 13> kCallStateTexts = {
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem w trakcie inicjowania"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem odbiera sygn. dzwonka"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem w trakcie łączenia z Altriną"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem w odebrał zgłoszenie Altriny"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem wysyła \"start\""),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem wysyła \"stop\""),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem czeka na telefon z Altriny"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem telefonuje/odbiera telefon"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem połączony z Altriną"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem realizuje podwójne wywołanie"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Pauza przed ponownym telefonowaniem"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Błąd - kod: 11"),
    QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Ponowne telefonowanie do Altriny"),
};

const QString kDisconnected = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Rozłączono."));

} // namespace

QString callStateText(CallState state)
{
    const auto index = static_cast<std::size_t>(state);
    return index < kCallStateTexts.size() ? translated(kTextContext, kCallStateTexts[index]) : QString();
}

QString callStateText(CallState state, bool ready)
{
    return ready ? callStateText(state)
                 : QCoreApplication::translate("tolvex::ModemDialogue", "Modem nie gotowy.");
}

ModemDialogue::ModemDialogue(LinkSession& session, TimerService& timers, DiagnosticsLog& log, Hooks hooks,
                             QObject* parent)
    : QObject(parent), session_(session), timers_(timers), log_(log), hooks_(std::move(hooks)),
      second_(timers, 1000, [this] { onSecond(); })
{
    // Starts from the hooks already installed, so those not assigned below keep their handlers.
    LinkSession::ModemHooks h = session_.modemHooks();
    h.initStep = [this] { onInitStep(); };
    h.modemReceive = [this] { onModemReceive(); };
    h.carrierLost = [this] { carrierLost(); };
    h.hangUp = [this] { giveUpLine(); };
    session_.setModemHooks(std::move(h));
    session_.setRepeatHandler(LinkState::Modem, [this] { onTimeout(); });
}

ModemDialogue::~ModemDialogue()
{
    // The timer callbacks capture this, so none may remain scheduled once the object is gone.
    cancelTimers();
}

void ModemDialogue::setView(ModemCallView* view)
{
    view_ = view;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void ModemDialogue::line(const QString& text)
{
    // The log keeps the untranslated text whatever the interface language; only the window gets
    // the translation.
    log_.add(QStringLiteral("MODEM: ") + text);
    if (view_) view_->addLine(translated(kTextContext, text));
}

void ModemDialogue::line(const QString& text, const QString& argument)
{
    log_.add(QStringLiteral("MODEM: ") + text.arg(argument));
    // The argument goes in after the translation, because the lookup needs the text with its "%1"
    // still in place.
    if (view_) view_->addLine(translated(kTextContext, text).arg(argument));
}

void ModemDialogue::setCallState(CallState state)
{
    callState_ = state;
}

void ModemDialogue::setCaption(const QString& text)
{
    if (view_) view_->setCaption(translated(kTextContext, text));
}

void ModemDialogue::setClose(const QString& caption)
{
    if (view_) view_->setCloseCaption(translated(kTextContext, caption));
}

void ModemDialogue::showButton(ModemCallView::Button button, bool visible)
{
    if (view_) view_->setButtonVisible(button, visible);
}

void ModemDialogue::logout()
{
    if (hooks_.logout) hooks_.logout();
}

ModemCallSettings ModemDialogue::callSettings() const
{
    return hooks_.settings ? hooks_.settings() : ModemCallSettings{};
}

void ModemDialogue::command(const QString& text, int timeoutMs)
{
    // The write starts the timer with this interval; the answer (or the dispatcher) stops it.
    session_.setResponseTimer(timeoutMs, false, timeoutMs);
    // A modem runs an AT command only when the carriage return arrives, so it is added here and
    // callers pass the bare command.
    const QByteArray bytes = (text + QLatin1Char('\r')).toLatin1();
    session_.sendMessage(LinkMessage::fromBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}));
}

bool ModemDialogue::ready() const
{
    // Both parts are needed: with the link in another state this is false even if the phase still
    // reads Ready.
    return session_.linkState() == LinkState::Modem && session_.modemPhase() == ModemPhase::Ready;
}

bool ModemDialogue::externalPanelModem() const
{
    return session_.modem().externalPanelModem();
}

QString ModemDialogue::dialString(const QString& number)
{
    // Digits, commas and "W" pass through, "D", "E" and "F" are translated, and everything else is
    // dropped: "9D0-22E7F" becomes "9W022,7,,,". In a dial command "W" waits for a dial tone and a
    // comma is a pause.
    QString out;
    for (const QChar c : number) {
        if (c.isDigit() || c == u',' || c == u'W')
            out += c;
        else if (c == u'D')
            out += u'W';
        else if (c == u'E')
            out += u',';
        else if (c == u'F')
            out += QStringLiteral(",,,");
    }
    return out;
}

QString ModemDialogue::connectedCaption(std::int64_t elapsedMs)
{
    // A clock that went backwards shows as zero. 3725000 ms gives 3725 s and so "1:02:05"; the
    // hours are neither padded nor wrapped.
    const std::int64_t seconds = std::max<std::int64_t>(0, elapsedMs / 1000);
    return tr("Połączenie: %1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void ModemDialogue::cancelTimers()
{
    // An identifier of 0 stands for no pending timer, and onTimeout() relies on that for the
    // second command. Work queued behind a hang-up is discarded here without being run.
    timers_.cancel(hangUpTimer_);
    timers_.cancel(secondCommandTimer_);
    hangUpTimer_ = 0;
    secondCommandTimer_ = 0;
    hangUpStep_ = 0;
    afterHangUp_.clear();
    second_.stop();
}

// ---------------------------------------------------------------------------------------------
// Hang-up: the escape sequence and "ATH", then DTR down and "ATH" again. Each wait is a turn of
// the clock; the line is held so nothing else reaches the modem in between.

void ModemDialogue::hangUp(std::function<void()> then)
{
    // A request made during a running hang-up joins it: its work is queued and no second sequence
    // starts.
    if (then) afterHangUp_.push_back(std::move(then));
    if (hangUpStep_ != 0) return;
    // With the port closed there is no modem to address, so the queued work runs at once, before
    // hangUp() returns.
    if (!session_.modemPort().open) {
        finishHangUp();
        return;
    }
    session_.holdLine(true);
    hangUpStep(1);
}

// Each step waits its delay, writes its text and schedules the next. Steps 1 to 3 are a pause,
// "+++", a pause, "ATH" and a last wait; the silence around "+++" is what makes a modem take it as
// an escape and not as data. Steps 4 and 5 repeat "ATH" after DTR has dropped, for a modem that
// missed the escape. Step 6 lies past the table and ends the sequence.
void ModemDialogue::hangUpStep(int step)
{
    using namespace std::string_view_literals;
    struct Step
    {
        int delayMs;
        std::string_view write; // written when the wait is over
    };
    // The first half ends after step 3, the second after step 5.
    static constexpr std::array<Step, 5> kSteps = {{
        {kHangUpGuardMs, "+++"sv},
        {kHangUpEscapeMs, "ATH\r"sv},
        {kHangUpGuardMs, {}},
        {kHangUpDtrMs, "ATH\r"sv},
        {kHangUpGuardMs, {}},
    }};
    // A value other than 0 marks the hang-up as running; hangUp(), onInitStep(), onTimeout() and
    // onSecond() test it.
    hangUpStep_ = step;
    if (step == 4) {
        session_.modemBuffer().clear();
        session_.setLineDtr(false);
    }
    if (step > static_cast<int>(kSteps.size())) {
        session_.setLineDtr(true);
        // Input still on the line and in the buffer is thrown away, so a late answer to "ATH" is
        // not taken for the answer to the next command. This comes before finishHangUp(), whose
        // callbacks may already send that command.
        session_.purgeLineInput();
        session_.modemBuffer().clear();
        finishHangUp();
        return;
    }
    const Step& s = kSteps[static_cast<std::size_t>(step - 1)];
    hangUpTimer_ = timers_.schedule(s.delayMs, [this, s, step] {
        hangUpTimer_ = 0;
        if (!s.write.empty())
            session_.writeLine({reinterpret_cast<const std::uint8_t*>(s.write.data()), s.write.size()});
        hangUpStep(step + 1);
    });
}

void ModemDialogue::finishHangUp()
{
    // The step is cleared and the line released before any callback runs, so a callback can send
    // commands or start a new hang-up.
    hangUpStep_ = 0;
    session_.holdLine(false);
    // What was asked for during the hang-up runs now, in order; it may start another hang-up.
    std::vector<std::function<void()>> then;
    // The queue is moved to a local list because a callback may add to afterHangUp_ while this
    // loop is running.
    then.swap(afterHangUp_);
    for (auto& fn : then) {
        // If the first of three callbacks starts another hang-up, the other two go back into the
        // queue. They then run after that sequence, behind the work the new request brought along.
        if (hangUpStep_ != 0) {
            afterHangUp_.push_back(std::move(fn));
            continue;
        }
        fn();
    }
}

void ModemDialogue::giveUpLine()
{
    // Another link takes the port at once: no escape sequence can run any more. Dropping DTR
    // ends the call on any modem set up with "&D2"; the port is the next link's now.
    cancelTimers();
    session_.holdLine(false);
    session_.setLineDtr(false);
    session_.setModemPhase(ModemPhase::None);
    lineGivenUp_ = true;
    // With a view, closing the window leads to windowClosed() by way of the window; without one it
    // has to be called directly.
    if (!windowOpen_) return;
    if (view_)
        view_->closeWindow();
    else
        windowClosed();
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void ModemDialogue::begin(const PortSettingsRecord& modemPort, bool testMode)
{
    // Stops whatever an earlier run left scheduled, so that an old hang-up step cannot write into
    // the new initialisation.
    cancelTimers();
    record_ = modemPort;
    modem_ = ModemSettings::fromRecord(modemPort);
    testMode_ = testMode;
    initialisedOk_ = false;
    lineGivenUp_ = false;
    windowOpen_ = true;
    step_ = 0;
    startSends_ = 0;
    callState_ = CallState::Initialising;
    session_.useModemLink();
    session_.modemBuffer().clear();
    session_.modem().clearSilence();
    session_.setLinkState(LinkState::Modem);
    session_.setModemPhase(ModemPhase::Init);
    if (view_) {
        view_->showWindow();
        view_->clearList();
        for (const auto b :
             {ModemCallView::Button::Connect, ModemCallView::Button::Answer, ModemCallView::Button::Suspend,
              ModemCallView::Button::Minimize, ModemCallView::Button::Ok})
            view_->setButtonVisible(b, false);
        view_->setCaption(tr("Inicjowanie modemu"));
        view_->setLabel(tr("MODEM: %1 na %2").arg(modem_.modelName, record_.portName));
    }
    setClose(kCloseCaption);
    // The reset command is listed now but sent only in step 2, after the initial quiet period and
    // a hang-up.
    line(modem_.resetCommand);
    // These polls drive step 0: onTimeout() counts them and calls runStep1() once the silence
    // count exceeds kSilenceLimit.
    session_.setResponseTimer(kInitPollMs, true, kInitPollMs);
    second_.start();
}

void ModemDialogue::runStep1()
{
    step_ = 1;
    session_.setResponseTimer(kCommandMs, false, kCommandMs);
    // The hang-up comes first because a modem still in a call would pass the reset command on as
    // data. step_ becomes 2 before the command goes out, so that onInitStep() accepts the answer
    // to it.
    hangUp([this] {
        step_ = 2;
        command(modem_.resetCommand, kCommandMs);
    });
}

void ModemDialogue::onInitStep()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    // The hang-up empties the buffer after each half; the modem's "OK" to its "ATH" is no answer
    // to a step.
    if (hangUpStep_ != 0 || step_ < 2) {
        // Whatever arrives before step 1 is dropped and the response timer started again.
        if (step_ == 0) {
            buffer.clear();
            session_.startResponseTimer();
        }
        return;
    }
    // The last letter is left out of the comparison, so an error is recognised even before the
    // whole word has arrived.
    if (buffer.contains("\r\nERRO")) {
        buffer.clear();
        session_.setModemPhase(ModemPhase::None);
        line(QStringLiteral("ERROR"));
        initFailed(QStringLiteral(QT_TR_NOOP("*** BŁĘDNE POLECENIE ***")));
        return;
    }
    // The answer sought is exactly six bytes long. Searching for it anywhere in the buffer also
    // accepts an answer that follows the modem's echo of the command.
    if (buffer.count() < 6 || !buffer.contains("\r\nOK\r\n")) {
        // Half an answer: its rest has the command's time still to come.
        session_.startResponseTimer();
        return;
    }
    buffer.clear();
    // step_ names the command just answered: 2 the reset, 3 the dial tone and speaker command, 4
    // and 5 the two initialisation texts. The "OK" to step 5 falls to the default branch and
    // completes the initialisation.
    switch (step_) {
    case 2: {
        line(QStringLiteral("OK"));
        // For a line that is not ISDN, with dial tone check on, speaker 1 and volume 2, the
        // command is "ATX4M1L2". X4 lets the modem report a missing dial tone, X0 does not.
        QString text = modem_.isdn            ? QStringLiteral("ATH")
                       : modem_.checkDialTone ? QStringLiteral("ATX4")
                                              : QStringLiteral("ATX0");
        text += QStringLiteral("M") + QString::number(modem_.speaker) + QStringLiteral("L") +
                QString::number(modem_.volume);
        step_ = 3;
        // A modem may need a moment after its reset before it takes a command. While this timer is
        // pending onTimeout() returns at once, so the delay is not counted as silence.
        secondCommandTimer_ = timers_.schedule(kSecondCommandDelayMs, [this, text] {
            secondCommandTimer_ = 0;
            command(text, kCommandMs);
        });
        break;
    }
    case 3:
        step_ = 4;
        // An empty text still sends a bare "AT", which a modem answers with "OK", so the chain
        // goes on.
        command(QStringLiteral("AT") + modem_.init1, kCommandMs);
        break;
    case 4:
        step_ = 5;
        command(QStringLiteral("AT") + modem_.init2, kCommandMs);
        break;
    default:
        initialised();
        break;
    }
}

void ModemDialogue::initialised()
{
    session_.modem().clearSilence();
    session_.stopResponseTimer();
    initialisedOk_ = true;
    line(QStringLiteral(QT_TR_NOOP("*** MODEM ZAINICJOWANY ***")));
    setCaption(kReadyCaption);
    session_.setModemPhase(ModemPhase::Ready);
    callState_ = CallState::Idle;
    // Test mode ends here with just the OK button; no call can be started from it.
    if (testMode_) {
        showButton(ModemCallView::Button::Ok, true);
        return;
    }
    showButton(ModemCallView::Button::Minimize, true);
    showButton(ModemCallView::Button::Connect, true);
}

void ModemDialogue::initFailed(const QString& text)
{
    // The phase is left alone here. Both callers set it to None beforehand, so a later time-out
    // does no more than stop the timer.
    session_.stopResponseTimer();
    line(text);
    setClose(kCloseCaption);
    if (testMode_) showButton(ModemCallView::Button::Ok, true);
}

// ---------------------------------------------------------------------------------------------
// Time-outs

void ModemDialogue::onTimeout()
{
    // A hang-up and the delay before the second command run on timers of their own, so a response
    // time-out in the meantime says nothing about the modem.
    if (hangUpStep_ != 0 || secondCommandTimer_ != 0) return;
    ModemTransport& modem = session_.modem();
    switch (session_.modemPhase()) {
    case ModemPhase::None:
        session_.stopResponseTimer();
        return;
    case ModemPhase::Init:
        modem.countSilence();
        // Silence is expected in step 0 and merely starts step 1. From step 2 on, a single
        // unanswered command ends the initialisation and closes the port.
        if (step_ == 0) {
            if (modem.silence() > kSilenceLimit) runStep1();
            return;
        }
        session_.setModemPhase(ModemPhase::None);
        initFailed(QStringLiteral(QT_TR_NOOP("*** MODEM NIE ODPOWIADA ***")));
        session_.closeModemPort();
        return;
    case ModemPhase::Hangup:
        // The panel has not confirmed the stop yet.
        sendDialogueFrame("SP");
        return;
    case ModemPhase::Ready:
        break;
    }
    modem.countSilence();
    // This stands before the silence limit because the start request is repeated on each time-out,
    // not only after a long silence.
    if (callState_ == CallState::Greeted) {
        startRequestRetry();
        return;
    }
    if (modem.silence() <= kSilenceLimit) return;
    switch (callState_) {
    case CallState::Idle:
        session_.stopResponseTimer();
        modem.clearSilence();
        return;
    // The ringing stopped without the call being answered, so there is nothing to hang up. The
    // dialogue goes straight back to waiting and the window to the tray.
    case CallState::Ringing:
        modem.clearSilence();
        session_.stopResponseTimer();
        session_.modemBuffer().clear();
        callState_ = CallState::Idle;
        if (view_) view_->clearList();
        showButton(ModemCallView::Button::Answer, false);
        showButton(ModemCallView::Button::Connect, true);
        if (view_) view_->hideToTray();
        return;
    case CallState::ModemConnected:
        disconnect(QStringLiteral(QT_TR_NOOP("BRAK ZGŁOSZENIA CENTRALI")));
        return;
    case CallState::Dialling:
        disconnect(QStringLiteral(QT_TR_NOOP("BRAK SYGNAŁÓW CENTRALI")));
        return;
    default:
        // Covers the remaining states, among them an established connection that fell silent.
        // logout() runs before the hang-up here, whereas disconnect() calls it afterwards.
        modem.clearSilence();
        session_.stopResponseTimer();
        logout();
        line(QStringLiteral(QT_TR_NOOP("Brak sygnałów centrali")));
        backToWaiting([this] {
            line(kDisconnected);
            setCaption(kReadyCaption);
            if (view_) view_->hideReadProgress();
        });
        return;
    }
}

void ModemDialogue::startRequestRetry()
{
    // With a limit of 3 and a count of 0, three time-outs each send the request and the fourth
    // gives up.
    if (startSends_ < kStartRequestSends) {
        sendDialogueFrame("ST");
        ++startSends_;
        return;
    }
    disconnect(QStringLiteral(QT_TR_NOOP("BRAK ODPOWIEDZI CENTRALI")));
}

void ModemDialogue::disconnect(const QString& reason)
{
    // An empty reason adds no line; the closing line follows in any case once the hang-up is over.
    if (!reason.isEmpty()) line(reason);
    session_.stopResponseTimer();
    backToWaiting([this] {
        line(kDisconnected);
        logout();
        setCaption(kReadyCaption);
    });
}

void ModemDialogue::backToWaiting(std::function<void()> afterHangUp)
{
    // The states change at once, so events that arrive during the hang-up already find the
    // dialogue waiting. The buttons follow only when the line is free, which keeps Connect from
    // being offered too early.
    callState_ = CallState::Idle;
    session_.setLinkState(LinkState::Modem);
    session_.setModemPhase(ModemPhase::Ready);
    hangUp([this, after = std::move(afterHangUp)] {
        if (after) after();
        session_.stopResponseTimer();
        session_.modem().clearSilence();
        showButton(ModemCallView::Button::Answer, false);
        showButton(ModemCallView::Button::Suspend, false);
        showButton(ModemCallView::Button::Connect, !testMode_);
    });
}

void ModemDialogue::onSecond()
{
    // The link state differs from Modem once the connection is in use by the session, and from
    // then on the caption shows the time since connectedAtMs_.
    if (callState_ == CallState::Connected && session_.linkState() != LinkState::Modem) {
        if (view_) view_->setCaption(connectedCaption(timers_.nowMs() - connectedAtMs_));
        return;
    }
    if (callState_ != CallState::Pause) return;
    --pauseLeft_;
    if (view_) view_->replaceLastLine(tr("Pauza: %1 sek.").arg(pauseLeft_));
    // A pause that runs out during a hang-up is tested again each second until the line is free,
    // hence "below 1" and not "equal to 0".
    if (pauseLeft_ < 1 && hangUpStep_ == 0) {
        // The state leaves Pause before dial() is called, so the countdown branch is not entered
        // again for the same pause.
        callState_ = CallState::Redialling;
        dial();
    }
}

} // namespace tolvex
