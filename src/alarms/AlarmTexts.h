#pragma once

#include <QString>

#include <array>

namespace tolvex {

class SettingsStore;

// The words and texts of the alarm window and its two switches. The operator edits them in the
// service options, one set per keypad port (the port name's digit): a workstation with keypads
// of two buildings names their alarms apart.
struct AlarmTexts
{
    QString title = QStringLiteral("ALARM");
    QString partitionWord = QStringLiteral("Strefa");
    QString zoneWord = QStringLiteral("Wejście");
    QString zoneAlarm = QStringLiteral("ALARM");
    QString zoneAlarmMemory = QStringLiteral("BYŁ ALARM");
    QString zoneTamper = QStringLiteral("SABOTAŻ");
    QString zoneTamperMemory = QStringLiteral("BYŁ SABOTAŻ");
    QString partitionBurglary = QStringLiteral("ALARM WŁAMANIOWY");
    QString partitionBurglaryMemory = QStringLiteral("BYŁ ALARM WŁAMANIOWY");
    QString partitionFire = QStringLiteral("POŻAR");
    QString partitionFireMemory = QStringLiteral("BYŁ POŻAR");
    bool showPartitions = true;
    bool playSound = true;

    // The eleven texts in the order the service options list them: the row name the operator
    // reads, the name the value is stored under (the row name, but "T" + "ALARM" for the title)
    // and the text it holds.
    struct Row
    {
        const char16_t* rowName;
        const char16_t* valueName;
        QString AlarmTexts::*text;
    };
    static constexpr int kRowCount = 11;
    static const std::array<Row, kRowCount>& rows();

    // The subkey of a keypad port: "TXT" + the digit of its name ("COM3" → "TXT3").
    static QString subkeyFor(const QString& keypadPortName);

    // The texts stored for the port; a missing or empty text keeps its default, a missing or
    // unreadable switch is on.
    static AlarmTexts load(const SettingsStore& store, const QString& keypadPortName);
    void store(SettingsStore& store, const QString& keypadPortName) const;

    friend bool operator==(const AlarmTexts&, const AlarmTexts&) = default;
};

} // namespace tolvex
