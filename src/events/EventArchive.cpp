#include "EventArchive.h"

#include "AtomicFile.h"

#include <QFile>

#include <cstring>

namespace tolvex::EventArchive {

QByteArray encode(const EventRecord& r)
{
    QByteArray out(kRecordSize, '\0');
    const auto a = static_cast<std::uint32_t>(r.address);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((a >> (8 * i)) & 0xFF);
    std::memcpy(out.data() + 4, r.entry.data(), r.entry.size());
    std::memcpy(out.data() + 12, r.year.data(), r.year.size());
    out[15] = static_cast<char>(r.zero);
    return out;
}

EventRecord decode(const char* bytes)
{
    EventRecord r;
    std::uint32_t a = 0;
    for (int i = 0; i < 4; ++i)
        a |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    r.address = static_cast<std::int32_t>(a);
    std::memcpy(r.entry.data(), bytes + 4, r.entry.size());
    std::memcpy(r.year.data(), bytes + 12, r.year.size());
    r.zero = static_cast<std::uint8_t>(bytes[15]);
    return r;
}

Loaded read(const QString& path)
{
    Loaded loaded;
    QFile file(path);
    if (!file.exists()) return loaded;
    loaded.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.damage = QStringLiteral("EV: cannot open event file: ") + file.errorString();
        return loaded;
    }
    const QByteArray data = file.readAll();
    const qsizetype whole = data.size() / kRecordSize;
    loaded.records.reserve(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i)
        loaded.records.push_back(decode(data.constData() + i * kRecordSize));
    if (const qsizetype torn = data.size() % kRecordSize; torn != 0)
        loaded.damage = QStringLiteral("EV: event file damaged: %1 bytes of a torn record after %2 records ignored")
                            .arg(torn)
                            .arg(whole);
    return loaded;
}

bool write(const QString& path, const std::vector<EventRecord>& records, QString* error)
{
    QByteArray data;
    data.reserve(static_cast<qsizetype>(records.size()) * kRecordSize);
    for (const EventRecord& r : records)
        data += encode(r);
    return writeFileAtomically(path, data, error);
}

} // namespace tolvex::EventArchive
