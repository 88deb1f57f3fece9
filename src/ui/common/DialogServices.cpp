#include "DialogServices.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace tolvex {

DialogServices DialogServices::desktop(const QString& caption)
{
    const auto captionFor = [caption](QWidget* parent) {
        return caption.isEmpty() && parent != nullptr ? parent->windowTitle() : caption;
    };
    DialogServices s;
    s.information = [captionFor](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, captionFor(parent), text);
    };
    s.error = [captionFor](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, captionFor(parent), text);
    };
    s.question = [captionFor](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, captionFor(parent), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    s.questionWithCancel = [captionFor](QWidget* parent, const QString& text) {
        return static_cast<int>(QMessageBox::question(parent, captionFor(parent), text,
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                      QMessageBox::Cancel));
    };
    s.askText = [](QWidget* parent, const QString& title, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    s.beep = [] { QApplication::beep(); };
    return s;
}

DialogServices DialogServices::completedWith(const DialogServices& defaults) const
{
    DialogServices s = *this;
    if (!s.information) s.information = defaults.information;
    if (!s.error) s.error = defaults.error;
    if (!s.question) s.question = defaults.question;
    if (!s.questionWithCancel) s.questionWithCancel = defaults.questionWithCancel;
    if (!s.askText) s.askText = defaults.askText;
    if (!s.beep) s.beep = defaults.beep;
    return s;
}

} // namespace tolvex
