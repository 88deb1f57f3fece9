#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tolvex {

class OperatorLogin;

// The password window: binds the code field, the OK button, the lock bar and the labels to the
// OperatorLogin, which decides everything.
class PasswordWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRememberExtraHeight = 22;

    PasswordWindow(OperatorLogin& login, QWidget* parent = nullptr);
    ~PasswordWindow() override;

    // The link the caption names.
    void setLink(bool ipLink, bool modemLink, const QString& keypadPortName);
    // The system named above the field while no system is open; empty hides the label.
    void setSystemName(const QString& name);

    QLineEdit* codeField() const { return field_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* promptLabel() const { return prompt_; }
    QProgressBar* lockBar() const { return bar_; }
    QCheckBox* rememberBox() const { return remember_; }

public Q_SLOTS:
    void reject() override; // Escape

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void onCloseRequested(bool accepted);

    OperatorLogin& login_;
    QProgressBar* bar_ = nullptr;
    QLabel* system_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* ok_ = nullptr;
    QWidget* rememberPanel_ = nullptr;
    QCheckBox* remember_ = nullptr;
    bool ipLink_ = false;
    bool modemLink_ = false;
    QString portName_;
    bool refreshing_ = false;
};

} // namespace tolvex
