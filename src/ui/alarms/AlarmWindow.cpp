/*
 * Lists the alarms of the live state, blinks the title over them, runs the alarm sound and leads
 * from a line to its map. New data enters through refresh(), which rebuilds the list and then
 * closes the window, raises it or leaves it where it is. It also starts the timer, and blink()
 * stops that timer itself on the first tick that finds the list empty. The program around the
 * window is reached through hooks_, whose callbacks may be unset, and soundOn_ records whether
 * there is a sound to stop on closing, hiding or destruction.
 */
#include "AlarmWindow.h"

#include "LiveState.h"
#include "ControlHelpers.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "WindowPositions.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Half of the button width below, rounded down: 75 / 2 = 37. It turns the wanted centre of a
// button into its left edge.
constexpr int kButtonHalfWidth = 37;
constexpr int kButtonWidth = 75;
constexpr int kBottomHeight = 41;

} // namespace

// The two buttons sit in bottom_ without a layout, so placeButtons() positions them. The timer is
// created here but first started by refresh().
AlarmWindow::AlarmWindow(const SystemModel& model, const LiveState& live, TimerService& timers, QWidget* parent)
    : QWidget(parent), model_(model), live_(live)
{
    setWindowTitle(texts_.title);
    resize(640, 260);

    title_ = new QLabel(texts_.title, this);
    title_->setAlignment(Qt::AlignCenter);
    QFont big = title_->font();
    big.setPointSize(18);
    big.setBold(true);
    title_->setFont(big);
    title_->setAutoFillBackground(true);
    title_->setCursor(Qt::SizeAllCursor);
    // The filter sees the title's mouse events, which eventFilter() turns into dragging the
    // window.
    title_->installEventFilter(this);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list_->setFont(fixed);
    QPalette red = list_->palette();
    red.setColor(QPalette::Text, Qt::red);
    list_->setPalette(red);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openSelectedMap(); });

    bottom_ = new QWidget(this);
    bottom_->setFixedHeight(kBottomHeight);
    mapButton_ = new QPushButton(tr("Mapa"), bottom_);
    closeButton_ = new QPushButton(tr("Zamknij"), bottom_);
    for (QPushButton* b : {mapButton_, closeButton_})
        b->setFixedWidth(kButtonWidth);
    connect(mapButton_, &QPushButton::clicked, this, &AlarmWindow::openSelectedMap);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addWidget(list_, 1);
    layout->addWidget(bottom_);

    // The window is only ever shown with an alarm listed, and an alarm must never hide behind
    // another window of the program, a map opened after it included.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    blinkTimer_ = std::make_unique<Timer>(timers, kBlinkMs, [this] { blink(); });
    // The resting colours, the same pair blink() puts back once the list is empty.
    setLabelColours(*title_, palette().color(QPalette::Dark), palette().color(QPalette::Button));
}

AlarmWindow::~AlarmWindow()
{
    // The sound loops outside the window and would play on after it is gone. hooks_ is still
    // intact here, as members are destroyed after this body.
    stopSound();
}

bool AlarmWindow::blinking() const
{
    return blinkTimer_->isActive();
}

void AlarmWindow::refresh(bool raise, bool sound)
{
    // Cleared before the gate, so an operator who may not see alarms is left with no old lines. A
    // running blink timer then finds the list empty and resets the title and the picture.
    list_->clear();
    if (hooks_.listingAllowed && !hooks_.listingAllowed()) return;
    // Read before the lines are made, because alarmLines() builds them from these words and
    // openSelectedMap() later parses them with texts_.
    if (hooks_.texts) texts_ = hooks_.texts();

    if (sound && texts_.playSound && hooks_.sound) {
        hooks_.sound(true);
        soundOn_ = true;
    }
    list_->addItems(alarmLines(model_, live_, texts_, hooks_.mapName));
    // Nothing in alarm: the window closes without starting the timer. If it is already running,
    // its next tick does the cleaning up.
    if (list_->count() == 0) {
        close();
        return;
    }
    blinkTimer_->start();
    if (raise || sound) {
        if (hooks_.raiseProgram) hooks_.raiseProgram();
        // clear() dropped the current row, and openSelectedMap() works on the current row, so one
        // has to be chosen first.
        list_->setCurrentRow(0);
        // The map first: brought up after the alarm window, it covered it.
        openSelectedMap();
        show();
        QWidget::raise();
        activateWindow();
    } else if (isVisible()) {
        // Whatever came to the front since, the alarms stay on top of it.
        QWidget::raise();
    }
    // blink() changes this picture only while the window is hidden. The refresh puts it to normal,
    // and for a hidden window the next tick takes over again.
    if (hooks_.systemStateImage) hooks_.systemStateImage(false);
}

void AlarmWindow::openSelectedMap()
{
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !hooks_.openMap) return;
    // A row carries no data but its text, so alarmItemOf() reads the item back from the line using
    // the words in texts_. A line that yields no item opens nothing.
    if (const auto named = alarmItemOf(item->text(), texts_)) hooks_.openMap(*named);
}

void AlarmWindow::blink()
{
    if (list_->count() == 0) {
        if (hooks_.systemStateImage) hooks_.systemStateImage(false);
        setLabelColours(*title_, palette().color(QPalette::Dark), palette().color(QPalette::Button));
        blinkTimer_->stop();
        return;
    }
    // The first tick gives red on the button colour, the second yellow on red, and so on. At 250
    // ms a tick, a full cycle takes 500 ms.
    blinkPhase_ = !blinkPhase_;
    if (blinkPhase_)
        setLabelColours(*title_, Qt::red, palette().color(QPalette::Button));
    else
        setLabelColours(*title_, Qt::yellow, Qt::red);
    // With the window hidden its title cannot be seen, so the bar's picture blinks in its place.
    if (!isVisible() && hooks_.systemStateImage) hooks_.systemStateImage(blinkPhase_);
}


// Closing, hiding and destruction all come here, often one after another. The flag is cleared
// before the hook runs, so the sound is switched off once per start.
void AlarmWindow::stopSound()
{
    if (!soundOn_) return;
    soundOn_ = false;
    if (hooks_.sound) hooks_.sound(false);
}

void AlarmWindow::updateCaption()
{
    // A name of 20 characters is cut to its first 16. A blank one leaves the title alone, without
    // the dash.
    const QString name = (hooks_.systemName ? hooks_.systemName() : QString()).left(kCaptionNameWidth);
    setWindowTitle(SystemModel::isBlankName(name) ? texts_.title : name + QStringLiteral(" - ") + texts_.title);
    title_->setText(texts_.title);
}

// Centres the buttons at one third and two thirds of the strip. For a width of 640 the left edges
// are 213 - 37 = 176 and 426 - 37 = 389.
void AlarmWindow::placeButtons()
{
    const int w = bottom_->width();
    const int y = (bottom_->height() - mapButton_->sizeHint().height()) / 2;
    mapButton_->move(w / 3 - kButtonHalfWidth, y);
    closeButton_->move(2 * w / 3 - kButtonHalfWidth, y);
}

void AlarmWindow::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not move the window or reload its texts.
    if (!event->spontaneous()) {
        if (hooks_.texts) texts_ = hooks_.texts();
        // The first time in a run it comes up in the middle of the screen, unless a place was
        // stored for it.
        if (!placed_) {
            placed_ = true;
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        if (positions_) restoreWindowPosition(*this, *positions_, kPositionKey);
        updateCaption();
        if (list_->count() > 0 && list_->currentRow() < 0) list_->setCurrentRow(0);
    }
    QWidget::showEvent(event);
    placeButtons();
}

void AlarmWindow::closeEvent(QCloseEvent* event)
{
    stopSound();
    // A refresh with nothing to list closes a window that may never have been shown: its place
    // would overwrite the one stored.
    if (positions_ && isVisible()) saveWindowPosition(*this, *positions_, kPositionKey);
    QWidget::closeEvent(event);
}

void AlarmWindow::hideEvent(QHideEvent* event)
{
    // Hidden by the program (another system, the end): the sound goes with the window. A
    // minimised window keeps calling.
    if (!event->spontaneous()) stopSound();
    QWidget::hideEvent(event);
}

void AlarmWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

bool AlarmWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_) {
        // The window is dragged by its title.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                dragging_ = true;
                // The distance from the frame's corner to the cursor, kept during the drag.
                // Pressed at (500, 300) with the corner at (420, 280) it is (80, 20), so a cursor
                // at (510, 330) puts the corner at (430, 310).
                dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && dragging_) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            openSelectedMap();
            // Returning true keeps the key from the list's own handling as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
