#pragma once

#include "EventRecord.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace tolvex {

// The event archive "Std.nev": 16-byte records, oldest first, no header; the address is stored
// little-endian whatever the machine.
namespace EventArchive {

inline constexpr const char* kFileName = "Std.nev";
inline constexpr int kRecordSize = 16;
// The diagnostics line of an archive that exists but could not be read whole.
inline const QString kReadErrorText = QStringLiteral("EV: error reading event file");

QByteArray encode(const EventRecord& r);
EventRecord decode(const char* bytes);

struct Loaded
{
    bool exists = false;
    // The file exists but could not be read whole: no access, an I/O error, or fewer bytes than
    // its size. `records` holds the whole records read before the failure; an archive of years
    // must never be replaced from them.
    bool unreadable = false;
    std::vector<EventRecord> records;
    // Not empty when the file held a torn record at its end (the whole records before it are
    // loaded; the next save drops the torn bytes) or could not be read: the reason.
    QString damage;
};
Loaded read(const QString& path);
// The same from a device already open for reading (the file, or any other source of the bytes).
Loaded read(QIODevice& device);

// Replaces the archive with these records through the crash-safe writer: a program killed at
// any moment leaves either the old or the new archive, never a mix.
bool write(const QString& path, const std::vector<EventRecord>& records, QString* error = nullptr);

} // namespace EventArchive

} // namespace tolvex
