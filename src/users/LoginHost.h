#pragma once

#include <QByteArray>
#include <QString>

namespace tolvex {

// The panel's answer to the operator's own-record request: the user who owns the typed code.
struct LoginUser
{
    int number = -1;
    QString name;
    QByteArray rights; // the user's rights bytes as the user record holds them
    bool valid = false;
};

// What the operator login needs from the parts around it: the link session, the user protocol
// and the main bar. The program wires it; tests use a fake that records the calls.
class LoginHost
{
public:
    virtual ~LoginHost() = default;

    // Working without a connection ("Bez połączenia").
    virtual bool offline() const = 0;
    virtual bool ipLink() const = 0;
    // Asks the panel for the record of the user who owns this code. The answer comes back as
    // OperatorLogin::onOwnRecord, a refusal as OperatorLogin::onCodeRefused.
    virtual void requestOwnRecord(const QString& code) = 0;
    // The workstation's beep.
    virtual void beep() = 0;
    // An accepted login: the main bar applies the user's rights and the user's record keeps the
    // encoded code for the session.
    virtual void operatorLoggedIn(const LoginUser& user, const QString& code) = 0;
    // TCP/IP link: a text for the relay server.
    virtual void sendRelayText(const QString& text) = 0;
    // The connection driver's count of ticks without an answer.
    virtual void setNoAnswerTicks(int ticks) = 0;
    virtual void showError(const QString& text) = 0;
    // The main bar drops the link.
    virtual void dropLink() = 0;
    // The window closed with nobody logged in: the program ends ("Auto") or the main bar goes
    // back to bringing up the systems dialog.
    virtual void closedWithoutOperator() = 0;
};

} // namespace tolvex
