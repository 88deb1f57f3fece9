#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tolvex {

class RelayServer;
class ServerLog;

// The relay server's window: "Server Active", the language button, the TCP server's settings
// and state, the serial port's number and state, and the log. It only binds widgets to the
// server; every caption and status text comes from the server's language table and changes
// with it.
class ServerWindow : public QWidget
{
    Q_OBJECT

public:
    // The window's list keeps this many log lines (the log file keeps them all).
    static constexpr int kMaxListLines = 5000;

    ServerWindow(RelayServer& server, ServerLog& log, QWidget* parent = nullptr);

    // Opens the language window; closing it applies and stores the choice.
    void chooseLanguage();

    // For tests and the program: the widgets an operator works with.
    QCheckBox* activeBox() const { return active_; }
    QSpinBox* serverPortField() const { return serverPort_; }
    QLineEdit* accessCodeField() const { return accessCode_; }
    QToolButton* showCodeButton() const { return showCode_; }
    QSpinBox* comPortField() const { return comPort_; }
    QListWidget* logList() const { return log_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyLanguage();
    void showActive(bool active);
    void showStatus();
    void addLogLine(const QString& line);

    RelayServer& server_;
    QCheckBox* active_;
    QPushButton* language_;
    QGroupBox* serverGroup_;
    QLabel* serverPortLabel_;
    QSpinBox* serverPort_;
    QLabel* accessCodeLabel_;
    QLineEdit* accessCode_;
    QToolButton* showCode_;
    QLabel* clientStatusLabel_;
    QLabel* clientStatus_;
    QLabel* requestCountLabel_;
    QLabel* requestCount_;
    QGroupBox* serialGroup_;
    QLabel* comPortLabel_;
    QSpinBox* comPort_;
    QLabel* portStatus_;
    QLabel* dataStatusLabel_;
    QLabel* dataStatus_;
    QListWidget* log_;
    bool centred_ = false;
};

} // namespace tolvex
