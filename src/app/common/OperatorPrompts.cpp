#include "OperatorPrompts.h"

#include "OperatorLogin.h"

#include <QEventLoop>

namespace tolvex {

OperatorPrompts::OperatorPrompts(OperatorLogin& login, QObject* parent) : QObject(parent), login_(login) {}

bool OperatorPrompts::openAndWait(const std::function<void()>& open)
{
    // One question at a time: a second one while the window is open would take its answer.
    if (waiting_ || login_.shown()) return false;
    waiting_ = true;
    QEventLoop loop;
    bool accepted = false;
    const auto c = connect(&login_, &OperatorLogin::closeRequested, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    open();
    if (login_.shown()) loop.exec();
    disconnect(c);
    waiting_ = false;
    return accepted;
}

std::optional<QString> OperatorPrompts::askCode(const QString& title, bool showRemember)
{
    const bool accepted = openAndWait([&] { login_.openForCommand(title, false, showRemember); });
    const QString code = login_.takeTypedCode();
    if (!accepted || code.isEmpty()) return std::nullopt;
    return code;
}

std::optional<int> OperatorPrompts::identify()
{
    if (!openAndWait([this] { login_.openForIdentification(); })) return std::nullopt;
    const LoginUser& user = login_.identifiedUser();
    if (!user.valid) return std::nullopt;
    return user.number;
}

} // namespace tolvex
