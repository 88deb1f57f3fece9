/*
 * Keeps one MQTT bridge in step with the saved settings and the open system. wire adds the
 * settings tab and the diagnostics line, start fills the tab and starts the periodic check, and
 * both the check and an edit in the options dialog end in follow, which decides whether the bridge
 * runs. bridgedSystem_ remembers the system the bridge was last started for, and is empty when
 * none should run.
 */
#include "MqttFeature.h"

#include "DiagnosticsWindow.h"
#include "MqttBridge.h"
#include "MqttSettingsPage.h"
#include "ServiceOptionsDialog.h"

#include <QTabWidget>

namespace tolvex {

MqttFeature::MqttFeature(const ProgramContext& context, QObject* parent)
    : QObject(parent), c_(context),
      bridge_(std::make_unique<MqttBridge>(context.ws, context.eventTexts, context.timers)),
      check_(context.timers, kCheckMs, [this] { follow(false); })
{
}

MqttFeature::~MqttFeature() = default;

void MqttFeature::wire()
{
    if (auto* options = qobject_cast<ServiceOptionsDialog*>(c_.host.window(WindowId::ServiceOptions))) {
        page_ = new MqttSettingsPage(options);
        options->pages()->addTab(page_, MqttSettingsPage::kTitle);
        connect(options, &QDialog::finished, this, [this] {
            const MqttSettings edited = page_->settings();
            // The finished signal comes however the dialog is closed, and closing it unchanged
            // must not restart a running bridge.
            if (edited == MqttSettings::load(c_.store)) return;
            edited.store(c_.store);
            follow(true);
        });
    }
    if (auto* diagnostics = qobject_cast<DiagnosticsWindow*>(c_.host.window(WindowId::Diagnostics)))
        diagnostics->addStatusLine([this] { return bridge_->statusLine(); });
}

void MqttFeature::start()
{
    if (page_ != nullptr) page_->setSettings(MqttSettings::load(c_.store));
    check_.start();
    follow(false);
}

void MqttFeature::stop()
{
    check_.stop();
    bridge_->stop();
    bridgedSystem_.clear();
}

void MqttFeature::follow(bool settingsChanged)
{
    const MqttSettings settings = MqttSettings::load(c_.store);
    if (page_ != nullptr && settingsChanged) page_->setSettings(settings);
    const QString system = c_.host.currentSystemFolder().isEmpty() ? QString() : c_.host.currentSystemName();
    if (!settings.enabled || system.isEmpty()) {
        if (bridge_->running()) bridge_->stop();
        bridgedSystem_.clear();
        return;
    }
    // Only a running bridge is left as it is; one that is not running is started again at the next
    // check.
    if (bridge_->running() && !settingsChanged && system == bridgedSystem_) return;
    bridgedSystem_ = system;
    bridge_->start(settings, system);
}

} // namespace tolvex
