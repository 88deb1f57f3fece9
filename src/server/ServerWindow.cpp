/*
 * Shows the relay server to its operator and passes the operator's changes on to it. The
 * constructor builds the widgets, fills them from the server's settings and only then connects
 * both directions: edits call the server's setters, and the server's signals refresh the captions
 * and states. Status texts are read from the server each time rather than kept here. Settings are
 * stored when the language window has been closed and when this window closes.
 */
#include "ServerWindow.h"

#include "LanguageWindow.h"
#include "RelayServer.h"
#include "ServerLog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

// The server and the log are held or connected by reference and must exist before the window;
// main() declares them first, so they also outlive it.
ServerWindow::ServerWindow(RelayServer& server, ServerLog& log, QWidget* parent)
    : QWidget(parent), server_(server)
{
    setWindowTitle(QStringLiteral("Morvel/Tolvex Server v1.5"));

    active_ = new QCheckBox(this);
    language_ = new QPushButton(QStringLiteral("Language"), this);

    serverGroup_ = new QGroupBox(this);
    serverPortLabel_ = new QLabel(serverGroup_);
    serverPort_ = new QSpinBox(serverGroup_);
    // The range must be set before the value: a QSpinBox starts with 0 to 99 and would cut port
    // 8090 down to 99.
    serverPort_->setRange(ServerSettings::kMinServerPort, ServerSettings::kMaxServerPort);
    accessCodeLabel_ = new QLabel(serverGroup_);
    accessCode_ = new QLineEdit(serverGroup_);
    accessCode_->setEchoMode(QLineEdit::Password);
    showCode_ = new QToolButton(serverGroup_);
    showCode_->setText(QStringLiteral("*"));
    clientStatusLabel_ = new QLabel(serverGroup_);
    clientStatus_ = new QLabel(serverGroup_);
    requestCountLabel_ = new QLabel(serverGroup_);
    requestCount_ = new QLabel(serverGroup_);
    auto* serverLayout = new QGridLayout(serverGroup_);
    serverLayout->addWidget(serverPortLabel_, 0, 0);
    serverLayout->addWidget(serverPort_, 0, 1, 1, 2);
    serverLayout->addWidget(accessCodeLabel_, 1, 0);
    serverLayout->addWidget(accessCode_, 1, 1);
    serverLayout->addWidget(showCode_, 1, 2);
    serverLayout->addWidget(clientStatusLabel_, 2, 0);
    serverLayout->addWidget(clientStatus_, 2, 1, 1, 2);
    serverLayout->addWidget(requestCountLabel_, 3, 0);
    serverLayout->addWidget(requestCount_, 3, 1, 1, 2);

    serialGroup_ = new QGroupBox(this);
    comPortLabel_ = new QLabel(serialGroup_);
    comPort_ = new QSpinBox(serialGroup_);
    comPort_->setRange(ServerSettings::kMinComNumber, ServerSettings::kMaxComNumber);
    portStatus_ = new QLabel(serialGroup_);
    dataStatusLabel_ = new QLabel(serialGroup_);
    dataStatus_ = new QLabel(serialGroup_);
    auto* serialLayout = new QGridLayout(serialGroup_);
    serialLayout->addWidget(comPortLabel_, 0, 0);
    serialLayout->addWidget(comPort_, 0, 1);
    serialLayout->addWidget(portStatus_, 0, 2);
    serialLayout->addWidget(dataStatusLabel_, 1, 0);
    serialLayout->addWidget(dataStatus_, 1, 1, 1, 2);

    log_ = new QListWidget(this);
    log_->setMinimumSize(460, 160);

    auto* top = new QHBoxLayout;
    top->addWidget(active_);
    top->addStretch();
    top->addWidget(language_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(serverGroup_);
    layout->addWidget(serialGroup_);
    layout->addWidget(log_);
    // The window has one size: the layout fixes it from its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filled in before the connections below are made, so that showing the stored values does not
    // call the server's setters.
    const ServerSettings& s = server_.settings();
    serverPort_->setValue(s.DPRT);
    accessCode_->setText(s.DataPath);
    comPort_->setValue(s.CPNR);
    showActive(server_.isActive());
    applyLanguage();

    connect(active_, &QCheckBox::toggled, this, [this](bool on) { server_.setActive(on); });
    connect(language_, &QPushButton::clicked, this, &ServerWindow::chooseLanguage);
    connect(serverPort_, &QSpinBox::valueChanged, this, [this](int port) { server_.setServerPort(port); });
    // textEdited reports only what the user types, not a setText() from the program.
    connect(accessCode_, &QLineEdit::textEdited, this,
            [this](const QString& code) { server_.setAccessCode(code); });
    // The code shows only while the button is held down.
    connect(showCode_, &QToolButton::pressed, this, [this] { accessCode_->setEchoMode(QLineEdit::Normal); });
    connect(showCode_, &QToolButton::released, this,
            [this] { accessCode_->setEchoMode(QLineEdit::Password); });
    connect(comPort_, &QSpinBox::valueChanged, this, [this](int n) { server_.setComPortNumber(n); });
    // Double-clicking a line empties the list only; the log file is not touched.
    connect(log_, &QListWidget::itemDoubleClicked, log_, &QListWidget::clear);

    // The server's state can also change without this window, so the widgets follow its signals
    // and not just the operator's clicks.
    connect(&server_, &RelayServer::activeChanged, this, &ServerWindow::showActive);
    connect(&server_, &RelayServer::languageChanged, this, &ServerWindow::applyLanguage);
    connect(&server_, &RelayServer::clientStatusChanged, this, &ServerWindow::showStatus);
    connect(&server_, &RelayServer::portStatusChanged, this, &ServerWindow::showStatus);
    connect(&server_, &RelayServer::dataStatusChanged, this, &ServerWindow::showStatus);
    connect(&server_, &RelayServer::requestCountChanged, this,
            [this](std::int32_t count) { requestCount_->setNum(count); });
    connect(&log, &ServerLog::lineAdded, this, &ServerWindow::addLogLine);
}

// Runs once from the constructor and again on each languageChanged. It ends with showStatus(),
// because the state texts depend on the language as well as the captions.
void ServerWindow::applyLanguage()
{
    const ServerTexts& t = server_.texts();
    active_->setText(t.activeBox);
    serverGroup_->setTitle(t.serverGroup);
    serverPortLabel_->setText(t.serverPortLabel);
    accessCodeLabel_->setText(t.accessCodeLabel);
    clientStatusLabel_->setText(t.statusLabel);
    requestCountLabel_->setText(t.requestCountLabel);
    serialGroup_->setTitle(t.serialGroup);
    comPortLabel_->setText(t.comPortLabel);
    // The serial group's status row shares its caption with the client's status row.
    dataStatusLabel_->setText(t.statusLabel);
    showStatus();
}

// Rereads all the states whichever signal came, so one slot serves the client, port and data
// signals.
void ServerWindow::showStatus()
{
    clientStatus_->setText(server_.clientStatusText());
    requestCount_->setNum(server_.requestCount());
    portStatus_->setText(server_.portStatusText());
    dataStatus_->setText(server_.dataStatusText());
}

void ServerWindow::showActive(bool active)
{
    // Without the blocker setChecked() would emit toggled, and the server would be told to switch
    // to the state it has just reported.
    const QSignalBlocker block(active_);
    active_->setChecked(active);
    // The TCP port can be edited only while the server is inactive; the access code and the COM
    // number stay open to changes.
    serverPort_->setEnabled(!active);
}

// At 5000 lines the oldest is removed before the new one is added, so the count stays at 5000.
// takeItem() hands the item over to the caller, which is why it is deleted here.
void ServerWindow::addLogLine(const QString& line)
{
    // A server runs for months; the list keeps the recent lines, the file keeps everything.
    if (log_->count() >= kMaxListLines) delete log_->takeItem(0);
    log_->addItem(line);
    log_->scrollToBottom();
}

// exec() waits until the language window is closed, and its result is not looked at, so chosen()
// is applied and stored however the window was closed.
void ServerWindow::chooseLanguage()
{
    LanguageWindow window(server_.settings().LNG, this);
    window.exec();
    server_.setLanguage(window.chosen());
    server_.storeSettings();
}

void ServerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it is shown again; centring only once leaves it where
    // the operator has moved it since.
    if (centred_) return;
    centred_ = true;
    if (const QScreen* s = screen()) {
        // The frame includes the title bar and borders. A 500 x 600 frame on a free area of 1920 x
        // 1040 starting at 0,0 gets its corner at 710,220.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

// A stop signal also arrives here, since main() connects it to close(). The settings are stored
// while the server still runs as the operator left it; main() switches it off after the event
// loop.
void ServerWindow::closeEvent(QCloseEvent* event)
{
    server_.storeSettings();
    QWidget::closeEvent(event);
}

} // namespace tolvex
