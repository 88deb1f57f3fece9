/*
 * Converts event records to and from their 16-byte form and reads or writes a whole archive of
 * them. Reading by path opens the file and hands it to the device overload, which gathers the
 * bytes first and cuts them into records afterwards, so whatever arrived before a failure is still
 * decoded. Writing builds the whole content in memory and passes it on in a single call.
 */
#include "EventArchive.h"

#include "AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace tolvex::EventArchive {

QByteArray encode(const EventRecord& r)
{
    QByteArray out(kRecordSize, '\0');
    const auto a = static_cast<std::uint32_t>(r.address);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((a >> (8 * i)) & 0xFF);
    // Bytes 4 to 11 belong to the entry and 12 to 14 to the year, so the two arrays must fit those
    // 8 and 3 bytes; decode() relies on the same layout.
    std::memcpy(out.data() + 4, r.entry.data(), r.entry.size());
    std::memcpy(out.data() + 12, r.year.data(), r.year.size());
    out[15] = static_cast<char>(r.zero);
    return out;
}

EventRecord decode(const char* bytes)
{
    EventRecord r;
    std::uint32_t a = 0;
    // Each byte goes through an unsigned type first, because a negative char such as 0xFF would
    // otherwise set the higher bits too.
    for (int i = 0; i < 4; ++i)
        a |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    r.address = static_cast<std::int32_t>(a);
    std::memcpy(r.entry.data(), bytes + 4, r.entry.size());
    std::memcpy(r.year.data(), bytes + 12, r.year.size());
    r.zero = static_cast<std::uint8_t>(bytes[15]);
    return r;
}

Loaded read(QIODevice& device)
{
    Loaded loaded;
    loaded.exists = true;
    // A read that fails part-way must be told apart from the end of the file, so the bytes are
    // taken chunk by chunk and a file that ends before its size counts as failed too.
    const qint64 expected = device.isSequential() ? -1 : device.size() - device.pos();
    constexpr qsizetype kChunk = 64 * 1024;
    QByteArray data;
    if (expected > 0) data.reserve(static_cast<qsizetype>(expected));
    for (;;) {
        const qsizetype at = data.size();
        data.resize(at + kChunk);
        const qint64 n = device.read(data.data() + at, kChunk);
        // Shrinks the buffer back to what arrived; a result of -1 counts as 0 bytes here, so
        // earlier chunks are kept.
        data.resize(at + static_cast<qsizetype>(std::max<qint64>(n, 0)));
        if (n < 0) loaded.unreadable = true;
        if (n <= 0) break;
    }
    if (expected >= 0 && data.size() < expected) loaded.unreadable = true;

    // 40 bytes give 2 whole records and 8 torn bytes, which are not decoded.
    const qsizetype whole = data.size() / kRecordSize;
    loaded.records.reserve(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i)
        loaded.records.push_back(decode(data.constData() + i * kRecordSize));
    if (loaded.unreadable) {
        loaded.damage = QStringLiteral("EV: event file read failed after %1 bytes").arg(data.size());
        if (expected >= 0) loaded.damage += QStringLiteral(" of ") + QString::number(expected);
        if (const auto* file = qobject_cast<const QFileDevice*>(&device);
            file && file->error() != QFileDevice::NoError)
            loaded.damage += QStringLiteral(": ") + file->errorString();
    } else if (const qsizetype torn = data.size() % kRecordSize; torn != 0) {
        loaded.damage = QStringLiteral("EV: event file damaged: %1 bytes of a torn record after %2 records ignored")
                            .arg(torn)
                            .arg(whole);
    }
    return loaded;
}

Loaded read(const QString& path)
{
    QFile file(path);
    // A missing file is not a failure: exists stays false and damage stays empty.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Loaded loaded;
        loaded.exists = true;
        loaded.unreadable = true;
        loaded.damage = QStringLiteral("EV: cannot open event file: ") + file.errorString();
        return loaded;
    }
    return read(file);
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
