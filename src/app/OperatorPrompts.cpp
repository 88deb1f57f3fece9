/*
 * Turns the login window's closing signal into a direct answer: a prompt opens the window and runs
 * a nested event loop until closeRequested arrives. Other events are still handled meanwhile, so
 * waiting_ and the window's shown() turn down a second prompt.
 */
#include "OperatorPrompts.h"

#include "OperatorLogin.h"

#include <QEventLoop>

namespace tolvex {

OperatorPrompts::OperatorPrompts(OperatorLogin& login, QObject* parent) : QObject(parent), login_(login) {}

std::optional<QString> OperatorPrompts::askCode(const QString& title, bool showRemember)
{
    if (waiting_ || login_.shown()) return std::nullopt;
    waiting_ = true;
    QEventLoop loop;
    bool accepted = false;
    const auto c = connect(&login_, &OperatorLogin::closeRequested, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    login_.openForCommand(title, false, showRemember);
    // The loop is entered only while the window is up, because a quit() that came before exec()
    // would not end it.
    if (login_.shown()) loop.exec();
    disconnect(c);
    waiting_ = false;
    const QString code = login_.takeTypedCode();
    if (!accepted || code.isEmpty()) return std::nullopt;
    return code;
}

std::optional<int> OperatorPrompts::identify()
{
    if (waiting_ || login_.shown()) return std::nullopt;
    waiting_ = true;
    QEventLoop loop;
    bool accepted = false;
    const auto c = connect(&login_, &OperatorLogin::closeRequested, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    login_.openForIdentification();
    if (login_.shown()) loop.exec();
    disconnect(c);
    waiting_ = false;
    // Accepting is not enough: the window must also have found a valid user.
    const LoginUser& user = login_.identifiedUser();
    if (!accepted || !user.valid) return std::nullopt;
    return user.number;
}

} // namespace tolvex
