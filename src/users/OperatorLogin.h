#pragma once

#include "LoginHost.h"
#include "TimerService.h"
#include "Translation.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tolvex {

// The password window's logic without its widgets (PasswordWindow only binds to it): the operator
// types the code of a panel user, the panel says whose it is, and that user logs in; the same
// window identifies the operator again, or collects a code for one operation. The code lives only
// here, in memory, for as long as the caller needs it; nothing of it is written anywhere.
class OperatorLogin : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Login,          // nobody logged in
        Identification, // an operator is logged in, the window was opened without command mode
        Command,        // a code for one operation
    };

    static constexpr int kMaxCodeLength = 16;
    static constexpr int kMinCodeLength = 4;
    static constexpr int kMaxAttempts = 4;
    static constexpr int kLockStepMs = 10;
    static constexpr int kLockScale = 100;
    static constexpr int kNoAnswerTicksAfterLock = 100;
    static constexpr int kLoginCloseMs = 1000;
    static constexpr int kIdentificationCloseMs = 100;
    static constexpr int kHelpTopic = 300;
    static constexpr int kRelayNameWidth = 22;

    // As written; the window shows them through okCaption().
    static const QString kOkCaption;
    static const QString kCloseCaption;

    OperatorLogin(TimerService& timers, LoginHost& host, QObject* parent = nullptr);
    ~OperatorLogin() override;

    // ---- Opening ----
    // Login when a link is up and nobody is logged in; a pending command-line password is filled
    // in and submitted at once.
    void openForLogin(const std::optional<QString>& pendingPassword = std::nullopt);
    // Identification of the operator again; afterwards the caller reads identifiedUser().
    void openForIdentification();
    // A code for one operation: the window closes with OK and the typed code, or is cancelled.
    // `konfigo` is the programming software's variant; `showRemember` adds "zapamiętaj hasło".
    void openForCommand(const QString& title, bool konfigo = false, bool showRemember = false);

    // ---- The operator ----
    // Whether a typed character goes into the code field: digits only.
    static bool acceptsCharacter(QChar ch) { return ch >= u'0' && ch <= u'9'; }
    // The field's text after an edit: anything but digits is dropped and the text is cut to 16.
    // A change arms the answer guard.
    void editCode(const QString& text);
    void pressOk();
    // Escape in the code field: the typed code is forgotten and the window closes. With nobody
    // logged in the operator has given up logging in (the host hears closedWithoutOperator).
    void escape();
    // The program closes the window itself (another connection is chosen, the link is dropped):
    // like Escape, but nobody gave up logging in.
    void dismiss();
    void setRemember(bool on) { remember_ = on; }

    // ---- The panel ----
    // The panel's answer to the own-record request.
    void onOwnRecord(const LoginUser& user);
    // The panel refused the code; serviceAccessBlocked when the refused user is the service user
    // and the panel reports its access blocked.
    void onCodeRefused(bool serviceAccessBlocked = false);

    // ---- Session ----
    // Nobody is logged in any more (start, "Zaloguj ponownie", every connect).
    void resetLogin() { loggedInUser_ = -1; }
    int loggedInUser() const { return loggedInUser_; }
    const LoginUser& identifiedUser() const { return identified_; }

    // ---- For the window ----
    bool shown() const { return shown_; }
    Mode mode() const { return mode_; }
    bool konfigo() const { return konfigo_; }
    bool showRemember() const { return showRemember_; }
    bool remember() const { return remember_; }
    QString title() const { return title_; }
    // The label above the field: "Wpisz hasło: ", "Wpisz hasło Konfigo:", "Witam:", "Użytkownik:".
    QString labelText() const;
    // The field's text: the code (shown masked) or the greeted user's name.
    QString fieldText() const { return greeting_.isEmpty() ? code_ : greetedName_; }
    bool masked() const { return greeting_.isEmpty(); }
    bool readOnly() const { return !greeting_.isEmpty(); }
    bool fieldEnabled() const { return fieldEnabled_; }
    bool okEnabled() const { return okEnabled_; }
    bool busy() const { return busy_; }
    QString okCaption() const { return translated("tolvex::OperatorLogin", okCaption_); }
    int progress() const { return progress_; }
    int attempts() const { return attempts_; }
    int helpTopic() const { return konfigo_ ? 0 : kHelpTopic; }
    // The code typed when OK was pressed; the caller of a command takes it (and it is forgotten).
    QString takeTypedCode();
    bool accepted() const { return accepted_; }

    // The window's caption for the link in use, or the command's title (a leading "&" shown as a
    // blank).
    QString caption(bool ipLink, bool modemLink, const QString& keypadPortName) const;
    // The label naming the system while no system is open.
    static QString systemLabel(const QString& systemName);

Q_SIGNALS:
    void changed();
    // The window is to close (accepted: OK).
    void closeRequested(bool accepted);
    // The code field is to get the focus again.
    void focusCode();

private:
    void open(Mode mode);
    void failedAttempt();
    void lockStep();
    void greet(const QString& greeting, const QString& name, int closeMs);
    void close(bool accepted);

    LoginHost& host_;
    Timer lockTimer_;
    Timer closeTimer_;

    Mode mode_ = Mode::Login;
    bool shown_ = false;
    bool konfigo_ = false;
    bool showRemember_ = false;
    bool remember_ = false;
    QString title_;
    QString code_;
    QString typedCode_;
    QString greeting_;
    QString greetedName_;
    QString okCaption_;
    bool answerGuard_ = false;
    bool fieldEnabled_ = true;
    bool okEnabled_ = true;
    bool busy_ = false;
    bool accepted_ = false;
    int progress_ = kLockScale;
    int attempts_ = 0;
    int loggedInUser_ = -1;
    bool dismissing_ = false;
    LoginUser identified_;
};

} // namespace tolvex
