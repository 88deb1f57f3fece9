/*
 * Drives a password window through one session: opening chooses a mode, edits filter the code, and
 * OK either closes the window at once or sends the code to the panel through the host. The answer
 * comes back later as a record, which starts a timed greeting, or as a refusal, which counts an
 * attempt and locks the field for a while. Every ending runs through close, which puts the display
 * state back before it tells the window and the host.
 */
#include "OperatorLogin.h"
#include "CommonTexts.h"

namespace tolvex {

const QString OperatorLogin::kOkCaption = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "OK"));
const QString OperatorLogin::kCloseCaption =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "Zamknij"));

namespace {

const QString kCodeLabel = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "Wpisz hasło: "));
const QString kKonfigoLabel =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "Wpisz hasło Konfigo:"));
const QString kWelcome = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "Witam:"));
const QString kIdentified = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorLogin", "Użytkownik:"));

} // namespace

OperatorLogin::OperatorLogin(TimerService& timers, LoginHost& host, QObject* parent)
    : QObject(parent), host_(host), lockTimer_(timers, kLockStepMs, [this] { lockStep(); }),
      closeTimer_(timers, kLoginCloseMs, [this] { close(true); }), okCaption_(kOkCaption)
{
    // One shot, since a greeting ends once; close stops the timer when OK or Escape comes first.
    closeTimer_.setSingleShot(true);
}

OperatorLogin::~OperatorLogin() = default;

// ---- Opening ----

void OperatorLogin::open(Mode mode)
{
    mode_ = mode;
    shown_ = true;
    attempts_ = 0;
    accepted_ = false;
    code_.clear();
    typedCode_.clear();
    answerGuard_ = false;
    Q_EMIT changed();
}

void OperatorLogin::openForLogin(const std::optional<QString>& pendingPassword)
{
    open(Mode::Login);
    if (pendingPassword) {
        // Takes the same way as typing, so a pending password with fewer than four digits counts
        // as a failed attempt.
        editCode(*pendingPassword);
        pressOk();
    }
}

void OperatorLogin::openForIdentification()
{
    // Emptied first, so that after a cancelled window valid is false and an earlier answer is not
    // taken for this one.
    identified_ = {};
    open(loggedInUser_ < 0 ? Mode::Login : Mode::Identification);
}

void OperatorLogin::openForCommand(const QString& title, bool konfigo, bool showRemember)
{
    // Set before open, because open ends with changed and the getters must show the new title by
    // then. close clears all three again.
    title_ = title;
    konfigo_ = konfigo;
    showRemember_ = showRemember;
    open(Mode::Command);
}

// ---- The operator ----

void OperatorLogin::editCode(const QString& text)
{
    QString digits;
    for (QChar ch : text)
        if (acceptsCharacter(ch) && digits.size() < kMaxCodeLength) digits += ch;
    // An edit that leaves the same digits, such as a letter typed into 1234, neither arms the
    // guard nor signals.
    if (digits == code_) return;
    code_ = digits;
    // A code edited after OK was pressed makes a late answer to the earlier code meaningless.
    answerGuard_ = true;
    Q_EMIT changed();
}

void OperatorLogin::pressOk()
{
    if (!shown_ || !okEnabled_) return;
    if (mode_ == Mode::Command) {
        // Copied before close wipes code_; takeTypedCode hands it out afterwards.
        typedCode_ = code_;
        if (code_.size() < kMinCodeLength)
            failedAttempt();
        else
            close(true);
        return;
    }
    fieldEnabled_ = false;
    if (host_.offline()) {
        close(true);
        return;
    }
    // The caption doubles as state: during a greeting it is kCloseCaption, and OK then closes
    // without waiting for the timer. The comparison needs the untranslated texts.
    if (okCaption_ != kOkCaption) {
        close(true);
        return;
    }
    if (code_.size() < kMinCodeLength) {
        failedAttempt();
        return;
    }
    typedCode_ = code_;
    answerGuard_ = false;
    host_.requestOwnRecord(typedCode_);
    Q_EMIT changed();
}

void OperatorLogin::escape()
{
    typedCode_.clear();
    close(false);
}

void OperatorLogin::dismiss()
{
    dismissing_ = true;
    escape();
    dismissing_ = false;
}

// ---- The panel ----

void OperatorLogin::onOwnRecord(const LoginUser& user)
{
    if (!shown_ || !greeting_.isEmpty()) return;
    if (loggedInUser_ < 0) {
        // Once this is set, the close that ends the greeting finds an operator and does not report
        // closedWithoutOperator.
        loggedInUser_ = user.number;
        host_.operatorLoggedIn(user, typedCode_);
        greet(kWelcome, user.name, kLoginCloseMs);
        if (host_.ipLink()) host_.sendRelayText(QStringLiteral("User: ") + user.name.left(kRelayNameWidth));
        return;
    }
    if (answerGuard_) return;
    identified_ = user;
    identified_.valid = true;
    greet(kIdentified, user.name, kIdentificationCloseMs);
}

void OperatorLogin::onCodeRefused(bool serviceAccessBlocked)
{
    remember_ = false;
    if (shown_) {
        code_.clear();
        failedAttempt();
    }
    if (serviceAccessBlocked) {
        host_.showError(tr("Dostęp serwisu został zablokowany."));
        host_.dropLink();
    }
}

void OperatorLogin::greet(const QString& greeting, const QString& name, int closeMs)
{
    greeting_ = greeting;
    greetedName_ = name;
    okCaption_ = kCloseCaption;
    fieldEnabled_ = true;
    okEnabled_ = true;
    closeTimer_.setInterval(closeMs);
    closeTimer_.start();
    Q_EMIT changed();
}

void OperatorLogin::failedAttempt()
{
    host_.beep();
    // The first three failures lock the field, the fourth closes the window.
    if (++attempts_ >= kMaxAttempts) {
        close(false);
        return;
    }
    // The refill keeps a guessing operator to about one code a second.
    code_.clear();
    fieldEnabled_ = false;
    okEnabled_ = false;
    busy_ = true;
    // Climbs from 0 to 100 in steps of 10 ms, about one second, until lockStep enables the field
    // again.
    progress_ = 0;
    lockTimer_.start();
    Q_EMIT changed();
}

void OperatorLogin::lockStep()
{
    if (++progress_ < kLockScale) {
        Q_EMIT changed();
        return;
    }
    lockTimer_.stop();
    fieldEnabled_ = true;
    okEnabled_ = true;
    busy_ = false;
    host_.setNoAnswerTicks(kNoAnswerTicksAfterLock);
    Q_EMIT changed();
    Q_EMIT focusCode();
}

void OperatorLogin::close(bool accepted)
{
    // Makes a second call harmless, so the host hears of each closing once.
    if (!shown_) return;
    lockTimer_.stop();
    closeTimer_.stop();
    // The state is reset before the signals go out: a slot that calls back finds the window
    // closed, and mode() already reads Login. typedCode_ and accepted_ stay for the caller.
    shown_ = false;
    accepted_ = accepted;
    mode_ = Mode::Login;
    title_.clear();
    konfigo_ = false;
    showRemember_ = false;
    code_.clear();
    greeting_.clear();
    greetedName_.clear();
    okCaption_ = kOkCaption;
    fieldEnabled_ = true;
    okEnabled_ = true;
    busy_ = false;
    progress_ = kLockScale;
    Q_EMIT changed();
    Q_EMIT closeRequested(accepted);
    // dismiss holds dismissing_ true around escape, which keeps a closing by the program from
    // being reported as a login given up.
    if (loggedInUser_ < 0 && !host_.offline() && !dismissing_) host_.closedWithoutOperator();
}

// ---- For the window ----

QString OperatorLogin::labelText() const
{
    return translated("tolvex::OperatorLogin", !greeting_.isEmpty() ? greeting_
                                               : konfigo_           ? kKonfigoLabel
                                                                    : kCodeLabel);
}

QString OperatorLogin::takeTypedCode()
{
    QString code = typedCode_;
    typedCode_.clear();
    return code;
}

QString OperatorLogin::caption(bool ipLink, bool modemLink, const QString& keypadPortName) const
{
    if (!title_.isEmpty()) {
        QString t = title_;
        if (t.startsWith(u'&')) t[0] = u' ';
        return t;
    }
    if (host_.offline()) return offlineTitle();
    const QString head = tr("Tolvex na ");
    if (ipLink) return head + QStringLiteral(" IP");
    if (modemLink) return head + QStringLiteral(" MODEM");
    return head + QStringLiteral(" ") + keypadPortName.toUpper();
}

QString OperatorLogin::systemLabel(const QString& systemName)
{
    return tr("System") + QLatin1Char(':') + QLatin1Char(' ') + QLatin1Char('"') + systemName +
           QLatin1Char('"');
}

} // namespace tolvex
