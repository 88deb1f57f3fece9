#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tolvex {

class TcpIpStatus;

// The "TCP/IP client status" window: the relay ("Server:" host:port), the activity sign and the
// status lines of the TCP/IP link, bound to the TcpIpStatus model. Its Start and Stop buttons
// stay disabled: the link is started and stopped from the systems dialog and the main bar.
// Closing the window only hides it; the link goes on.
class RelayStatusWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RelayStatusWindow(TcpIpStatus& status, QWidget* parent = nullptr);
    ~RelayStatusWindow() override;

    QLineEdit* serverField() const { return server_; }
    QLabel* signLabel() const { return sign_; }
    QListWidget* lineList() const { return list_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }

    // Shows the window in front (the model's "!").
    void bringUp();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TcpIpStatus& status_;
    QLineEdit* server_ = nullptr;
    QLabel* sign_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
};

} // namespace tolvex
