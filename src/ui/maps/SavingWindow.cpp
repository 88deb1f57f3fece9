/*
 * Shows the progress of a copy that runs on the main thread and collects a cancel request for it.
 * Since the copy blocks the event loop, start() and step() process events themselves, and a press
 * of the button only sets a flag that step() reports.
 */
#include "SavingWindow.h"

#include "Translation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

SavingWindow::SavingWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(translated("tolvex::SavingWindow", kCaption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(translated("tolvex::SavingWindow", kCaption), this);
    file_ = new QLabel(this);
    file_->setMinimumWidth(220);
    cancel_ = new QPushButton(tr("Anuluj"), this);
    layout->addWidget(title);
    layout->addWidget(file_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void SavingWindow::start()
{
    // Needed when the window is reused, or an earlier cancel would stop the next copy at its first
    // file.
    cancelled_ = false;
    file_->clear();
    show();
    QCoreApplication::processEvents();
}

bool SavingWindow::step(const QString& fileName)
{
    file_->setText(fileName);
    QCoreApplication::processEvents();
    return !cancelled_;
}

void SavingWindow::finish()
{
    // Hides directly, because close() on a visible dialog goes through reject(), which here only
    // records a cancel.
    hide();
}

void SavingWindow::reject()
{
    // The copy that runs decides when the window goes; closing it only asks it to stop.
    cancelled_ = true;
}

} // namespace tolvex
