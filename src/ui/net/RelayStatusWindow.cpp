/*
 * Shows the state of the TCP/IP link and follows it live, without changing it. The constructor
 * copies the model's current server text, sign and lines into the widgets, then connects its
 * signals so that later changes arrive one by one. The model must outlive the window's
 * construction and is held by reference.
 */
#include "RelayStatusWindow.h"

#include "TcpIpStatus.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

RelayStatusWindow::RelayStatusWindow(TcpIpStatus& status, QWidget* parent) : QWidget(parent, Qt::Window), status_(status)
{
    setWindowTitle(tr("TCP/IP client status"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Server:"), this));
    server_ = new QLineEdit(this);
    server_->setReadOnly(true);
    row->addWidget(server_, 1);
    start_ = new QPushButton(tr("Start"), this);
    start_->setEnabled(false);
    row->addWidget(start_);
    stop_ = new QPushButton(tr("Stop"), this);
    stop_->setEnabled(false);
    row->addWidget(stop_);
    sign_ = new QLabel(this);
    sign_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2);
    sign_->setAlignment(Qt::AlignCenter);
    row->addWidget(sign_);
    layout->addLayout(row);

    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    resize(480, 300);

    // Signals report only changes, so what the model already holds has to be copied first.
    server_->setText(status_.serverText());
    sign_->setText(status_.sign());
    list_->addItems(status_.lines());

    connect(&status_, &TcpIpStatus::serverTextChanged, server_, &QLineEdit::setText);
    connect(&status_, &TcpIpStatus::signChanged, sign_, &QLabel::setText);
    connect(&status_, &TcpIpStatus::lineAdded, list_, [this](const QString& line) {
        list_->addItem(line);
        list_->scrollToBottom();
    });
    // takeItem hands the item over to the caller, so it must be deleted here. On an empty list it
    // returns null, which delete accepts.
    connect(&status_, &TcpIpStatus::firstLineRemoved, list_, [this] { delete list_->takeItem(0); });
    connect(&status_, &TcpIpStatus::linesCleared, list_, &QListWidget::clear);
    connect(&status_, &TcpIpStatus::bringUpRequested, this, &RelayStatusWindow::bringUp);
}

RelayStatusWindow::~RelayStatusWindow() = default;

void RelayStatusWindow::bringUp()
{
    show();
    raise();
    activateWindow();
}

void RelayStatusWindow::closeEvent(QCloseEvent* event)
{
    // Hiding and refusing the close keeps the window and its lines up to date for the next
    // bringUp.
    hide();
    event->ignore();
}

} // namespace tolvex
