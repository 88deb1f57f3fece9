#pragma once

#include "BarIcons.h"
#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <array>

class QSystemTrayIcon;

namespace tolvex {

class AboutWindow;
class LinkIndicator;
class MainBar;

// The bar and what follows it: the bar window with its link picture and hints, the progress of
// the readings, the main menu's state as it opens, hiding and minimising, the exclusive mode's
// look, the splash, and the tray icon that mirrors the bar. What the menu entries do is the
// features' business; the program connects them.
class BarFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    explicit BarFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~BarFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void stop() override;

    MainBar& bar() const { return *bar_; }
    AboutWindow& splash() const { return *about_; }
    bool trayShown() const { return tray_ != nullptr; }
    QString trayHint() const;

    // The bar's second: the link picture and the tray follow the link.
    void tick();
    // The bar's main menu as it opens (also from the tray).
    void prepareMainMenu();
    void setExclusive(bool on);
    void hideOrShowBar();
    void minimise();
    void updateProgress();
    void updateTray();

private:
    void wireTray();

    ProgramContext c_;
    MainBar* bar_ = nullptr;
    AboutWindow* about_ = nullptr;
    LinkIndicator* linkIndicator_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    // What the tray shows now, and its pictures as drawn once: the tray follows the link picture,
    // which changes with every message received, and is told only what changed.
    std::array<QIcon, BarIcons::kTrayPictureCount> trayPictures_;
    int trayPictureShown_ = -1;
    QString trayHintShown_;
    bool minimised_ = false;
};

} // namespace tolvex
