#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "TimerService.h"

#include <QObject>

#include <memory>

namespace tolvex {

class AlarmWindow;
class TroublesWindow;

// The alarm and troubles windows: the alarm window raised with its siren by the live state, the
// troubles window with its timer (Timer_AWR), and the "Stan systemu" button's picture that
// follows both.
class AlarmsFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    static constexpr int kTroublesTickMs = 3000;

    explicit AlarmsFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~AlarmsFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void start() override;
    void closeSystemWindows() override;
    void stop() override;

    AlarmWindow& alarmWindow() const { return *alarm_; }
    TroublesWindow& troublesWindow() const { return *troubles_; }
    // Whether the alarm window lists anything.
    bool alarmsListed() const;
    // Whether the logged-in operator may see the panel's troubles.
    bool troublesAllowed() const;
    // A new operator is logged in: alarms that were on before still have to reach him.
    void showAlarmsToNewOperator();
    // The alarm window's texts were edited: it lists with them at once.
    void alarmTextsChanged();

private:
    void troublesTimerExpired();
    void updateSystemStatePicture();
    void playAlarmSound(bool on);

    ProgramContext c_;
    AlarmWindow* alarm_ = nullptr;
    TroublesWindow* troubles_ = nullptr;
    std::unique_ptr<Timer> troublesTimer_; // Timer_AWR
    int troublesCounter_ = 0;
    // What the "Stan systemu" button shows: the alarm window's blink phase, the troubles listed.
    bool alarmPicture_ = false;
    bool troublePicture_ = false;
    bool soundMissingLogged_ = false;
};

} // namespace tolvex
