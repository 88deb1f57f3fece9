#pragma once

#include "DialogServices.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tolvex {

class DiagnosticsLog;
class DiagnosticsLogView;
class ServiceBench;
class TimerService;

// The service window "Testy": the diagnostics log with the status lines under it ("Log"), a block
// of panel memory as a hexadecimal dump ("RxBuf"), and the test tools ("Tablica Z/O"). It exists
// for the whole run and closing it only hides it; the log fills whether it shows or not. The
// window binds widgets to the log and the service bench; what it sends and how the typed fields
// are checked is the bench's.
class DiagnosticsWindow : public QWidget
{
    Q_OBJECT

public:
    DiagnosticsWindow(DiagnosticsLog& log, ServiceBench& bench, TimerService& timers,
                      QWidget* parent = nullptr);
    ~DiagnosticsWindow() override;

    void setDialogs(const DialogServices& dialogs)
    {
        dialogs_ = dialogs.completedWith(DialogServices::desktop());
    }
    // Where "SaveToFile" proposes to write the log (the program's settings folder).
    void setSaveFolder(const QString& folder) { saveFolder_ = folder; }
    // Chooses the file "SaveToFile" writes; empty: cancelled. The desktop's save dialog unless set.
    void setFileChooser(std::function<QString(QWidget*, const FileDialogRequest&)> chooser)
    {
        chooseFile_ = std::move(chooser);
    }

    // A further status line under the bench's (a feature's own, such as the MQTT bridge's).
    void addStatusLine(std::function<QString()> line) { extraStatus_.push_back(std::move(line)); }

    // The main bar's tick: the status lines, while the window shows.
    void tick();
    // Writes the log's lines to the file, replacing it; false (with the operator told) on failure.
    bool saveLog(const QString& path);

    static QString defaultLogFileName() { return QStringLiteral("Testy.log"); }

    QTabWidget* pages() const { return pages_; }
    DiagnosticsLogView* logView() const { return logView_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* saveButton() const { return save_; }
    QPlainTextEdit* dumpView() const { return dump_; }
    QSpinBox* segmentField() const { return segment_; }
    QLineEdit* addressField() const { return address_; }
    QLineEdit* codeField() const { return code_; }
    QPushButton* readButton() const { return read_; }
    QLineEdit* sendField() const { return send_; }
    QPushButton* sendButton() const { return sendButton_; }
    QCheckBox* newRsBox() const { return newRs_; }
    QCheckBox* skipBox() const { return skip_; }
    QLineEdit* cardModeField() const { return cardMode_; }
    QLineEdit* cardValueField() const { return cardValue_; }
    QPushButton* cardButton() const { return cardButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLogPage();
    QWidget* buildDumpPage();
    QWidget* buildToolsPage();
    void refreshTools();
    void chooseAndSave();
    void readBlock();
    void report(const QString& error);

    DiagnosticsLog& log_;
    ServiceBench& bench_;
    DialogServices dialogs_ = DialogServices::desktop();
    QString saveFolder_;
    std::vector<std::function<QString()>> extraStatus_;
    std::function<QString(QWidget*, const FileDialogRequest&)> chooseFile_;

    QTabWidget* pages_ = nullptr;
    DiagnosticsLogView* logView_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* save_ = nullptr;
    QPlainTextEdit* dump_ = nullptr;
    QSpinBox* segment_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* read_ = nullptr;
    QLineEdit* send_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QCheckBox* newRs_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QLineEdit* cardMode_ = nullptr;
    QLineEdit* cardValue_ = nullptr;
    QPushButton* cardButton_ = nullptr;
};

} // namespace tolvex
