#pragma once

#include "LoginHost.h"

#include <QString>
#include <QStringList>

namespace tolvex::testing_login {

// The parts around the operator login, recording what the login asked of them; the panel is
// whatever the test makes of `requests` (answered by hand, or never).
class FakeLoginHost final : public LoginHost
{
public:
    bool offline() const override { return isOffline; }
    bool ipLink() const override { return ip; }
    void requestOwnRecord(const QString& code) override { requests << code; }
    void beep() override { ++beeps; }
    void operatorLoggedIn(const LoginUser& user, const QString& code) override
    {
        loggedIn = user.number;
        loggedInCode = code;
    }
    void sendRelayText(const QString& text) override { relay << text; }
    void setNoAnswerTicks(int ticks) override { noAnswerTicks = ticks; }
    void showError(const QString& text) override { errors << text; }
    void dropLink() override { ++dropped; }
    void closedWithoutOperator() override { ++closedWithoutOperatorCount; }

    bool isOffline = false;
    bool ip = false;
    QStringList requests;
    QStringList relay;
    QStringList errors;
    QString loggedInCode;
    int loggedIn = -1;
    int beeps = 0;
    int noAnswerTicks = 0;
    int dropped = 0;
    int closedWithoutOperatorCount = 0;
};

} // namespace tolvex::testing_login
