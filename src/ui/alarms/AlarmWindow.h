#pragma once

#include "AlarmList.h"
#include "AlarmTexts.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace tolvex {

class LiveState;
class SettingsStore;
class SystemModel;
class Timer;
class TimerService;

// The alarm window "TFormAlarm": every partition and zone in alarm or with an alarm memory, a
// blinking title, the looping alarm sound, and the way to the map that shows the item. It is
// refreshed by the live state's alarmRefresh; the words it uses come from the settings of the
// keypad port each time.
class AlarmWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBlinkMs = 250;
    static inline const QString kPositionKey = QStringLiteral("pos");
    // The caption starts with this many characters of the system name.
    static constexpr int kCaptionNameWidth = 16;
    static inline const QString kSoundName = QStringLiteral("ALARM_WAV");

    // What the window asks of the program around it.
    struct Hooks
    {
        // The texts and switches for the keypad port in use (read from the settings).
        std::function<AlarmTexts()> texts;
        // Step 1's gate: an operator is logged in and the bar's "Stan systemu" button is enabled.
        std::function<bool()> listingAllowed;
        // The first map that shows the item, by name (empty: none).
        MapLookup mapName;
        // Shows (or focuses) the first map holding the item; false when there is none.
        std::function<bool(const AlarmItem& item)> openMap;
        // Starts or stops the looping alarm sound.
        std::function<void(bool on)> sound;
        // Brings the program to the front.
        std::function<void()> raiseProgram;
        // The bar's "Stan systemu" button: the alarm picture (true) or its normal one.
        std::function<void(bool alarmPicture)> systemStateImage;
        // The system name of the open system.
        std::function<QString()> systemName;
    };

    AlarmWindow(const SystemModel& model, const LiveState& live, TimerService& timers, QWidget* parent = nullptr);
    ~AlarmWindow() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setPositionStore(SettingsStore* store) { positions_ = store; }

    // Rebuilds the list from the live state; `raise` or `sound` bring the window up.
    void refresh(bool raise, bool sound);

    // "Mapa" (also double click, Enter or Space in the list).
    void openSelectedMap();

    QListWidget* list() const { return list_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* mapButton() const { return mapButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    bool blinking() const;
    bool soundOn() const { return soundOn_; }
    // The texts used by the last refresh.
    const AlarmTexts& texts() const { return texts_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void blink();
    void stopSound();
    void updateCaption();
    void placeButtons();

    const SystemModel& model_;
    const LiveState& live_;
    Hooks hooks_;
    SettingsStore* positions_ = nullptr;
    bool placed_ = false;
    AlarmTexts texts_;
    QLabel* title_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* mapButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    std::unique_ptr<Timer> blinkTimer_;
    bool blinkPhase_ = false;
    bool soundOn_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};

} // namespace tolvex
