#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tolvex {

class OperatorLogin;

// The password window asked for one answer and waited for, as the windows that need it expect:
// a code for one operation (a command, a write confirmed with the operator's own password) or
// the operator identified again (edit a map, delete a map). The window itself is shown and
// hidden by the program as the login's state changes; here a local event loop waits for it to
// close, so the link and the timers go on meanwhile.
class OperatorPrompts : public QObject
{
    Q_OBJECT

public:
    explicit OperatorPrompts(OperatorLogin& login, QObject* parent = nullptr);

    // The code typed for one operation under `title`; nothing when the window was cancelled.
    // With `showRemember` the window offers "zapamiętaj hasło".
    std::optional<QString> askCode(const QString& title, bool showRemember = false);
    // The user number the panel gave for the code typed; nothing when cancelled or refused.
    std::optional<int> identify();

    bool busy() const { return waiting_; }

private:
    // Opens the window as `open` says and waits until it closes; true when it closed with OK.
    bool openAndWait(const std::function<void()>& open);

    OperatorLogin& login_;
    bool waiting_ = false;
};

} // namespace tolvex
