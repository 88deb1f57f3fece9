#pragma once

#include "EventOutputs.h"
#include "EventTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

// Which archived events the bridge has published. The newest event the broker acknowledged is
// remembered by its identity (address and entry bytes, as the automatic outputs do) in a note
// beside the archive ("Std.nev.mqtt"), so every event is published once, in archive order, across
// broker outages, lost links and restarts of the program.
//
// Without a note the bridge starts at the archive's newest event when it first sees one: the
// history before the bridge was switched on is not sent.
class MqttEventFeed
{
public:
    static inline const QString kNoteSuffix = QStringLiteral(".mqtt");

    // The archive the note belongs beside; the note is read at once (empty path: none).
    void setArchivePath(const QString& archivePath);
    const std::optional<EventIdentity>& last() const { return last_; }

    // The slots of the events after the last published one, oldest first, at most `limit` (the
    // oldest of them). Markers are passed over. With no note yet the table's newest event becomes
    // the last published one and nothing is due.
    std::vector<int> due(const EventTable& table, int limit);

    // The broker took this event: it and everything before it count as published.
    void published(const EventRecord& record) { last_ = EventIdentity::of(record); }
    // Writes the note (crash-safe); false when it could not be written.
    bool storeNote();

private:
    QString notePath_;
    std::optional<EventIdentity> last_;
    std::optional<EventIdentity> stored_;
};

} // namespace tolvex
