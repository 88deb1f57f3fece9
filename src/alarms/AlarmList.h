#pragma once

#include "AlarmTexts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tolvex {

class LiveState;
class SystemModel;

// The name of the first map that shows a partition or a zone; empty when no map shows it.
using MapLookup = std::function<QString(bool partition, int number)>;

// One line per partition and zone that is in alarm or holds an alarm memory, in the alarm
// window's layout: the head (word, number, name) padded to 28 characters, " - " and the text,
// all padded to 60, then " Mapa: " and the map's name or "BRAK". An alarm hides its own memory;
// a burglary and a fire alarm (or a zone's alarm and its tamper alarm) are two lines.
QStringList alarmLines(const SystemModel& model, const LiveState& live, const AlarmTexts& texts,
                       const MapLookup& mapOf);

// The item a line names: a partition line begins with the partition word; the number is the run
// of digits after the leading characters up to the first digit 1-9. Nothing for a line without
// such a number.
struct AlarmItem
{
    bool partition = false;
    int number = 0;
};
std::optional<AlarmItem> alarmItemOf(const QString& line, const AlarmTexts& texts);

} // namespace tolvex
