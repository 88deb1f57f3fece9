#pragma once

#include <QString>

namespace tolvex {

class SettingsStore;

// The bridge's settings, in the program's settings file under the subkey "mqtt". The broker
// password is one of them, so storing them makes the settings file readable by its owner only.
struct MqttSettings
{
    static inline const QString kSubkey = QStringLiteral("mqtt");
    static constexpr int kDefaultPort = 1883;
    static constexpr int kDefaultTlsPort = 8883;

    bool enabled = false;
    QString host = QStringLiteral("127.0.0.1");
    int port = kDefaultPort;
    QString caFile;
    QString certFile;
    QString keyFile;
    QString user;
    QString password;
    // Empty: "tolvex/" + the system's id (topicId of its name).
    QString prefix;
    bool discovery = true;
    // Commands from the broker are taken only when this is on.
    bool commands = false;

    bool operator==(const MqttSettings&) const = default;

    // Missing or mistyped values keep their defaults; a port outside 1..65535 is the default.
    static MqttSettings load(const SettingsStore& store);
    void store(SettingsStore& store) const;

    // The prefix in effect for a system of this name.
    QString topicPrefix(const QString& systemName) const;
};

// A system's name made safe for a topic level and a Home Assistant id: Polish letters without
// their marks, lower case, every run of other characters one "_", none at either end; "system"
// when nothing is left.
QString topicId(const QString& name);

} // namespace tolvex
