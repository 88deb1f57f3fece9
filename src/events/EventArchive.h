#pragma once

#include "EventRecord.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tolvex {

// The event archive "Std.nev": 16-byte records, oldest first, no header; the address is stored
// little-endian whatever the machine.
namespace EventArchive {

inline constexpr const char* kFileName = "Std.nev";
inline constexpr int kRecordSize = 16;

QByteArray encode(const EventRecord& r);
EventRecord decode(const char* bytes);

struct Loaded
{
    bool exists = false;
    std::vector<EventRecord> records;
    // Not empty when the file held a torn record at its end (the whole records before it are
    // loaded) or could not be read.
    QString damage;
};
Loaded read(const QString& path);

// Replaces the archive with these records through the crash-safe writer: a program killed at
// any moment leaves either the old or the new archive, never a mix.
bool write(const QString& path, const std::vector<EventRecord>& records, QString* error = nullptr);

} // namespace EventArchive

} // namespace tolvex
