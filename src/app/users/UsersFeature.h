#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QObject>

namespace tolvex {

class CardWindow;
class UserWindow;

// The user window and the card window. They meet only here: the card window asks for the user
// on display, steps through the tree's entries and redraws it; the user window says which user
// is on display. Writes and deletes are confirmed through the password window.
class UsersFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    explicit UsersFeature(const ProgramContext& context, QObject* parent = nullptr);

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void closeSystemWindows() override;

    UserWindow& userWindow() const { return *users_; }

private:
    ProgramContext c_;
    UserWindow* users_ = nullptr;
    CardWindow* cards_ = nullptr;
};

} // namespace tolvex
