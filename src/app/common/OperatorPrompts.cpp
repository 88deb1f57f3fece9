#include "OperatorPrompts.h"

#include "OperatorLogin.h"
#include "TimerService.h"
#include "Translation.h"

#include <QEventLoop>

namespace tolvex {

OperatorPrompts::OperatorPrompts(OperatorLogin& login, TimerService& timers, QObject* parent)
    : QObject(parent), login_(login), timers_(timers)
{
}

bool OperatorPrompts::panelAvailable()
{
    if (!link_.panelReachable || link_.panelReachable()) return true;
    if (link_.error) link_.error(translated("tolvex::OperatorPrompts", kNoLinkText));
    return false;
}

bool OperatorPrompts::openAndWait(const std::function<void()>& open, bool watchAnswer)
{
    // One question at a time: a second one while the window is open would take its answer.
    if (waiting_ || login_.shown()) return false;
    waiting_ = true;
    QEventLoop loop;
    bool accepted = false;
    bool unanswered = false;
    const auto c = connect(&login_, &OperatorLogin::closeRequested, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    // Once OK has sent the code the field is greyed until the panel answers; a panel that never
    // does (the link went down meanwhile) must not hold the operator there.
    Timer answerWait(timers_, kAnswerTimeoutMs, [&] {
        unanswered = true;
        login_.escape();
    });
    answerWait.setSingleShot(true);
    const auto watch = connect(&login_, &OperatorLogin::changed, &loop, [&] {
        if (!watchAnswer) return;
        const bool waitingForAnswer =
            login_.shown() && !login_.fieldEnabled() && !login_.busy() && login_.masked();
        if (waitingForAnswer) {
            if (!answerWait.isActive()) answerWait.start();
        } else {
            answerWait.stop();
        }
    });
    open();
    if (login_.shown()) loop.exec();
    disconnect(c);
    disconnect(watch);
    waiting_ = false;
    if (unanswered && link_.error) link_.error(translated("tolvex::OperatorPrompts", kNoAnswerText));
    return accepted && !unanswered;
}

std::optional<QString> OperatorPrompts::askCode(const QString& title, bool showRemember)
{
    // The code is for an operation the panel carries out: without it there is nothing to ask.
    if (!panelAvailable()) return std::nullopt;
    const bool accepted = openAndWait([&] { login_.openForCommand(title, false, showRemember); }, false);
    const QString code = login_.takeTypedCode();
    if (!accepted || code.isEmpty()) return std::nullopt;
    return code;
}

std::optional<QString> OperatorPrompts::askKonfigoPassword(const QString& title)
{
    const bool accepted = openAndWait([&] { login_.openForCommand(title, true); }, false);
    const QString code = login_.takeTypedCode();
    if (!accepted || code.isEmpty()) return std::nullopt;
    return code;
}

std::optional<int> OperatorPrompts::identify()
{
    // Working without a connection the code is taken without the panel.
    const bool offline = link_.offline && link_.offline();
    if (!offline && !panelAvailable()) return std::nullopt;
    if (!openAndWait([this] { login_.openForIdentification(); }, !offline)) return std::nullopt;
    const LoginUser& user = login_.identifiedUser();
    if (!user.valid) return std::nullopt;
    return user.number;
}

} // namespace tolvex
