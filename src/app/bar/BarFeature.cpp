/*
 * Connects the main bar, the tray icon and the splash to the state of the link and the readings.
 * createWindow has to supply the bar and the splash before wire() runs, because wire() connects to
 * both. Signals and the periodic tick() change the bar first and then call updateTray(), which
 * derives the tray's hint and picture from the bar and passes on only differences. The tray is
 * optional, and tray_ stays null without one, which also changes how minimising and hiding behave.
 */
#include "BarFeature.h"

#include "AboutWindow.h"
#include "LinkIndicator.h"
#include "MainBar.h"
#include "MainSettings.h"
#include "MapWindows.h"
#include "MenuRules.h"
#include "ProgramServices.h"
#include "Workstation.h"

#include <QAction>
#include <QCursor>
#include <QProgressBar>
#include <QSystemTrayIcon>

namespace tolvex {

BarFeature::BarFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context)
{
    linkIndicator_ = new LinkIndicator(c_.ws.session, this);
}

BarFeature::~BarFeature()
{
    // The tray icon is created without a QObject parent, so it has to be deleted here; with no
    // tray the pointer is null and this does nothing.
    delete tray_;
}

// The pointers are kept for later use as well as returned, and this class never deletes the
// windows. An id that belongs to another feature yields nullptr.
QWidget* BarFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::MainBar:
        return bar_ = new MainBar();
    case WindowId::About:
        about_ = new AboutWindow(c_.timers);
        about_->setVersion(c_.setup.version);
        return about_;
    default:
        return nullptr;
    }
}

void BarFeature::wire()
{
    Workstation& ws = c_.ws;
    // The bar gets its hints before updateTray() runs, because trayHint() reads them back from the
    // bar.
    connect(linkIndicator_, &LinkIndicator::hintsChanged, this,
            [this](const QString& linkHint, const QString& mainHint) {
                bar_->setLinkHint(linkHint);
                bar_->setBarHint(mainHint);
                updateTray();
            });
    connect(linkIndicator_, &LinkIndicator::imageChanged, this, [this](int image) {
        bar_->setLinkImage(image);
        updateTray();
    });
    connect(&ws.blocks, &BlockReader::progressChanged, this, &BarFeature::updateProgress);
    connect(&ws.events, &EventReader::progressChanged, this, &BarFeature::updateProgress);
    connect(bar_, &MainBar::mainMenuAboutToShow, this, &BarFeature::prepareMainMenu);
    connect(bar_, &MainBar::previewMenuAboutToShow, this,
            [this] { bar_->rebuildPreviewMenu(c_.host.alarmsListed(), c_.host.maps().names()); });
    connect(bar_, &MainBar::linkMenuAboutToShow, this, [this] {
        const LinkSession& s = c_.ws.session;
        bar_->linkMenu().switchOn->setEnabled(s.canSwitchOn());
        // Switching off is offered only for a link that is neither IP nor modem, and only when the
        // session allows it.
        bar_->linkMenu().switchOff->setEnabled(!s.ipLink() && !s.modemLink() && s.canSwitchOff());
    });
    connect(&c_.host.maps(), &MapWindows::listChanged, this, [this] {
        const QStringList names = c_.host.maps().names();
        bar_->rebuildMapSubmenu(names);
        bar_->rebuildPreviewMenu(c_.host.alarmsListed(), names);
    });
    const MainBar::MainMenu& m = bar_->menu();
    connect(m.minimise, &QAction::triggered, this, &BarFeature::minimise);
    connect(m.hide, &QAction::triggered, this, &BarFeature::hideOrShowBar);
    connect(m.stayOnTop, &QAction::toggled, bar_, &MainBar::setStayOnTop);
    connect(m.about, &QAction::triggered, about_, &AboutWindow::showSplash);
    wireTray();
}

void BarFeature::stop()
{
    if (tray_ != nullptr) tray_->hide();
}

void BarFeature::tick()
{
    // setLinkUp() emits only when the picture changes, so updateTray() is also called directly:
    // that way a change in alarmsListed() reaches the tray within one tick even on a quiet link.
    linkIndicator_->setLinkUp(c_.ws.driver.linkIndicatorUp());
    updateTray();
}

void BarFeature::wireTray()
{
    if (!c_.services.trayAllowed || !QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray the bar is the only way into the program: it keeps its task bar button.
        return;
    }
    // A tool window gets no task bar button. Changing a window flag hides a widget that is already
    // visible, so this belongs before the bar is shown.
    bar_->setWindowFlag(Qt::Tool, true);
    for (std::size_t i = 0; i < trayPictures_.size(); ++i)
        trayPictures_[i] = BarIcons::trayPicture(static_cast<int>(i));
    // These two record what the new icon starts with, so the first updateTray() compares against
    // the real state.
    trayPictureShown_ = 0;
    trayHintShown_ = QStringLiteral("Tolvex");
    tray_ = new QSystemTrayIcon(trayPictures_[0]);
    tray_->setToolTip(trayHintShown_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click opens the menu; other activation reasons are ignored.
        if (reason == QSystemTrayIcon::Trigger) bar_->popupMainMenu(QCursor::pos());
    });
    tray_->show();
}

QString BarFeature::trayHint() const
{
    // isVisibleTo() asks whether the panel would show if the bar did, so a reading's progress
    // stays in the hint while the bar itself is hidden.
    if (bar_->progressPanel()->isVisibleTo(bar_))
        return bar_->barHint() + QStringLiteral(": ") + bar_->gauge()->toolTip() + QStringLiteral("  ");
    return bar_->barHint();
}

void BarFeature::updateTray()
{
    if (tray_ == nullptr) return;
    const QString hint = trayHint();
    if (hint != trayHintShown_) {
        trayHintShown_ = hint;
        tray_->setToolTip(hint);
    }
    const int picture = BarIcons::trayPictureFor(bar_->linkImage(), c_.host.alarmsListed());
    if (picture != trayPictureShown_) {
        trayPictureShown_ = picture;
        tray_->setIcon(trayPictures_[static_cast<std::size_t>(picture)]);
    }
}

void BarFeature::updateProgress()
{
    // A running event reading takes precedence over the block progress and can always be aborted;
    // once it ends, the block reader's own state shows again.
    if (const EventReader::Progress& e = c_.ws.events.progress(); e.running) {
        bar_->setProgress(true, e.maximum, e.position, e.hint, true);
    } else {
        const auto& p = c_.ws.blocks.progress();
        bar_->setProgress(p.visible, p.maximum, p.position, p.hint, p.abortEnabled);
    }
    updateTray();
}

void BarFeature::prepareMainMenu()
{
    // Opening the menu from the tray brings back a bar that minimise() hid, unless the settings
    // keep it hidden. This has to come before bar_->isVisible() is read for the menu state below.
    if (minimised_) {
        minimised_ = false;
        if (c_.settings.barVisible) bar_->showNormal();
    }
    const Workstation& ws = c_.ws;
    const MainSettings& settings = c_.settings;
    MenuRules::MenuInputs in;
    in.alarmsListed = c_.host.alarmsListed();
    in.troublesReported = ws.troublesReported();
    const UserRecord* record = ws.users.operatorRecord();
    // Without an operator record the rights are 0, so no right bit is set.
    in.operatorRights = record ? record->rights : 0;
    in.user = c_.host.loggedInUser();
    in.autoConnect = settings.autoConnect;
    in.modemLink = ws.session.modemLink();
    in.modemDialling = ws.session.linkState() == LinkState::Modem;
    in.offline = ws.session.offline();
    in.panelIdentified = ws.session.panelIdentified();
    in.barVisible = bar_->isVisible();
    in.serviceMenu = settings.serviceMenuAlwaysOn;
    in.maps = settings.mapsMenuAlwaysOn;
    in.mapExportImport = settings.mapExportImportAlwaysOn;
    in.konfigoImport = settings.konfigoImportAlwaysOn;
    bar_->applyMenuState(MenuRules::menuStateFor(in));
    bar_->rebuildMapSubmenu(c_.host.maps().names());
}

void BarFeature::setExclusive(bool on)
{
    c_.settings.exclusive = on;
    // Without a tray "Ukryj" stays off as well: a hidden bar could not be brought back.
    bar_->setExclusive(on);
    // Done after bar_->setExclusive(), so that the entry ends up disabled whatever that call set.
    if (tray_ == nullptr) bar_->menu().hide->setEnabled(false);
}

void BarFeature::hideOrShowBar()
{
    if (bar_->isVisible())
        bar_->hide();
    else
        bar_->show();
    // Stored as the lasting choice, unlike in minimise(), which leaves the setting alone so that
    // prepareMainMenu() knows whether to show the bar again.
    c_.settings.barVisible = bar_->isVisible();
}

void BarFeature::minimise()
{
    // With a tray the bar is hidden and flagged for prepareMainMenu() to restore; without one it
    // is minimised in the ordinary way, since its task bar button is still there.
    if (tray_ != nullptr) {
        bar_->hide();
        minimised_ = true;
    } else {
        bar_->showMinimized();
    }
}

} // namespace tolvex
