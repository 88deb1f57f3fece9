#pragma once

#include "ModemCallView.h"
#include "ModemSettings.h"
#include "PortSettingsRecord.h"
#include "TimerService.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tolvex {

class DiagnosticsLog;
class LinkSession;

// The state of a modem call. The values are the ones the diagnostics show.
enum class CallState : int
{
    Initialising = 0,   // the modem is being initialised
    Ringing = 1,        // an incoming call rings
    ModemConnected = 2, // the modems are connected, the panel's greeting is awaited
    Greeted = 3,        // the greeting was accepted, the start request went out
    Started = 4,        // the start was accepted
    Stopping = 5,       // the stop request went out
    Idle = 6,           // the modem is ready and waits
    Dialling = 7,       // dialling or answering
    Connected = 8,      // connected to the panel, the session runs
    DoubleCall = 9,     // the first call of a double call rings
    Pause = 10,         // the pause before calling again
    AwaitingOk = 11,    // a number dialled for a panel with a built-in modem, "OK" awaited
    Redialling = 12,    // calling again after the pause
};

// The warning text shown when "Połącz" cannot dial in the given state.
QString callStateText(CallState state);
// "Modem nie gotowy." outside the modem dialogue's ready phase, else callStateText.
QString callStateText(CallState state, bool ready);

// The open system's settings the call needs. Read when they are needed (each dial, greeting,
// start request), so a change made in the systems dialog counts from the next call on.
struct ModemCallSettings
{
    QString telephoneNumber;
    QString computerIdentifier; // 10 hexadecimal digits: the workstation
    QString panelIdentifier;    // 10 hexadecimal digits: the panel the greeting must come from
    bool externalModem = false; // "Modem zewn.": the panel answers through an external modem
    bool doubleCall = false;    // "Podwójne wyw."
    int doubleCallRings = 1;    // 1 to 9
};

// The modem's side of the modem link: initialisation with AT commands, dialling (with the
// double call and the redial), answering the panel's calls, the greeting with the panel's
// identifier, the start request and the panel's answers, suspending and stopping, and the
// time-outs of each stage. It owns the session's modem-dialogue hooks (initStep, modemReceive,
// carrierLost, hangUp) and its repeat handler of LinkState Modem (the dialogue's time-out);
// the frame handlers of a running connection are set by whoever assembles the session.
//
// The window (ModemCallView) only shows; every text and button comes from here. Nothing here
// blocks: the hang-up's waits (about 1.7 s) and the pause before the second initialisation
// command are continuations on the timer service, in the same order and with the same delays,
// and nothing else is written to the modem meanwhile (commands asked for during a hang-up go
// out after it, in order).
//
// Construction: the session (whose modem port the connect action opened), the timer service
// of the session, the diagnostics log, and what the program provides (Hooks).
class ModemDialogue : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The open system's settings, read at each use.
        std::function<ModemCallSettings()> settings;
        // The operator is logged out (a call ended or was refused).
        std::function<void()> logout;
        // A read under way is aborted ("Przerwij") before the stop request goes out.
        std::function<void()> abortReading;
    };

    // Response times of the dialogue's stages.
    static constexpr int kInitPollMs = 100;
    static constexpr int kCommandMs = 6000;
    static constexpr int kSecondCommandDelayMs = 500;
    static constexpr int kDialMs = 250000;
    static constexpr int kRingMs = 7000;
    static constexpr int kAnswerMs = 30000;
    static constexpr int kStartRequestMs = 5000;
    static constexpr int kSessionMs = 2000; // set, not started, when the panel accepts
    static constexpr int kPauseSeconds = 8;
    static constexpr int kStartRequestSends = 4;
    static constexpr int kSilenceLimit = 5;
    // The hang-up: wait, "+++", wait, "ATH", wait, DTR down, wait, "ATH", wait, DTR up.
    static constexpr int kHangUpGuardMs = 200;
    static constexpr int kHangUpEscapeMs = 1000;
    static constexpr int kHangUpDtrMs = 100;

    ModemDialogue(LinkSession& session, TimerService& timers, DiagnosticsLog& log, Hooks hooks,
                  QObject* parent = nullptr);
    ~ModemDialogue() override;
    ModemDialogue(const ModemDialogue&) = delete;
    ModemDialogue& operator=(const ModemDialogue&) = delete;

    // The modem window; may be null (nothing is shown). Not owned.
    void setView(ModemCallView* view);

    // The port is open (LinkSession::openModemPort with the modem port record): the modem link
    // becomes the session's, the window shows and the initialisation starts. In test mode only
    // the initialisation runs and OK ends it (testFinished).
    void begin(const PortSettingsRecord& modemPort, bool testMode);

    // The window's operations (see ModemCallView).
    void dial();          // "Połącz"
    void answer();        // "Odbierz"
    void suspend();       // "Zawieś"
    void closeButton();   // "&Zamknij" / "Ro&złącz" / "&Przerwij" / "&Zakończ"
    void doubleCallKey(); // a key pressed while the double call's first call rings
    void testOk();        // OK in test mode
    void windowClosed();  // the window closed: the modem link ends

    // The hang-up: "+++", "ATH", DTR down, "ATH", DTR up, each after its wait on the clock.
    // `then` runs when it is over (at once when the port is closed). When another link takes
    // the port, the session's hang-up hook drops DTR at once instead and the window closes.
    void hangUp(std::function<void()> then = {});
    bool hangingUp() const { return hangUpStep_ != 0; }

    CallState callState() const { return callState_; }
    // LinkState Modem with ModemPhase Ready: "Połącz" may dial in CallState 6, 9 or 12.
    bool ready() const;
    bool testMode() const { return testMode_; }
    int initStep() const { return step_; }
    int startRequestSends() const { return startSends_; }
    // The panel answers through an external modem (set by dialling and by CONNECT).
    bool externalPanelModem() const;

    // The digits, "," and "W" of a telephone number as the modem dials them: "D" becomes "W",
    // "E" becomes ",", "F" becomes ",,,"; everything else is dropped.
    static QString dialString(const QString& number);
    // The connected caption, "Połączenie: " + h:mm:ss, in the program's language.
    static QString connectedCaption(std::int64_t elapsedMs);

Q_SIGNALS:
    // The panel accepted the start (LinkState 2): the connection driver's login follows.
    void connected();
    // The window closed and the modem link ended.
    void ended();
    // Test mode is over; `initialised`: the modem answered every initialisation command.
    void testFinished(bool initialised);

private:
    // Shown through setCaption and setClose, which translate them.
    static inline const QString kReadyCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "Modem gotowy"));
    static inline const QString kCloseCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ModemDialogue", "&Zamknij"));

    // ---- Initialisation ----
    void onInitStep();
    void runStep1();
    void initialised();
    void initFailed(const QString& line);
    // ---- The dialogue while ready ----
    void onModemReceive();
    bool takeRing();
    bool takeConnect();
    bool takeLineReport();
    bool takeCommandAnswer();
    bool takeGreeting();
    bool takePanelAnswer();
    void onTimeout();
    void onSecond();
    void startRequestRetry();
    void carrierLost();
    void lineReport(const QString& text, bool hangUpFirst);
    void answerCall();
    void dialSingle(const ModemCallSettings& settings);
    void dialDouble(const ModemCallSettings& settings);
    void sendDialogueFrame(std::string_view tag);
    void stopRequest(bool repeatUntilAnswered);
    // Hangs up, then back to waiting for a call: LinkState Modem, ModemPhase Ready, CallState
    // Idle; `afterHangUp` runs first once the line is down.
    void backToWaiting(std::function<void()> afterHangUp = {});
    // Hangs up, then "Rozłączono.", logout, caption "Modem gotowy", CallState Idle.
    void disconnect(const QString& reason);
    void giveUpLine();
    // ---- Helpers ----
    void command(const QString& text, int timeoutMs);
    // A line of the window and of the diagnostics log ("MODEM: " before it). The log keeps the
    // text as written; the window shows a text the dialogue marked (QT_TR_NOOP) in the program's
    // language, and the modem's own words (its commands, answers and reports) as they are.
    void line(const QString& text);
    // The same with `argument` in the text's %1 (the number dialled, the seconds left).
    void line(const QString& text, const QString& argument);
    void setCallState(CallState state);
    // The window's caption and its close button's caption: a marked text, shown translated.
    void setCaption(const QString& text);
    void setClose(const QString& caption);
    void showButton(ModemCallView::Button button, bool visible);
    void logout();
    ModemCallSettings callSettings() const;
    void hangUpStep(int step);
    void finishHangUp();
    void cancelTimers();

    LinkSession& session_;
    TimerService& timers_;
    DiagnosticsLog& log_;
    Hooks hooks_;
    ModemCallView* view_ = nullptr;
    PortSettingsRecord record_;
    ModemSettings modem_;
    CallState callState_ = CallState::Initialising;
    bool testMode_ = false;
    bool initialisedOk_ = false;
    bool windowOpen_ = false;
    bool lineGivenUp_ = false;
    int step_ = 0;
    int startSends_ = 0;
    int pauseLeft_ = 0;
    int ringsHeard_ = 0;
    std::int64_t connectedAtMs_ = 0;
    // The hang-up under way: its step (0: none), its timer and what runs when it is over.
    int hangUpStep_ = 0;
    TimerId hangUpTimer_ = 0;
    std::vector<std::function<void()>> afterHangUp_;
    TimerId secondCommandTimer_ = 0;
    Timer second_;
};

} // namespace tolvex
