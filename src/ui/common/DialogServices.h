#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tolvex {

// What windows ask of the operator through the desktop: message boxes, a question, a typed
// name, a beep. The program and the dialogs share this one set; tests put in their own so that
// no box waits for a click.
struct DialogServices
{
    std::function<void(QWidget* parent, const QString& text)> information;
    std::function<void(QWidget* parent, const QString& text)> error;
    // Yes / No; true for Yes.
    std::function<bool(QWidget* parent, const QString& text)> question;
    // Yes / No / Cancel: QMessageBox::Yes, No or Cancel.
    std::function<int(QWidget* parent, const QString& text)> questionWithCancel;
    // A line of text typed by the operator; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& prompt)> askText;
    std::function<void()> beep;

    // The desktop's own boxes under `caption`; an empty caption takes the parent window's.
    static DialogServices desktop(const QString& caption = QString());
    // These services, with every one not given taken from `defaults`.
    DialogServices completedWith(const DialogServices& defaults) const;
};

} // namespace tolvex
