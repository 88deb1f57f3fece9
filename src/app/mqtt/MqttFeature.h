#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "TimerService.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tolvex {

class MqttBridge;
class MqttSettingsPage;

// The MQTT bridge in the program: its tab in the service options, its line in the diagnostics
// window, and the bridge of the open system started with the program's tick (again when another
// system opens or the settings change) and stopped when the program closes.
class MqttFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    static constexpr int kCheckMs = 1000;

    explicit MqttFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~MqttFeature() override;

    QWidget* createWindow(WindowId) override { return nullptr; }
    void wire() override;
    void start() override;
    void stop() override;

    MqttBridge& bridge() const { return *bridge_; }

private:
    // Starts, restarts or stops the bridge as the settings and the open system ask.
    void follow(bool settingsChanged);

    ProgramContext c_;
    std::unique_ptr<MqttBridge> bridge_;
    MqttSettingsPage* page_ = nullptr;
    Timer check_;
    QString bridgedSystem_;
};

} // namespace tolvex
