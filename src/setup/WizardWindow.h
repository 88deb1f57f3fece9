#pragma once

#include "Installation.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace tolvex {

// What the wizard asks of the desktop, so tests and the picture tour answer instead of the
// modal windows. desktop() gives the real ones.
struct WizardServices
{
    // The folder the user confirmed, or empty when he cancelled; starts in `start`.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
    // True when the licence was accepted.
    std::function<bool(QWidget* parent)> askLicence;
    // The shortcuts question for the installed program; creates what the user chose.
    std::function<void(QWidget* parent, const QString& programFile)> askShortcuts;
    std::function<void(QWidget* parent, const QString& text)> showError;

    static WizardServices desktop();
};

// The installer's one window (TForm2): the welcome text, the target folder with "Browse...",
// "Next" that runs the installation, "Cancel" (or "Exit" after a failure, "OK" after success).
class WizardWindow : public QWidget
{
    Q_OBJECT

public:
    WizardWindow(Installation& installation, WizardServices services, QWidget* parent = nullptr);

    // The lines of the text area.
    QStringList textLines() const;
    QString target() const;

    QProgressBar* gauge() const { return gauge_; }
    QLineEdit* folderField() const { return folder_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* okButton() const { return ok_; }

    // The result of the last installation; 0 before any.
    int result() const { return result_; }

public Q_SLOTS:
    void browse();
    void next();

private:
    void showWelcome();
    void addLine(const QString& line);
    void setTarget(const QString& folder);
    void finish(Installation::Result result);

    Installation& installation_;
    WizardServices services_;
    QTextEdit* text_;
    QProgressBar* gauge_;
    QGroupBox* folderGroup_;
    QLineEdit* folder_;
    QPushButton* browse_;
    QPushButton* next_;
    QPushButton* cancel_;
    QPushButton* ok_;
    int result_ = 0;
};

} // namespace tolvex
