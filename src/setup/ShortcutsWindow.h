#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tolvex {

// The question about shortcuts (TForm3): "Desktop" and "Start Menu", both ticked at first.
// "Yes" creates the ticked ones, "No" none; either closes the window.
class ShortcutsWindow : public QDialog
{
    Q_OBJECT

public:
    ShortcutsWindow(QString programFile, QWidget* parent = nullptr);

    QCheckBox* desktopBox() const { return desktop_; }
    QCheckBox* menuBox() const { return menu_; }
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

private:
    void createTicked();

    QString programFile_;
    QCheckBox* desktop_;
    QCheckBox* menu_;
    QPushButton* yes_;
    QPushButton* no_;
};

} // namespace tolvex
