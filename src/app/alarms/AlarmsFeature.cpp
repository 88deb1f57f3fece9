#include "AlarmsFeature.h"

#include "AlarmTexts.h"
#include "AlarmWindow.h"
#include "BarIcons.h"
#include "DiagnosticsLog.h"
#include "MainBar.h"
#include "MainSettings.h"
#include "MapWindows.h"
#include "MenuRules.h"
#include "SoundPlayer.h"
#include "TroublesWindow.h"
#include "Workstation.h"

#include <QListWidget>
#include <QPointer>
#include <QToolButton>

namespace tolvex {

AlarmsFeature::AlarmsFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context)
{
    troublesTimer_ = std::make_unique<Timer>(c_.timers, kTroublesTickMs, [this] { troublesTimerExpired(); });
}

AlarmsFeature::~AlarmsFeature() = default;

QWidget* AlarmsFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::Alarm:
        return alarm_ = new AlarmWindow(c_.ws.model, c_.ws.live, c_.timers);
    case WindowId::Troubles:
        return troubles_ = new TroublesWindow(c_.ws.troubles, c_.timers);
    default:
        return nullptr;
    }
}

void AlarmsFeature::wire()
{
    ProgramHost& host = c_.host;
    const auto systemName = [&host] { return host.systemName(); };
    AlarmWindow::Hooks alarm;
    // The words are those of the keypad port the session uses, as the service options edit them.
    alarm.texts = [this] { return AlarmTexts::load(c_.store, c_.ws.session.keypadPort().portName); };
    alarm.listingAllowed = [&host] { return host.loggedInUser() >= 0 && host.bar().tbPodgl()->isEnabled(); };
    alarm.mapName = [&host](bool partition, int number) { return host.maps().nameHolding(partition, number); };
    alarm.openMap = [&host](const AlarmItem& item) { return host.maps().openHolding(item); };
    alarm.sound = [this](bool on) { playAlarmSound(on); };
    alarm.raiseProgram = [this] {
        MainBar& bar = c_.host.bar();
        if (c_.settings.barVisible || !c_.host.trayShown()) bar.showNormal();
        bar.raise();
    };
    alarm.systemStateImage = [this](bool on) {
        alarmPicture_ = on;
        updateSystemStatePicture();
    };
    alarm.systemName = systemName;
    alarm_->setHooks(std::move(alarm));
    alarm_->setPositionStore(&c_.store);
    connect(&c_.ws.live, &LiveState::alarmRefresh, alarm_, &AlarmWindow::refresh);

    TroublesWindow::Hooks troubles;
    troubles.systemName = systemName;
    troubles.mayShow = [this] { return troublesAllowed(); };
    troubles.systemStateImage = [this](bool on) {
        troublePicture_ = on;
        updateSystemStatePicture();
    };
    troubles.openMap = [&host](const AlarmItem& item) { return host.maps().openHolding(item); };
    troubles_->setHooks(std::move(troubles));
    troubles_->setPositionStore(&c_.store);
    // Over the modem the trouble records are polled only while the operator looks at them.
    c_.ws.setTroublesWindowShowing(
        [window = QPointer<TroublesWindow>(troubles_)] { return window != nullptr && window->isVisible(); });
}

void AlarmsFeature::start()
{
    troublesTimer_->start();
}

void AlarmsFeature::stop()
{
    troublesTimer_->stop();
}

void AlarmsFeature::closeSystemWindows()
{
    alarm_->hide();
    troubles_->hide();
}

bool AlarmsFeature::alarmsListed() const
{
    return alarm_ != nullptr && alarm_->list()->count() > 0;
}

bool AlarmsFeature::troublesAllowed() const
{
    const UserRecord* record = c_.ws.users.operatorRecord();
    return c_.host.loggedInUser() >= 0 && record != nullptr && (record->rights & MenuRules::kRightTroubles) != 0;
}

void AlarmsFeature::showAlarmsToNewOperator()
{
    alarm_->refresh(true, false);
}

void AlarmsFeature::alarmTextsChanged()
{
    // Listed again with the new words; nothing is raised or sounded that was not already.
    alarm_->refresh(false, false);
}

void AlarmsFeature::troublesTimerExpired()
{
    troublesCounter_ = (troublesCounter_ + 1) % 4;
    // Every 3 s while the troubles window is open; otherwise every 12 s, and only while the
    // panel reports troubles to an operator who may see them.
    if (troubles_->isVisible() || (troublesCounter_ == 0 && c_.ws.troublesReported() && troublesAllowed()))
        troubles_->pollTroubles();
}

void AlarmsFeature::updateSystemStatePicture()
{
    using Picture = BarIcons::SystemStatePicture;
    c_.host.bar().setSystemStatePicture(alarmPicture_     ? Picture::Alarm
                                        : troublePicture_ ? Picture::Trouble
                                                          : Picture::Normal);
}

void AlarmsFeature::playAlarmSound(bool on)
{
    if (!on) {
        SoundPlayer::stopSound();
        return;
    }
    if (!SoundPlayer::playSound(AlarmWindow::kSoundName, true) && !soundMissingLogged_) {
        // The alarm window goes on without its siren; the operator still sees it blink.
        soundMissingLogged_ = true;
        c_.log.add(QStringLiteral("Brak wyjścia dźwięku: okno alarmu bez sygnału syreny"));
    }
}

} // namespace tolvex
