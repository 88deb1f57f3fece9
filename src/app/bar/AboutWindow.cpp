/*
 * Builds a borderless yellow splash once in the constructor, leaving the version label blank until
 * setVersion fills it. showSplash centres the window, shows it and starts a single-shot timer. A
 * click, a key press and that timer all call close(), which hides the widget, so they meet in
 * hideEvent, where the timer is stopped and closed() is emitted.
 */
#include "AboutWindow.h"

#include "BarIcons.h"
#include "TimerService.h"
#include "Translation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvex {

// The constant holds the untranslated source text: the macro only marks it for extraction, and the
// constructor looks the translation up, since a static is initialised before main can install a
// translator.
const QString AboutWindow::kDescription = QStringLiteral(
    QT_TRANSLATE_NOOP("tolvex::AboutWindow", "Program nadzoru i administracji central alarmowych ALTRINA"));
const QString AboutWindow::kPlatform = QStringLiteral("(Linux)");

AboutWindow::AboutWindow(TimerService& timers, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), timers_(timers)
{
    setObjectName(QStringLiteral("TFormOprog"));
    setWindowTitle(tr("O programie"));
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    yellow.setColor(QPalette::WindowText, Qt::black);
    setPalette(yellow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* picture = new QLabel(this);
    picture->setPixmap(BarIcons::logo(72));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* description = new QLabel(translated("tolvex::AboutWindow", kDescription), this);
    description->setAlignment(Qt::AlignCenter);
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);
    layout->addWidget(description);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);
    auto* platform = new QLabel(kPlatform, this);
    platform->setAlignment(Qt::AlignCenter);
    layout->addWidget(platform);

    // The callback captures this, which is sound because the window owns the timer. Creating it
    // does not start it; showSplash does.
    autoClose_ = std::make_unique<Timer>(timers_, kAutoCloseMs, [this] { close(); });
    autoClose_->setSingleShot(true);
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::versionLine(const QString& version)
{
    return tr("Wersja ") + version + QLatin1Char(' ');
}

// The match is case-sensitive and finds the word anywhere: "1.04 beta" counts, "1.04 Beta" does
// not.
bool AboutWindow::isTestVersion(const QString& version)
{
    return version.contains(QStringLiteral("beta"));
}

void AboutWindow::setVersion(const QString& version)
{
    version_->setText(versionLine(version));
    QPalette p = version_->palette();
    p.setColor(QPalette::WindowText, isTestVersion(version) ? QColor(255, 0, 255) : QColor(Qt::black));
    version_->setPalette(p);
}

void AboutWindow::showSplash()
{
    // The size has to be settled first, because the centring below works from rect() and
    // setVersion may have changed the label's width.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    autoClose_->start();
}

void AboutWindow::mousePressEvent(QMouseEvent*)
{
    close();
}

void AboutWindow::keyPressEvent(QKeyEvent*)
{
    close();
}

void AboutWindow::hideEvent(QHideEvent* event)
{
    // Stopping here covers a close by click or key, so a timer left from one showing cannot cut
    // the next one short.
    autoClose_->stop();
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

} // namespace tolvex
