/*
 * Creates the event windows, links them to the workstation's event reader, and decides when events
 * are read again and when they are put out. The windows for events, filter and options must exist
 * before wire(), which uses their pointers unchecked. From then on a saved archive triggers the
 * outputs, and the end of a pass starts the reading timer. When that timer expires it updates the
 * reader's pending flag, which tick() checks to decide whether to start the timer again. Settings
 * are read from the shared context at the moment of use.
 */
#include "EventsFeature.h"

#include "EventFilterWindow.h"
#include "EventListWindow.h"
#include "EventOutputs.h"
#include "EventPrintText.h"
#include "EventPrinting.h"
#include "MainBar.h"
#include "MainSettings.h"
#include "PrintWindow.h"
#include "ProgramServices.h"
#include "ServiceOptionsDialog.h"
#include "SystemDataFile.h"
#include "Workstation.h"

#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace tolvex {

EventsFeature::EventsFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context)
{
    dailyPrintout_ = std::make_unique<DailyPrintoutSchedule>();
    // The setting is in seconds and the timer in milliseconds: 5 gives 5000, while 0 or a negative
    // value is raised to 1 and gives 1000. The timer is only built here; the end of a pass or
    // tick() starts it.
    eventTimer_ = std::make_unique<Timer>(c_.timers, std::max(1, c_.settings.autoEventReadSeconds) * 1000,
                                          [this] { eventTimerExpired(); });
}

EventsFeature::~EventsFeature() = default;

// Each window is made without a parent and handed to the caller; the members keep plain pointers
// that this class never deletes. An id it does not handle gives a null pointer.
QWidget* EventsFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::Events:
        list_ = new EventListWindow(c_.ws.events, c_.ws.model, c_.eventTexts);
        list_->setDialogs(c_.services.dialogs);
        list_->setPositionStore(&c_.store);
        return list_;
    case WindowId::EventFilter:
        return filter_ = new EventFilterWindow(c_.ws.model);
    case WindowId::ServiceOptions:
        options_ = new ServiceOptionsDialog(c_.settings, c_.store, c_.ws.model);
        options_->setDialogs(c_.services.dialogs);
        options_->setEventReadIntervalHandler([this](int ms) { eventTimer_->setInterval(ms); });
        options_->setExclusiveHandler([this](bool on) { c_.host.setExclusive(on); });
        options_->setPrintNowHandler([this] { printLastHours(); });
        return options_;
    case WindowId::Print:
        print_ = new PrintWindow(c_.ws.model, c_.eventTexts);
        print_->setClock([this] { return c_.timers.currentDateTime(); });
        return print_;
    default:
        return nullptr;
    }
}

void EventsFeature::wire()
{
    // The hooks capture this local reference by reference, which binds them to the workstation
    // itself, so they stay valid after wire() returns.
    Workstation& ws = c_.ws;
    EventListWindow::Hooks hooks;
    hooks.refresh = [&ws] { ws.startEventPassIfIdle(); };
    hooks.autoRefreshStopped = [&ws](bool stopped) { ws.setAutoRefreshStopped(stopped); };
    hooks.storedColours = [this] { return c_.settings.eventsInColour; };
    hooks.archivePath = [&ws] { return ws.archivePath(); };
    hooks.storeColours = [this](bool on) {
        c_.settings.eventsInColour = on;
        c_.settings.save(c_.store);
    };
    list_->setHooks(std::move(hooks));
    list_->setFilterWindow(filter_);
    connect(list_, &EventListWindow::printRequested, this,
            [this](int firstSlot, int lastSlot, const QString& name, const QString& caption) {
                print_->setEvents(&c_.ws.events.table(), firstSlot, lastSlot, name, caption);
                print_->setWindowModality(Qt::ApplicationModal);
                c_.host.showWindow(WindowId::Print);
            });

    // Made before archiveSaved is connected, because runEventOutputs() uses outputs_ without a
    // null check.
    outputs_ = std::make_unique<EventOutputs>(c_.store, ws.model, c_.eventTexts);
    outputs_->setBeep(c_.services.dialogs.beep);
    connect(&ws.events, &EventReader::archiveSaved, this, &EventsFeature::runEventOutputs);
    connect(&ws.events, &EventReader::passEnded, this, [this] {
        // The interval is taken from the settings again after every pass, so a value changed since
        // the last one counts for the next wait.
        eventTimer_->setInterval(std::max(1, c_.settings.autoEventReadSeconds) * 1000);
        eventTimer_->start();
    });
    connect(&ws, &Workstation::eventListWanted, this, [this] {
        if (!list_->isVisible()) c_.host.showWindow(WindowId::Events);
    });
    connect(options_, &ServiceOptionsDialog::alarmTextsStored, this, [this] { Q_EMIT alarmTextsChanged(); });
}

void EventsFeature::closeSystemWindows()
{
    list_->hide();
}

void EventsFeature::stop()
{
    eventTimer_->stop();
}

void EventsFeature::tick(int ticks)
{
    // The remainder is tested first, so the schedule is asked only on ticks such as 0, 30 and 60,
    // not on 59.
    if (ticks % 30 == 0 &&
        dailyPrintout_->check(c_.timers.currentDateTime().time(), c_.settings.dailyPrintoutTime))
        printLastHours();
    // A reading that came due while the operator worked in the list waits until he leaves it.
    if (c_.ws.events.eventsPending() && !eventTimer_->isActive() && !list_->isActiveWindow())
        eventTimer_->start();
}

void EventsFeature::eventTimerExpired()
{
    // Stopping here makes each start good for one expiry and lets tick() see the timer as
    // inactive. With automatic reading off, the flag is set instead of cleared, so tick() starts
    // the wait again and an expiry after the setting is turned on can clear it.
    eventTimer_->stop();
    // With "EvARd" on, the flag clears and the next idle connection step reads the events again.
    c_.ws.events.setEventsPending(!c_.settings.autoEventRead);
}

QString EventsFeature::eventInterruptQuestion()
{
    return tr("Przerwanie odczytu zdarzeń:") + QLatin1Char('\r') +
           tr("TAK - zdarzenia zostaną odczytane później,") + QLatin1Char('\r') +
           tr("NIE - przerwij i zapisz, starsze nieodczytane zdarzenia nie będą mogły być ponownie "
              "odczytane.");
}

// True means that a pass was running, not that it was ended: after Cancel, or with no question
// dialog provided, the pass is left alone. Yes calls interrupt(false) and No calls
// interrupt(true).
bool EventsFeature::interruptPass()
{
    if (!c_.ws.events.passRunning()) return false;
    const auto& ask = c_.services.dialogs.questionWithCancel;
    const int answer = ask ? ask(&c_.host.bar(), eventInterruptQuestion()) : QMessageBox::Cancel;
    if (answer == QMessageBox::Yes || answer == QMessageBox::No) c_.ws.events.interrupt(answer == QMessageBox::No);
    return true;
}

void EventsFeature::openServiceOptions()
{
    const QString folder = c_.host.currentSystemFolder();
    // Without a current system the path stays empty; joining the file name to an empty folder
    // would point into the working directory.
    options_->setSystemDataFile(
        folder.isEmpty() ? QString() : QDir(c_.host.currentSystemPath()).filePath(SystemDataFile::kFileName));
    // The alarm window's texts edited are those of the keypad port the session uses, the ones
    // the alarm window lists with.
    options_->setAlarmPortName(c_.ws.session.keypadPort().portName);
    options_->reload();
    // The dialog saves the main settings and the alarm texts when it closes.
    options_->setWindowModality(Qt::ApplicationModal);
    c_.host.showWindow(WindowId::ServiceOptions);
}

void EventsFeature::runEventOutputs()
{
    EventOutputOptions options;
    options.textFilePath = c_.ws.model.readText(workstation::kEventTextFile, workstation::kTextWidth);
    options.accessEventsOnly = c_.settings.accessEventsOnly;
    options.printoutPort = c_.settings.continuousPrintoutPort;
    options.systemFolder = c_.host.currentSystemPath();
    outputs_->run(c_.ws.events.table(), options);
}

void EventsFeature::printLastHours()
{
    EventReader& events = c_.ws.events;
    // The list is prepared from the archive unless a pass is filling it.
    if (!events.passRunning()) events.loadArchive();
    // Taken once, so the range of hours and the printed time refer to the same moment.
    const QDateTime now = c_.timers.currentDateTime();
    const int hours = c_.settings.dailyPrintoutHours;
    const QStringList lines = eventprint::lastHoursLines(events.table(), now, hours, c_.ws.model, c_.eventTexts);
    QPrinter printer;
    // A printer that no longer exists leaves the system's default one.
    const QString& name = c_.settings.dailyPrintoutPrinter;
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull()) printer.setPrinterName(name);
    printLines(printer, lines, c_.host.systemName().left(static_cast<int>(workstation::kSystemNameWidth)),
               tr("ostatnie ") + QString::number(hours) + tr(" godz."), eventprint::printedAtText(now));
}

void EventsFeature::openEventList()
{
    c_.host.showWindow(WindowId::Events);
    c_.ws.startEventPassIfIdle();
}

} // namespace tolvex
