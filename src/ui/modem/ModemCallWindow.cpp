/*
 * Shows the course of a modem call and passes the operator's presses to the modem dialogue. The
 * dialogue drives the window through the view methods, which set texts, list lines and visible
 * buttons, while most button clicks go straight to the dialogue's slots. Closing the window is
 * reported to it from closeEvent, and hiding to the tray is not. The dialogue must outlive the
 * window, whose destructor still calls it. The constructor does not register the window as the
 * dialogue's view.
 */
#include "ModemCallWindow.h"

#include "ModemDialogue.h"
#include "SoundPlayer.h"
#include "Translation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace tolvex {

ModemCallWindow::ModemCallWindow(ModemDialogue& dialogue, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogue_(dialogue)
{
    // The constant holds the source text, merely marked for translation, so the translation is
    // looked up here under the same context.
    setWindowTitle(translated("tolvex::ModemCallWindow", kInitialCaption));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    layout->addWidget(label_);
    list_ = new QListWidget(this);
    list_->setMinimumSize(360, 180);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    connect_ = new QPushButton(tr("Połącz"), this);
    answer_ = new QPushButton(tr("Odbierz"), this);
    suspend_ = new QPushButton(tr("Zawieś"), this);
    minimize_ = new QPushButton(tr("Minimalizuj"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    close_ = new QPushButton(tr("&Zamknij"), this);
    // These five start hidden and appear through setButtonVisible. The close button is left out of
    // the loop and stays visible.
    for (QPushButton* b : {connect_, answer_, suspend_, minimize_, ok_}) {
        buttons->addWidget(b);
        b->setVisible(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(connect_, &QPushButton::clicked, &dialogue_, &ModemDialogue::dial);
    connect(answer_, &QPushButton::clicked, &dialogue_, &ModemDialogue::answer);
    connect(suspend_, &QPushButton::clicked, &dialogue_, &ModemDialogue::suspend);
    connect(ok_, &QPushButton::clicked, &dialogue_, &ModemDialogue::testOk);
    // The press does not close the window by itself; the dialogue receives it and can close the
    // window through closeWindow.
    connect(close_, &QPushButton::clicked, &dialogue_, &ModemDialogue::closeButton);
    connect(minimize_, &QPushButton::clicked, this, &ModemCallWindow::hideToTray);

    restore_ = new QAction(tr("Przywróć"), this);
    connect(restore_, &QAction::triggered, this, &ModemCallWindow::showWindow);

    // The default reads dialogs_ when a sound is played, so a later setDialogs also changes the
    // beep.
    hooks_.playSound = [this](const QString& name) {
        if (!SoundPlayer::playSound(name, false)) dialogs_.beep();
    };
    // The operator's key during a double call may land on any control of the window.
    installEventFilter(this);
    // The children are collected once, so a control added to this constructor has to be created
    // above this loop to be covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

ModemCallWindow::~ModemCallWindow()
{
    // The dialogue outlives its window (the program deletes its windows first): it must tell
    // nothing to a window that is gone.
    dialogue_.setView(nullptr);
    // The icon is created without a parent, so nothing else deletes it. It is null if the window
    // never went to the tray, which delete accepts.
    delete tray_;
}

void ModemCallWindow::setHooks(Hooks hooks)
{
    // A caller that sets no sound hook keeps the present one. It has to be moved over before
    // hooks_ is replaced; the other two hooks are taken as given, even when empty.
    if (!hooks.playSound) hooks.playSound = std::move(hooks_.playSound);
    hooks_ = std::move(hooks);
}

void ModemCallWindow::setCaption(const QString& text)
{
    setWindowTitle(text);
    // The tray icon may be all the operator sees of the window, so its tip follows the caption.
    if (tray_ != nullptr) tray_->setToolTip(text);
}

void ModemCallWindow::setLabel(const QString& text)
{
    label_->setText(text);
}

void ModemCallWindow::clearList()
{
    list_->clear();
}

void ModemCallWindow::addLine(const QString& text)
{
    list_->addItem(text);
    list_->scrollToBottom();
}

void ModemCallWindow::replaceLastLine(const QString& text)
{
    // With nothing to replace, the text becomes the first line.
    if (list_->count() == 0)
        list_->addItem(text);
    else
        list_->item(list_->count() - 1)->setText(text);
}

void ModemCallWindow::setCloseCaption(const QString& text)
{
    close_->setText(text);
}

QPushButton* ModemCallWindow::button(Button button) const
{
    switch (button) {
    case Button::Connect:
        return connect_;
    case Button::Answer:
        return answer_;
    case Button::Suspend:
        return suspend_;
    case Button::Minimize:
        return minimize_;
    case Button::Ok:
        return ok_;
    }
    // Reached for a value outside the cases above; setButtonVisible then does nothing.
    return nullptr;
}

void ModemCallWindow::setButtonVisible(Button which, bool visible)
{
    if (QPushButton* b = button(which)) b->setVisible(visible);
}

void ModemCallWindow::showWindow()
{
    inTray_ = false;
    if (tray_ != nullptr) tray_->hide();
    // A minimized window would stay minimized after show, so it needs showNormal.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void ModemCallWindow::hideToTray()
{
    // Without a tray the window only goes down to the task bar: it must stay reachable.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // inTray_ stays false on this path, as there is no icon to come back from.
        showMinimized();
        return;
    }
    // The icon, its menu and the connection are made on the first use and kept, so hiding again
    // does not connect the double click twice.
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
        auto* menu = new QMenu(this);
        menu->addAction(restore_);
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) showWindow();
        });
    }
    // The caption may have been set before the icon existed, so the tip is taken from the title
    // here.
    tray_->setToolTip(windowTitle());
    inTray_ = true;
    // Hiding sends no close event, so the dialogue is not told that the window closed.
    hide();
    tray_->show();
}

void ModemCallWindow::closeWindow()
{
    // Goes through closeEvent, so the dialogue hears of this close just as it does when the
    // operator closes the window.
    close();
}

void ModemCallWindow::showBox(Box kind, const QString& text)
{
    if (kind == Box::Error)
        dialogs_.error(this, text);
    else
        dialogs_.information(this, text);
}

void ModemCallWindow::playSound(const QString& name)
{
    if (hooks_.playSound) hooks_.playSound(name);
}

void ModemCallWindow::openSystemsDialog()
{
    // An unset hook drops the request silently, as it does for the read progress below.
    if (hooks_.openSystemsDialog) hooks_.openSystemsDialog();
}

void ModemCallWindow::hideReadProgress()
{
    if (hooks_.hideReadProgress) hooks_.hideReadProgress();
}

QStringList ModemCallWindow::lines() const
{
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

void ModemCallWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    inTray_ = false;
    // The icon would otherwise remain in the tray for a closed window.
    if (tray_ != nullptr) tray_->hide();
    // Told last, so that a call back into this view finds the tray state already reset.
    dialogue_.windowClosed();
}

bool ModemCallWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While the double call's first call rings any key is the operator's "now": it must not also
    // press the focused button.
    if (event->type() == QEvent::KeyPress && dialogue_.callState() == CallState::DoubleCall) {
        // A held key counts once: its repeats are swallowed as well but not passed to the
        // dialogue.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) dialogue_.doubleCallKey();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
