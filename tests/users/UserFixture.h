/*
 * Builds a working UserProtocol over a model, a user table and a link that keeps what is sent, so
 * tests can check requests byte by byte. The window signals are turned into short texts and
 * gathered in events in the order they fire, which lets a test compare a whole sequence with a
 * list of strings. withSum completes a message from its bytes.
 */
#pragma once

#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "SystemModel.h"
#include "UserCode.h"
#include "UserProtocol.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace tolvex::test {

using Bytes = std::vector<std::uint8_t>;

// A message with its user sum appended.
inline LinkMessage withSum(Bytes bytes)
{
    // The last byte is the sum modulo 256: 0x61, 0xED, 0xCB and 0x0C add up to 0x225, so 0x25 is
    // appended.
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    bytes.push_back(static_cast<std::uint8_t>(sum));
    return LinkMessage::fromBytes(bytes);
}

// The user protocol over a recording link on an Altrina 128, operator 7 (code "1234") logged
// in, every window hook recording what it was asked to do.
class UserFixture : public ::testing::Test
{
protected:
    UserFixture()
    {
        model.selectPanelType(kAltrina128);
        // The returned slot takes its own copy of the text, because the argument is gone by the
        // time the signal fires.
        const auto record = [this](const QString& text) { return [this, text] { events << text; }; };
        QObject::connect(&protocol, &UserProtocol::selfAnswered, [this](int u, bool login) {
            events << QStringLiteral("self %1 %2").arg(u).arg(login);
        });
        QObject::connect(&protocol, &UserProtocol::windowRefreshDue, record(QStringLiteral("refresh")));
        QObject::connect(&protocol, &UserProtocol::userLoadDue,
                         [this](int u) { events << QStringLiteral("load %1").arg(u); });
        QObject::connect(&protocol, &UserProtocol::treeRedrawDue, record(QStringLiteral("redraw")));
        QObject::connect(&protocol, &UserProtocol::operatorSelectionDue, record(QStringLiteral("select operator")));
        QObject::connect(&protocol, &UserProtocol::treeEntryRemoved,
                         [this](int u) { events << QStringLiteral("remove %1").arg(u); });
        QObject::connect(&protocol, &UserProtocol::treeEntryRefused, [this](int u, const QString& t) {
            events << QStringLiteral("refused %1 ").arg(u) + t;
        });
        QObject::connect(&protocol, &UserProtocol::changedNamesUnread, record(QStringLiteral("names unread")));
        QObject::connect(&protocol, &UserProtocol::userDataUnread, record(QStringLiteral("user data unread")));
        QObject::connect(&protocol, &UserProtocol::cardOwnershipUnread, record(QStringLiteral("cards unread")));
        QObject::connect(&protocol, &UserProtocol::messageForOperator,
                         [this](const QString& t) { events << QStringLiteral("pending ") + t; });
        QObject::connect(&protocol, &UserProtocol::cardAnswerArrived,
                         [this](const LinkMessage&, int) { events << QStringLiteral("card"); });
        logIn(7, u"1234");
    }

    // Sets just the code that goes into requests. The record is not marked as read, so a test can
    // check that the protocol does so.
    void logIn(int user, QStringView code)
    {
        users.setLoggedInUser(user);
        users.record(user)->code = encodeUserCode(code);
    }

    std::uint8_t imageAt(std::uint32_t address) const { return model.image()[address]; }

    SystemModel model;
    UserTable users;
    FakeCommandLink link;
    DiagnosticsLog log;
    // Must stay below the four members it refers to, since members are built in the order of their
    // declaration.
    UserProtocol protocol{users, model, link, log};
    QStringList events;
};

} // namespace tolvex::test
