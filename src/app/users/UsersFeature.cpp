#include "UsersFeature.h"

#include "CardWindow.h"
#include "OperatorPrompts.h"
#include "ProgramServices.h"
#include "UserWindow.h"
#include "Workstation.h"

#include <QPushButton>

namespace tolvex {

UsersFeature::UsersFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context) {}

QWidget* UsersFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::Users:
        users_ = new UserWindow(c_.ws.userProtocol, c_.ws.model, c_.ws.commandLink);
        users_->setDialogs(c_.services.dialogs);
        return users_;
    case WindowId::Cards:
        return cards_ = new CardWindow(c_.ws.cards, c_.ws.model, c_.ws.users, c_.timers);
    default:
        return nullptr;
    }
}

void UsersFeature::wire()
{
    Workstation& ws = c_.ws;
    UserWindow::Hooks h;
    // Every write and delete is confirmed with the operator's own password, unless the password
    // window's remember box says it was given already.
    h.askOperatorPassword = [this] { return c_.prompts.askCode(tr("Użytkownicy"), true); };
    h.rememberTicked = [&ws] { return ws.login.remember(); };
    h.clearRemember = [&ws] { ws.login.setRemember(false); };
    h.markConfigurationUnread = [&ws] { ws.blocks.markConfigurationUnread(); };
    users_->setHooks(std::move(h));

    CardWindow::Hooks c;
    c.displayedUser = [this] { return users_->displayedUser(); };
    c.hasTreeEntry = [this](int user) { return users_->hasTreeEntry(user); };
    c.selectUser = [this](int user) { users_->selectUser(user); };
    c.redrawTree = [this] { users_->redrawTree(); };
    c.rememberTicked = [&ws] { return ws.login.remember(); };
    c.clearRemember = [&ws] { ws.login.setRemember(false); };
    c.askPassword = [this] { return c_.prompts.askCode(cards_->windowTitle(), true); };
    c.addButtonIcon = [this](int kind) {
        const QPushButton* b = kind == UserWindow::kDallasMode ? users_->dallasButton() : users_->cardButton();
        return b != nullptr ? b->icon() : QIcon();
    };
    c.dialogs = c_.services.dialogs;
    cards_->setHooks(std::move(c));
    connect(users_, &UserWindow::cardWindowWanted, cards_, [this](int mode) { cards_->showFor(mode); });
    connect(users_, &UserWindow::displayedUserChanged, cards_, [this] { cards_->displayedUserChanged(); });
    // The connection step refreshes the window's buttons once a second.
    connect(&ws.driver, &ConnectionDriver::userButtonsRefreshDue, users_, [this] {
        if (users_->isVisible()) users_->tick();
    });
}

void UsersFeature::closeSystemWindows()
{
    users_->hide();
    // Closed, not only hidden: a teaching or deleting in progress is abandoned with it.
    cards_->close();
}

} // namespace tolvex
