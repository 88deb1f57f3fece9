/*
 * Sends events that have not been output yet to a text file and to a printer or serial port. Both
 * paths walk the table from slot 1, the newest event, towards older ones until they meet the event
 * handled last, then put out what they collected in reverse, oldest first. An EventIdentity marks
 * that stopping point, kept in a note beside the text file and in the settings store for the
 * printout. It is saved only after the output, so a failed write leaves its events for the next
 * run. DailyPrintoutSchedule works separately and only tells when a daily printout is due.
 */
#include "EventOutputs.h"

#include "AtomicFile.h"
#include "Cp1250.h"
#include "EventFormat.h"
#include "SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tolvex {

namespace {

constexpr int kAccessControlClass = 4;

bool wanted(const EventRecord& record, bool accessEventsOnly)
{
    return !accessEventsOnly || record.eventClass() == kAccessControlClass;
}

// Lets a file's last line be compared with a formatted line regardless of padding, and keeps the
// padding off the printer.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// One event of a run, newest first as the walk finds them.
struct OutputCandidate
{
    int slot = 0;
    // False for an event the options leave out. The printout still collects such an event, so that
    // its remembered position can move past it.
    bool take = false;
    QString line;
};

// What the text file's note says: the newest event handled and the file's last line then.
struct TextFileNote
{
    EventIdentity newest;
    QString lastLine;
};

// The first line of the note is the identity in hex digits, the rest is the text file's last line
// in code page 1250. A note that cannot be opened, has no line end or holds no valid identity
// counts as missing.
std::optional<TextFileNote> readNote(const QString& path)
{
    QFile file(path + EventOutputs::kMarkerSuffix);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.read(4096);
    const qsizetype end = data.indexOf('\n');
    if (end < 0) return std::nullopt;
    const std::optional<EventIdentity> id = EventIdentity::fromHex(data.left(end).trimmed());
    if (!id) return std::nullopt;
    QByteArray rest = data.mid(end + 1);
    // Only the closing line end is removed. Trailing blanks stay, because writeTextFile compares
    // this text exactly with the file's last line.
    if (rest.endsWith('\n')) rest.chop(1);
    return TextFileNote{*id, cp1250::decode(rest)};
}

void writeNote(const QString& path, const EventIdentity& newest, const QString& lastLine)
{
    // A lost note only makes the next run find its place by the file's last line.
    writeFileAtomically(path + EventOutputs::kMarkerSuffix,
                        newest.toHex() + '\n' + cp1250::encode(lastLine) + '\n');
}

} // namespace

EventIdentity EventIdentity::of(const EventRecord& record)
{
    EventIdentity id;
    const auto address = static_cast<std::uint32_t>(record.address);
    // Low byte first: address 0x4000 becomes 00 40 00 00. This order must stay, since identities
    // are stored between runs and writePrintout compares these four bytes alone with a value of
    // the earlier layout.
    for (int i = 0; i < 4; ++i) id.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(address >> (8 * i));
    for (std::size_t i = 0; i < record.entry.size(); ++i) id.bytes[4 + i] = record.entry[i];
    id.bytes[4] &= 0xF0; // the monitoring statuses change when a pending entry is read again
    return id;
}

QByteArray EventIdentity::toHex() const
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), kSize).toHex().toUpper();
}

std::optional<EventIdentity> EventIdentity::fromHex(const QByteArray& hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    // The text must be 24 characters long and decode to 12 bytes; QByteArray::fromHex skips
    // characters that are not hex digits, so its result can be shorter than the text suggests.
    if (hex.size() != 2 * static_cast<qsizetype>(kSize) || raw.size() != static_cast<qsizetype>(kSize))
        return std::nullopt;
    EventIdentity id;
    std::copy(raw.begin(), raw.end(), id.bytes.begin());
    return id;
}

// Only references are kept, so the store, the model and the library must outlive this object.
EventOutputs::EventOutputs(SettingsStore& store, const SystemModel& model, const EventTextLibrary& library)
    : store_(store), model_(model), library_(library)
{
}

void EventOutputs::run(const EventTable& table, const EventOutputOptions& options)
{
    // The result is not used here: a failed text file does not keep the printout from running.
    if (!options.textFilePath.isEmpty()) writeTextFile(table, options.textFilePath, options.accessEventsOnly);
    if (options.printoutPort != 0)
        writePrintout(table, options.printoutPort, options.systemFolder, options.accessEventsOnly);
}

QString EventOutputs::lastLineOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - kTailBytes));
    QByteArray tail = file.readAll();
    const qsizetype end = tail.lastIndexOf('\n');
    if (end < 0) return {};
    // Text after the last line end is an unfinished line and is dropped: "A\nB\npart" gives "B".
    // When no earlier line end is in the tail, lastIndexOf returns -1 and the next step keeps the
    // tail from its start.
    tail.truncate(end);
    tail = tail.mid(tail.lastIndexOf('\n') + 1);
    if (tail.endsWith('\r')) tail.chop(1);
    return cp1250::decode(tail);
}

bool EventOutputs::writeTextFile(const EventTable& table, const QString& path, bool accessEventsOnly)
{
    if (table[1].address == -1) return true;
    // The path comes from the system's data file, which may have been brought from elsewhere:
    // only an absolute path, and only ever appended to as a regular file.
    const QFileInfo info(path);
    if (info.isRelative() || (info.exists() && !info.isFile())) {
        if (beep_) beep_();
        return false;
    }

    const QString lastLine = lastLineOf(path);
    std::optional<TextFileNote> note = readNote(path);
    if (note && note->lastLine != lastLine) note.reset(); // the file was changed since
    const QString lastText = withoutTrailingBlanks(lastLine);

    std::vector<OutputCandidate> found;
    // Slot 1 is the newest event and address -1 marks the first unread slot, so the walk ends at
    // the known event or where the read events end.
    for (int slot = 1; slot <= kMaxEvents && table[slot].address != -1; ++slot) {
        const EventRecord& record = table[slot];
        if (note && note->newest.matches(record)) break;
        const EventRecord older = slot + 1 < EventTable::kSlots ? table[slot + 1] : EventRecord{};
        QString line = formatEvent(record, older, false, model_, library_).line;
        // Without a usable note the event is recognised by its text. An empty last line stops
        // nothing, so a new file receives the wanted events of the whole walk.
        if (!note && !lastText.isEmpty() && withoutTrailingBlanks(line) == lastText) break;
        if (wanted(record, accessEventsOnly)) found.push_back({slot, true, std::move(line)});
    }
    const EventIdentity newest = EventIdentity::of(table[1]);
    if (found.empty()) {
        // Nothing to append, but newer events may have been filtered out. Moving the note to the
        // newest one saves walking over them again, while the last line stays as it is in the
        // file.
        if (!note || note->newest.bytes != newest.bytes) writeNote(path, newest, lastLine);
        return true;
    }

    QByteArray bytes;
    // The walk found the newest event first, so the reverse order appends the oldest first.
    for (auto it = found.rbegin(); it != found.rend(); ++it) bytes += cp1250::encode(it->line) + '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (beep_) beep_();
        return false;
    }
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Take back a partial write so that the next run neither repeats nor loses a line.
        file.resize(before);
        if (beep_) beep_();
        return false;
    }
    file.close();
    // The two parts may belong to different events: the identity is that of slot 1 even if the
    // filter left it out, while the line is the newest one written, now the last in the file.
    writeNote(path, newest, found.front().line);
    return true;
}

QString EventOutputs::printoutPortName(int port)
{
    static const std::array<QString, 5> names = {QString(), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                                                 QStringLiteral("COM1"), QStringLiteral("COM2")};
    return port >= 1 && port <= 4 ? names[static_cast<std::size_t>(port)] : QString();
}

QString EventOutputs::printoutDevice(int port) const
{
    const QString name = printoutPortName(port);
    if (name.isEmpty()) return {};
    if (port <= 2) {
        // The line printers have their own entries beside the serial ports' in "ports".
        const QString configured = store_.readText(QStringLiteral("ports"), name).trimmed();
        if (!configured.isEmpty()) return configured;
        return port == 1 ? kDefaultLpt1 : kDefaultLpt2;
    }
    const PortNameMap map = store_.portNameMap();
    return map.devicePath(name);
}

QString EventOutputs::lastPrintedValueName(const QString& systemFolder)
{
    QString folder = systemFolder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The closing "/" counts among the four characters: "/data/site12" gives "e12/_evprn".
    return folder.right(4) + QStringLiteral("_evprn");
}

int EventOutputs::writePrintout(const EventTable& table, int port, const QString& systemFolder,
                                bool accessEventsOnly)
{
    const QString device = printoutDevice(port);
    if (device.isEmpty() || table[1].address == -1) return 0;
    const QString valueName = lastPrintedValueName(systemFolder);
    std::array<std::uint8_t, EventIdentity::kSize> stored{};
    const std::size_t storedSize = store_.readBinary(QString(), valueName, stored);
    const auto isRemembered = [&](const EventRecord& record) {
        if (storedSize == EventIdentity::kSize) return EventIdentity{stored}.matches(record);
        // A value of the earlier layout: the event's address alone.
        if (storedSize == 4)
            return std::equal(stored.begin(), stored.begin() + 4, EventIdentity::of(record).bytes.begin());
        return false;
    };

    std::vector<OutputCandidate> found;
    // With nothing remembered only slot 1 is looked at, so the first use does not print the whole
    // event memory.
    const int limit = storedSize == 0 ? 1 : kMaxEvents;
    for (int slot = 1; slot <= limit && table[slot].address != -1; ++slot) {
        const EventRecord& record = table[slot];
        if (isRemembered(record)) break;
        OutputCandidate c{slot, wanted(record, accessEventsOnly), {}};
        // Events left out by the filter are collected without a text, which spares the formatting.
        if (c.take) {
            const EventRecord older = slot + 1 < EventTable::kSlots ? table[slot + 1] : EventRecord{};
            c.line = formatEvent(record, older, false, model_, library_).line;
        }
        found.push_back(std::move(c));
    }

    int printed = 0;
    std::optional<EventIdentity> done;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (it->take) {
            // A failed line ends the loop before its event is marked as done. If A, B and C are
            // waiting and B fails, A is remembered and the next run starts with B.
            if (!writer_(device, cp1250::encode(withoutTrailingBlanks(it->line)) + "\r\n")) break;
            ++printed;
        }
        done = EventIdentity::of(table[it->slot]);
    }
    // Stays unset when the very first line failed, and the stored value is then left as it was.
    if (done) store_.writeBinary(QString(), valueName, done->bytes);
    return printed;
}

bool EventOutputs::writeToDevice(const QString& device, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(device);
    // Non-blocking only for the open: a serial port without carrier would wait there.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    // Nothing is written to a regular file, even if the configured path names one.
    bool ok = ::fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    if (ok) {
        const int flags = ::fcntl(fd, F_GETFL);
        // Back to blocking mode, so that write waits for a slow device instead of failing with
        // EAGAIN.
        ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, so the loop goes on from there. A result of 0
        // counts as a failure, as it could otherwise repeat forever.
        if (n <= 0) ok = false;
        else written += n;
    }
    ::close(fd);
    return ok;
}

std::optional<int> DailyPrintoutSchedule::setTime(const QString& field)
{
    const auto number = [&](int from) {
        bool ok = false;
        const int value = field.mid(from, 2).trimmed().toInt(&ok);
        return ok ? value : 0;
    };
    const int hours = number(0);
    const int minutes = number(3);
    // Hour 24 is accepted: "24:00" gives 1440, which no time of day reaches, so check never
    // reports it as due. "06:30" gives 390.
    if (hours < 0 || hours >= 25 || minutes < 0 || minutes >= 60) return std::nullopt;
    return hours * 60 + minutes;
}

bool DailyPrintoutSchedule::check(const QTime& now, const QString& field)
{
    const std::optional<int> at = setTime(field);
    if (!at) return false;
    const int minuteOfDay = now.hour() * 60 + now.minute();
    // With "06:30" a check at 06:29 (389) sets the flag, the first one from 06:30 on returns true
    // and clears it, and later checks return false until a check after midnight sets it again.
    if (minuteOfDay < *at) {
        pending_ = true;
        return false;
    }
    if (!pending_) return false;
    pending_ = false;
    return true;
}

} // namespace tolvex
