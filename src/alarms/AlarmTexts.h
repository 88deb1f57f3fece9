#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>

namespace tolvex {

class SettingsStore;

// The words and texts of the alarm window and its two switches. The operator edits them in the
// service options, one set per keypad port (the port name's digit): a workstation with keypads
// of two buildings names their alarms apart.
// The defaults are in the program's language (they are made when a window asks for them, after
// the translator is installed); what the operator stored is shown as stored.
struct AlarmTexts
{
    Q_DECLARE_TR_FUNCTIONS(tolvex::AlarmTexts)

public:
    QString title = tr("ALARM");
    QString partitionWord = tr("Strefa");
    QString zoneWord = tr("Wejście");
    QString zoneAlarm = tr("ALARM");
    QString zoneAlarmMemory = tr("BYŁ ALARM");
    QString zoneTamper = tr("SABOTAŻ");
    QString zoneTamperMemory = tr("BYŁ SABOTAŻ");
    QString partitionBurglary = tr("ALARM WŁAMANIOWY");
    QString partitionBurglaryMemory = tr("BYŁ ALARM WŁAMANIOWY");
    QString partitionFire = tr("POŻAR");
    QString partitionFireMemory = tr("BYŁ POŻAR");
    bool showPartitions = true;
    bool playSound = true;

    // The eleven texts in the order the service options list them: the row name the operator
    // reads (translated where it is shown), the name the value is stored under (the row name, but
    // "T" + "ALARM" for the title) and the text it holds.
    struct Row
    {
        const char* rowName;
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
