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
        auto& h = protocol.hooks();
        h.selfAnswer = [this](int u, bool login) {
            events << QStringLiteral("self %1 %2").arg(u).arg(login);
        };
        h.displayedUser = [this] { return displayed; };
        h.refreshWindow = [this] { events << QStringLiteral("refresh"); };
        h.loadUser = [this](int u) { events << QStringLiteral("load %1").arg(u); };
        h.redrawTree = [this] { events << QStringLiteral("redraw"); };
        h.selectOperator = [this] { events << QStringLiteral("select operator"); };
        h.removeTreeEntry = [this](int u) { events << QStringLiteral("remove %1").arg(u); };
        h.treeEntryRefused = [this](int u, const QString& t) {
            events << QStringLiteral("refused %1 ").arg(u) + t;
        };
        h.markChangedNamesUnread = [this] { events << QStringLiteral("names unread"); };
        h.markUserDataUnread = [this] { events << QStringLiteral("user data unread"); };
        h.markCardOwnershipUnread = [this] { events << QStringLiteral("cards unread"); };
        h.setPendingMessage = [this](const QString& t) { events << QStringLiteral("pending ") + t; };
        h.cardAnswer = [this](const LinkMessage&, int) { events << QStringLiteral("card"); };
        logIn(7, u"1234");
    }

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
    UserProtocol protocol{users, model, link, log};
    QStringList events;
    int displayed = 0;
};

} // namespace tolvex::test
