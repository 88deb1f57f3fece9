/*
 * Keeps the alarm window's wording and its two switches in the settings store, in a subkey picked
 * by the keypad's port name. Loading and storing walk the same table of rows, which ties each
 * value name to a text member, so the two can't drift apart. Both also derive the subkey through
 * the same function.
 */
#include "AlarmTexts.h"

#include "PortSettingsRecord.h"
#include "SettingsStore.h"

#include <array>
#include <utility>

namespace tolvex {

namespace {

const QString kShowPartitions = QStringLiteral("ShowStr");
const QString kPlaySound = QStringLiteral("PlaySound");

} // namespace

const std::array<AlarmTexts::Row, AlarmTexts::kRowCount>& AlarmTexts::rows()
{
    // Built on the first call and shared afterwards. A new text needs a row here and a matching
    // kRowCount; a count larger than the list would leave rows with null pointers that load and
    // store then use. The value names are storage keys and must stay untranslated, unlike the
    // labels beside them.
    static const std::array<Row, kRowCount> table{{
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "Tytuł okna"), u"TALARM", &AlarmTexts::title},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "Strefa"), u"Strefa", &AlarmTexts::partitionWord},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "Wejście"), u"Wejście", &AlarmTexts::zoneWord},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "ALARM"), u"ALARM", &AlarmTexts::zoneAlarm},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "BYŁ ALARM"), u"BYŁ ALARM", &AlarmTexts::zoneAlarmMemory},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "ALARM WŁAMANIOWY"), u"ALARM WŁAMANIOWY",
         &AlarmTexts::partitionBurglary},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "BYŁ ALARM WŁAMANIOWY"), u"BYŁ ALARM WŁAMANIOWY",
         &AlarmTexts::partitionBurglaryMemory},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "SABOTAŻ"), u"SABOTAŻ", &AlarmTexts::zoneTamper},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "BYŁ SABOTAŻ"), u"BYŁ SABOTAŻ",
         &AlarmTexts::zoneTamperMemory},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "POŻAR"), u"POŻAR", &AlarmTexts::partitionFire},
        {QT_TRANSLATE_NOOP("tolvex::AlarmTexts", "BYŁ POŻAR"), u"BYŁ POŻAR",
         &AlarmTexts::partitionFireMemory},
    }};
    return table;
}

QString AlarmTexts::subkeyFor(const QString& keypadPortName)
{
    // The digit is the character the port record keeps at its byte 8 (the name's fourth).
    PortSettingsRecord record;
    // Going through the record's own encoding keeps the digit equal to what that record holds:
    // "COM3" leads to "TXT3". If the byte is not an ASCII letter or digit, the subkey is plain
    // "TXT".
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
    for (const Row& row : rows()) {
        // An empty result leaves the member's default in place, so a text stored as empty comes
        // back as the default.
        const QString stored = store.readText(subkey, QString::fromUtf16(row.valueName));
        if (!stored.isEmpty()) texts.*row.text = stored;
    }
    // Both switches count as on when the store has no value for them.
    texts.showPartitions = store.readBool(subkey, kShowPartitions, true);
    texts.playSound = store.readBool(subkey, kPlaySound, true);
    return texts;
}

void AlarmTexts::store(SettingsStore& store, const QString& keypadPortName) const
{
    const QString subkey = subkeyFor(keypadPortName);
    // Writes every row, including texts still at their defaults, so later loads read these stored
    // values.
    for (const Row& row : rows())
        store.writeText(subkey, QString::fromUtf16(row.valueName), this->*row.text);
    store.writeBool(subkey, kShowPartitions, showPartitions);
    store.writeBool(subkey, kPlaySound, playSound);
}

} // namespace tolvex
