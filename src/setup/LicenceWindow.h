#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tolvex {

// The licence agreement (TFormLicencjaE): the text in a fixed-pitch font, "Accept" or "Do not
// accept" (the latter chosen at first), "&Next" only while "Accept" is chosen. Closed with
// "&Next" it is accepted; any other way of closing it declines.
class LicenceWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LicenceWindow(QWidget* parent = nullptr);

    // Our licence text, carried by the installer.
    static QString licenceText();

    QPlainTextEdit* text() const { return text_; }
    QRadioButton* acceptButton() const { return accept_; }
    QRadioButton* declineButton() const { return decline_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPlainTextEdit* text_;
    QRadioButton* accept_;
    QRadioButton* decline_;
    QPushButton* next_;
    QPushButton* cancel_;
};

} // namespace tolvex
