#include "MqttEventFeed.h"

#include "AtomicFile.h"

#include <QFile>

#include <algorithm>

namespace tolvex {

void MqttEventFeed::setArchivePath(const QString& archivePath)
{
    notePath_ = archivePath.isEmpty() ? QString() : archivePath + kNoteSuffix;
    last_.reset();
    stored_.reset();
    if (notePath_.isEmpty()) return;
    QFile file(notePath_);
    if (!file.open(QIODevice::ReadOnly)) return;
    last_ = EventIdentity::fromHex(file.read(64).trimmed());
    stored_ = last_;
}

std::vector<int> MqttEventFeed::due(const EventTable& table, int limit)
{
    if (!last_) {
        // The first sight of an archive: its newest event is where publishing starts.
        for (int slot = 1; slot < EventTable::kSlots && table[slot].address != -1; ++slot) {
            if (isMarker(table[slot])) continue;
            last_ = EventIdentity::of(table[slot]);
            break;
        }
        return {};
    }
    // Everything newer than the remembered event; when it is no longer in the table (the
    // archive was replaced), everything the table holds is new.
    std::vector<int> newestFirst;
    for (int slot = 1; slot < EventTable::kSlots && table[slot].address != -1; ++slot) {
        const EventRecord& r = table[slot];
        if (last_->matches(r)) break;
        if (!isMarker(r)) newestFirst.push_back(slot);
    }
    std::reverse(newestFirst.begin(), newestFirst.end());
    if (static_cast<int>(newestFirst.size()) > limit)
        newestFirst.resize(static_cast<std::size_t>(std::max(limit, 0)));
    return newestFirst;
}

bool MqttEventFeed::storeNote()
{
    if (notePath_.isEmpty() || !last_ || (stored_ && stored_->bytes == last_->bytes)) return true;
    if (!writeFileAtomically(notePath_, last_->toHex() + '\n')) return false;
    stored_ = last_;
    return true;
}

} // namespace tolvex
