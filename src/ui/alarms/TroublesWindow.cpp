/*
 * Shows the trouble lines kept by the TroubleMonitor, with a blinking title, a button that clears
 * the trouble memory and a way to a zone's map. Each troublesReceived signal runs refresh(), which
 * rebuilds the rows only when the lines differ from shown_ and may then bring up the hidden
 * window. Showing the window polls and refreshes in turn, and inShow_ keeps those two paths from
 * calling each other. refresh() starts the blink timer, while blink() does the resetting and stops
 * it once the list is empty.
 */
#include "TroublesWindow.h"

#include "ControlHelpers.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "Translation.h"
#include "TroubleMonitor.h"
#include "WindowPositions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvex {

namespace {

} // namespace

TroublesWindow::TroublesWindow(TroubleMonitor& monitor, TimerService& timers, QWidget* parent)
    : QWidget(parent), monitor_(monitor)
{
    setWindowTitle(translated("tolvex::TroublesWindow", kTitle));
    resize(560, 280);

    title_ = new QLabel(translated("tolvex::TroublesWindow", kTitle), this);
    title_->setAlignment(Qt::AlignCenter);
    QFont big = title_->font();
    big.setPointSize(16);
    big.setBold(true);
    title_->setFont(big);
    title_->setAutoFillBackground(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette red = list_->palette();
    red.setColor(QPalette::Text, Qt::red);
    list_->setPalette(red);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openMapOfSelected(); });

    clear_ = new QPushButton(tr("Skasuj pamięć awarii"), this);
    close_ = new QPushButton(tr("Zamknij"), this);
    map_ = new QPushButton(tr("Mapa"), this);
    refresh_ = new QPushButton(tr("Odśwież"), this);
    // The map and refresh buttons stay hidden but connected. Double clicking a line does the same
    // as the map button, and showEvent() polls without the refresh button.
    map_->hide();
    refresh_->hide();
    clear_->setEnabled(false);
    connect(clear_, &QPushButton::clicked, this, [this] {
        monitor_.startClearing();
        // Disabled at once, so a second click cannot start another clearing. refresh() enables it
        // again when memory is held and the monitor's counter is 0.
        clear_->setEnabled(false);
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(map_, &QPushButton::clicked, this, &TroublesWindow::openMapOfSelected);
    connect(refresh_, &QPushButton::clicked, this, &TroublesWindow::pollTroubles);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear_);
    buttons->addWidget(map_);
    buttons->addWidget(refresh_);
    buttons->addSpacing(24);
    buttons->addWidget(close_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(title_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    blinkTimer_ = std::make_unique<Timer>(timers, kBlinkMs, [this] { blink(); });
    setLabelColours(*title_, palette().color(QPalette::Dark), palette().color(QPalette::Button));
    // Connected last, since refresh() uses the list, the clear button and the timer created above.
    connect(&monitor_, &TroubleMonitor::troublesReceived, this, &TroublesWindow::refresh);
}

// Defined here and not in the header, where Timer is only declared: unique_ptr needs the complete
// type to delete it.
TroublesWindow::~TroublesWindow() = default;

bool TroublesWindow::blinking() const
{
    return blinkTimer_->isActive();
}

void TroublesWindow::pollTroubles()
{
    monitor_.pollTroubles();
}

void TroublesWindow::refresh()
{
    const TroubleMonitor::Listing listing = monitor_.refresh();
    // An unchanged listing leaves the rows and the selection alone, and it does not bring back a
    // window the operator has closed.
    if (listing.lines != shown_) {
        shown_ = listing.lines;
        // The text is copied before clear(), which deletes the item it comes from.
        const QString selected = list_->currentItem() ? list_->currentItem()->text() : QString();
        list_->clear();
        list_->addItems(shown_);
        // The selection is found again by its full text, since its row may have moved. With equal
        // lines the first is taken; if the line is gone, the code below selects the first row.
        const auto again = list_->findItems(selected, Qt::MatchExactly);
        if (!again.isEmpty()) list_->setCurrentItem(again.front());
        // Shown only if hidden, with something to list, outside showEvent() and when the operator
        // may see troubles. An unset mayShow hook counts as permission.
        if (!isVisible() && !shown_.isEmpty() && !inShow_ && (!hooks_.mayShow || hooks_.mayShow())) {
            setStayOnTop(true);
            show();
        }
    }
    // Done on every refresh, because the memory state or the counter can change while the lines
    // stay the same.
    clear_->setEnabled(listing.memoryHeld && monitor_.clearingCounter() == 0);
    // An empty list is not handled here: a running timer finds it on its next tick, and blink()
    // restores the picture and the colours.
    if (!shown_.isEmpty()) {
        blinkTimer_->start();
        if (hooks_.systemStateImage) hooks_.systemStateImage(true);
        if (list_->currentRow() < 0) list_->setCurrentRow(0);
    }
}

void TroublesWindow::blink()
{
    if (list_->count() == 0) {
        if (hooks_.systemStateImage) hooks_.systemStateImage(false);
        setLabelColours(*title_, palette().color(QPalette::Dark), palette().color(QPalette::Button));
        // With no trouble left there is no reason to cover other windows.
        setStayOnTop(false);
        blinkTimer_->stop();
        return;
    }
    // The first tick gives red on yellow, the next yellow on the button colour. The window's own
    // visibility plays no part, unlike the bar picture, which stays at its trouble state until the
    // list is empty.
    blinkPhase_ = !blinkPhase_;
    if (blinkPhase_)
        setLabelColours(*title_, Qt::red, Qt::yellow);
    else
        setLabelColours(*title_, Qt::yellow, palette().color(QPalette::Button));
}

void TroublesWindow::openMapOfSelected()
{
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !hooks_.openMap) return;
    const QString text = item->text();
    // The words of the zone lines, in the language the lines were made in.
    if (!text.contains(QCoreApplication::translate("TroubleLinesTexts", "Wejście")) &&
        !text.contains(QCoreApplication::translate("TroubleLinesTexts", "Sabotaż wejścia ")))
        return;
    // Zone lines only: no partition word can match.
    AlarmTexts zoneOnly;
    zoneOnly.partitionWord.clear();
    const auto zone = alarmItemOf(text, zoneOnly);
    // A line may contain one of the words and still yield no item; then no map is opened and the
    // window keeps its place on top.
    if (!zone) return;
    // The map comes to the front; this window must not cover it.
    setStayOnTop(false);
    hooks_.openMap(*zone);
}

void TroublesWindow::setStayOnTop(bool on)
{
    // Without this early return, each call would hide and show the window again for no change.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Read before the flag is changed, because afterwards the window is hidden and its earlier
    // state is lost.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a flag hides a shown window.
    if (visible) show();
}

void TroublesWindow::showEvent(QShowEvent* event)
{
    // refresh() and setStayOnTop() can both lead to show(). While inShow_ is set, refresh() does
    // not show the window and a nested show event skips this block, so the work is done once per
    // showing.
    if (!event->spontaneous() && !inShow_) {
        inShow_ = true;
        // The first time in a run it comes up in the middle of the screen, unless a place was
        // stored for it.
        if (!placed_) {
            placed_ = true;
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        // After the centring, so that a stored place overrides it.
        if (positions_) restoreWindowPosition(*this, *positions_, kPositionKey);
        const QString name = (hooks_.systemName ? hooks_.systemName() : QString()).left(kCaptionNameWidth);
        const QString title = translated("tolvex::TroublesWindow", kTitle);
        setWindowTitle(SystemModel::isBlankName(name) ? title : name + QStringLiteral(" - ") + title);
        // The poll asks for the troubles, and refresh() fills the list right away with what the
        // monitor holds at that moment.
        pollTroubles();
        refresh();
        inShow_ = false;
    }
    QWidget::showEvent(event);
}

void TroublesWindow::closeEvent(QCloseEvent* event)
{
    // A refresh with nothing to list closes a window that may never have been shown: its place
    // would overwrite the one stored.
    if (positions_ && isVisible()) saveWindowPosition(*this, *positions_, kPositionKey);
    QWidget::closeEvent(event);
}

} // namespace tolvex
