/*
 * Shows the progress and result of an update check. Showing the window calls startCheck(), and
 * UpdateCheck answers through signals that fill the text, raise the banner and offer the download
 * button. The signals are connected for the window's whole life, so a check that runs while it is
 * hidden can bring it up. The check object is held by reference and must outlive the window's use
 * of it.
 */
#include "UpdateWindow.h"

#include "ControlHelpers.h"
#include "UpdateCheck.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tolvex {

namespace {

constexpr int kUpdateWindowWidth = 460;
constexpr int kUpdateWindowHeight = 300;
const QColor kUpdateBlueText(0, 0, 255);
const QColor kUpdateBanner(255, 255, 0);

} // namespace

QString UpdateWindow::bannerText()
{
    return tr("JEST DOSTĘPNA NOWSZA WERSJA PROGRAMU!");
}

// Gives, for version 1.2 and untranslated text, "Tolvex Wersja: 1.2".
QString UpdateWindow::caption(const QString& version)
{
    return QStringLiteral("Tolvex ") + tr("Wersja") + QStringLiteral(": ") + version;
}

UpdateWindow::UpdateWindow(UpdateCheck& check, const QString& version, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), check_(check)
{
    setWindowTitle(caption(version));

    banner_ = new QLabel(this);
    banner_->setAlignment(Qt::AlignCenter);
    QFont bold = banner_->font();
    bold.setBold(true);
    banner_->setFont(bold);
    banner_->setMargin(6);
    // A label does not paint its palette background unless this is set.
    banner_->setAutoFillBackground(true);
    setLabelColours(*banner_, kUpdateBlueText, kUpdateBanner);
    banner_->hide();

    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette blue = text_->palette();
    blue.setColor(QPalette::Text, kUpdateBlueText);
    text_->setPalette(blue);

    automatic_ = new QCheckBox(tr("Sprawdzaj automatycznie"), this);
    // Set before toggled is connected below, so showing the stored state does not write it back
    // through setAutomatic().
    automatic_->setChecked(check_.automatic());
    download_ = new QPushButton(tr("Pobierz"), this);
    download_->hide();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(automatic_);
    buttons->addStretch();
    buttons->addWidget(download_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner_);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    resize(kUpdateWindowWidth, kUpdateWindowHeight);

    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { check_.setAutomatic(on); });
    connect(download_, &QPushButton::clicked, this, [this] {
        // address_ is empty until onDownloadOffered() has run, and the handler may not be set; in
        // both cases the click does nothing.
        if (openUrl_ && address_.isValid()) openUrl_(address_);
    });
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    connect(&check_, &UpdateCheck::checkStarted, this, &UpdateWindow::onCheckStarted);
    connect(&check_, &UpdateCheck::textShown, this, &UpdateWindow::onTextShown);
    connect(&check_, &UpdateCheck::newerVersionFound, this, &UpdateWindow::onNewerVersion);
    connect(&check_, &UpdateCheck::downloadOffered, this, &UpdateWindow::onDownloadOffered);
}

void UpdateWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance on return from a minimised
    // state. They start no new check and do not move the window.
    if (event->spontaneous()) return;
    // Centred at the first showing only, so a place the operator has dragged it to is kept. On a
    // free area of 1920 by 1040 from 0,0 a frame of 460 by 300 gets its top left corner at
    // 730,370.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    check_.startCheck();
}

// Takes back the result of the previous check, so an old banner or download button does not stand
// beside the new progress text.
void UpdateWindow::onCheckStarted(const QString& connectingText)
{
    download_->hide();
    banner_->hide();
    text_->setPlainText(connectingText);
}

void UpdateWindow::onTextShown(const QStringList& lines)
{
    text_->setPlainText(lines.join(QLatin1Char('\n')));
}

void UpdateWindow::onNewerVersion()
{
    banner_->setText(bannerText());
    banner_->show();
    // Coming up starts a fresh check (showEvent), as every showing does.
    if (!isVisible()) {
        // show() runs showEvent() before it returns. If that starts a check, onCheckStarted()
        // hides the banner again until the check reports the newer version once more. The window
        // is visible by then, so this branch is not taken again and no loop arises.
        show();
        raise();
    }
}

void UpdateWindow::onDownloadOffered(const QUrl& address)
{
    // The address is stored before the button appears, so a click finds the address that the tool
    // tip shows.
    address_ = address;
    download_->setToolTip(address.toString());
    download_->show();
}

} // namespace tolvex
