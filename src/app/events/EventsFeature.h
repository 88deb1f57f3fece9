#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "TimerService.h"

#include <QObject>

#include <memory>

namespace tolvex {

class DailyPrintoutSchedule;
class EventFilterWindow;
class EventOutputs;
class EventListWindow;
class PrintWindow;
class ServiceOptionsDialog;

// The event memory as the operator sees it: the event list with its filter and printout, the
// automatic outputs after each reading (text file, continuous and daily printouts), the timer of
// the automatic readings (Timer_EVN), and the service options that set all of these.
class EventsFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    explicit EventsFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~EventsFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void closeSystemWindows() override;
    void stop() override;
    // The bar's second: the daily printout's time, and a reading due once the list is left.
    void tick(int ticks);

    void openEventList();
    void openServiceOptions();
    // "Przerwij": asks how to end a running pass of the event reading; false when none runs.
    bool interruptPass();
    // "Przerwanie odczytu zdarzeń": Yes, No or Cancel.
    static QString eventInterruptQuestion();

Q_SIGNALS:
    // The service options stored the alarm window's texts.
    void alarmTextsChanged();

private:
    void eventTimerExpired();
    void runEventOutputs();
    // The automatic printout of the last hours ("Drukuj teraz" and the daily time).
    void printLastHours();

    ProgramContext c_;
    EventListWindow* list_ = nullptr;
    EventFilterWindow* filter_ = nullptr;
    PrintWindow* print_ = nullptr;
    ServiceOptionsDialog* options_ = nullptr;
    std::unique_ptr<EventOutputs> outputs_;
    std::unique_ptr<DailyPrintoutSchedule> dailyPrintout_;
    std::unique_ptr<Timer> eventTimer_; // Timer_EVN
};

} // namespace tolvex
