#pragma once

#include "MqttSettings.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace tolvex {

// The "MQTT" tab of the service options: the broker, its TLS files and account, the topic prefix,
// Home Assistant discovery and whether commands are taken. Only shows and edits the settings;
// the program stores them and starts the bridge again.
class MqttSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("MQTT");

    explicit MqttSettingsPage(QWidget* parent = nullptr);

    void setSettings(const MqttSettings& settings);
    MqttSettings settings() const;

    QCheckBox* enabledBox() const { return enabled_; }
    QLineEdit* hostEdit() const { return host_; }
    QLineEdit* passwordEdit() const { return password_; }
    QCheckBox* commandsBox() const { return commands_; }

private:
    QCheckBox* enabled_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* caFile_ = nullptr;
    QLineEdit* certFile_ = nullptr;
    QLineEdit* keyFile_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QCheckBox* discovery_ = nullptr;
    QCheckBox* commands_ = nullptr;
};

} // namespace tolvex
