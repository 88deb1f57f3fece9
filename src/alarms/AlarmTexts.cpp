#include "AlarmTexts.h"

#include "PortSettingsRecord.h"
#include "SettingsStore.h"

#include <array>
#include <utility>

namespace tolvex {

namespace {

// The stored value names are the row names of the options' grid; the title's is "T" + "ALARM".
constexpr std::array<std::pair<const char16_t*, QString AlarmTexts::*>, 11> kTextValues{{
    {u"TALARM", &AlarmTexts::title},
    {u"Strefa", &AlarmTexts::partitionWord},
    {u"Wejście", &AlarmTexts::zoneWord},
    {u"ALARM", &AlarmTexts::zoneAlarm},
    {u"BYŁ ALARM", &AlarmTexts::zoneAlarmMemory},
    {u"ALARM WŁAMANIOWY", &AlarmTexts::partitionBurglary},
    {u"BYŁ ALARM WŁAMANIOWY", &AlarmTexts::partitionBurglaryMemory},
    {u"SABOTAŻ", &AlarmTexts::zoneTamper},
    {u"BYŁ SABOTAŻ", &AlarmTexts::zoneTamperMemory},
    {u"POŻAR", &AlarmTexts::partitionFire},
    {u"BYŁ POŻAR", &AlarmTexts::partitionFireMemory},
}};

const QString kShowPartitions = QStringLiteral("ShowStr");
const QString kPlaySound = QStringLiteral("PlaySound");

} // namespace

QString AlarmTexts::subkeyFor(const QString& keypadPortName)
{
    // The digit is the character the port record keeps at its byte 8 (the name's fourth).
    PortSettingsRecord record;
    record.setPortName(keypadPortName);
    const std::uint8_t digit = record.encode()[8];
    QString subkey = QStringLiteral("TXT");
    // Only a letter or digit: anything else could turn the value name into a path.
    if (digit < 0x80 && QChar(digit).isLetterOrNumber()) subkey += QChar(digit);
    return subkey;
}

AlarmTexts AlarmTexts::load(const SettingsStore& store, const QString& keypadPortName)
{
    const QString subkey = subkeyFor(keypadPortName);
    AlarmTexts texts;
    for (const auto& [name, member] : kTextValues) {
        const QString stored = store.readText(subkey, QString::fromUtf16(name));
        if (!stored.isEmpty()) texts.*member = stored;
    }
    texts.showPartitions = store.readBool(subkey, kShowPartitions, true);
    texts.playSound = store.readBool(subkey, kPlaySound, true);
    return texts;
}

void AlarmTexts::store(SettingsStore& store, const QString& keypadPortName) const
{
    const QString subkey = subkeyFor(keypadPortName);
    for (const auto& [name, member] : kTextValues)
        store.writeText(subkey, QString::fromUtf16(name), this->*member);
    store.writeBool(subkey, kShowPartitions, showPartitions);
    store.writeBool(subkey, kPlaySound, playSound);
}

} // namespace tolvex
