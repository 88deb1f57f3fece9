#pragma once

#include "AlarmList.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace tolvex {

class SettingsStore;
class Timer;
class TimerService;
class TroubleMonitor;

// The troubles window "TFormAwaria" (caption "AWARIA"): every current trouble of the panel and,
// from firmware "104" on, the trouble memory, with the button that clears the memory. It shows
// itself when a new trouble list arrives and blinks its title while the list is not empty.
class TroublesWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBlinkMs = 250;
    static inline const QString kPositionKey = QStringLiteral("pos");
    // The caption starts with this many characters of the system name.
    static constexpr int kCaptionNameWidth = 16;
    static inline const QString kTitle =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::TroublesWindow", "AWARIA"));

    struct Hooks
    {
        // The system name of the open system.
        std::function<QString()> systemName;
        // Whether the operator may see troubles: the window shows itself only then.
        std::function<bool()> mayShow;
        // The bar's "Stan systemu" button: its trouble picture (true) or its normal one.
        std::function<void(bool troublePicture)> systemStateImage;
        // Shows the first map that holds the zone; false when none does.
        std::function<bool(const AlarmItem& item)> openMap;
    };

    TroublesWindow(TroubleMonitor& monitor, TimerService& timers, QWidget* parent = nullptr);
    ~TroublesWindow() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setPositionStore(SettingsStore* store) { positions_ = store; }

    // The list again from the monitor (after every trouble message and when shown).
    void refresh();
    // "Odśwież" (hidden): the trouble request.
    void pollTroubles();

    QListWidget* list() const { return list_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* mapButton() const { return map_; }
    QPushButton* refreshButton() const { return refresh_; }
    bool blinking() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void blink();
    void openMapOfSelected();
    void setStayOnTop(bool on);

    TroubleMonitor& monitor_;
    Hooks hooks_;
    SettingsStore* positions_ = nullptr;
    bool placed_ = false;
    QLabel* title_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* map_ = nullptr;
    QPushButton* refresh_ = nullptr;
    std::unique_ptr<Timer> blinkTimer_;
    QStringList shown_;
    bool blinkPhase_ = false;
    bool inShow_ = false;
};

} // namespace tolvex
