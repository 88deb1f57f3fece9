#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tolvex {

class OperatorLogin;
class TimerService;

// The password window asked for one answer and waited for, as the windows that need it expect:
// a code for one operation (a command, a write confirmed with the operator's own password) or
// the operator identified again (edit a map, delete a map). The window itself is shown and
// hidden by the program as the login's state changes; here a local event loop waits for it to
// close, so the link and the timers go on meanwhile.
//
// Every such prompt but the password of a programming-software file needs the panel: the code
// goes to it, or the operation after it does. Without a link the prompt says so at once instead
// of opening, and an identification the panel leaves unanswered ends with a message instead of a
// greyed field waiting for ever.
class OperatorPrompts : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 10000;
    static inline const QString kNoLinkText =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorPrompts", "Brak łączności z centralą."));
    static inline const QString kNoAnswerText =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::OperatorPrompts", "Centrala nie odpowiada."));

    struct Link
    {
        // Working without a connection: the code is accepted without the panel.
        std::function<bool()> offline;
        // A link to an identified panel is up.
        std::function<bool()> panelReachable;
        std::function<void(const QString& text)> error;
    };

    OperatorPrompts(OperatorLogin& login, TimerService& timers, QObject* parent = nullptr);

    void setLink(Link link) { link_ = std::move(link); }

    // The code typed for one operation under `title`; nothing when the window was cancelled or
    // there is no panel to carry out the operation.
    // With `showRemember` the window offers "zapamiętaj hasło".
    std::optional<QString> askCode(const QString& title, bool showRemember = false);
    // The password of a programming-software data file, typed in the window's Konfigo variant
    // under `title`. The file is the workstation's, not the panel's: no link is needed. Nothing
    // when cancelled.
    std::optional<QString> askKonfigoPassword(const QString& title);
    // The user number the panel gave for the code typed; nothing when cancelled, refused, left
    // unanswered or without a link.
    std::optional<int> identify();

    bool busy() const { return waiting_; }

private:
    // Opens the window as `open` says and waits until it closes; true when it closed with OK.
    bool openAndWait(const std::function<void()>& open, bool watchAnswer);
    // Whether the panel can be asked; says why not when it cannot.
    bool panelAvailable();

    OperatorLogin& login_;
    TimerService& timers_;
    Link link_;
    bool waiting_ = false;
};

} // namespace tolvex
