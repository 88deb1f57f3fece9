#pragma once

#include "EventTable.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tolvex {

class EventTextLibrary;
class SettingsStore;
class SystemModel;

// Which event an output has handled last: its linear address and its entry bytes without the two
// monitoring statuses (a pending entry is read again and its statuses change, it stays the same
// event). Address and bytes together tell an event apart from the one the ring later writes at
// the same address, and from another event of the same minute.
struct EventIdentity
{
    static constexpr std::size_t kSize = 12;
    std::array<std::uint8_t, kSize> bytes{};

    static EventIdentity of(const EventRecord& record);
    bool matches(const EventRecord& record) const { return of(record).bytes == bytes; }
    QByteArray toHex() const;
    static std::optional<EventIdentity> fromHex(const QByteArray& hex);
};

// The settings of the automatic outputs at the moment they run (the program takes them from the
// main settings and the open system's panel image).
struct EventOutputOptions
{
    QString textFilePath;          // empty: no text file
    bool accessEventsOnly = false; // "tkd": access-control events only (class 4)
    int printoutPort = 0;          // "wydr_b": 0 none, 1 LPT1, 2 LPT2, 3 COM1, 4 COM2
    QString systemFolder;          // names the remembered last printed event
};

// The automatic event outputs run after every event reading that stored new events: the event
// text file and the continuous printout on a line printer or serial port.
//
// Neither output loses or repeats an event. The text file keeps, beside it in "<file>.last", the
// identity of the newest event handled and the file's last line as it was left; the next run
// writes the events newer than that event. When that note is missing or the file was changed
// since (its last line differs), the file's last line is looked for among the events by its whole
// text instead. The continuous printout remembers the last event that reached the port under the
// program's settings key ("<last 4 characters of the system folder>_evprn"); a port that cannot be
// opened keeps the rest of the lines for the next run.
class EventOutputs
{
public:
    // Writes bytes to the device path; false when the device could not be opened or written.
    using PortWriter = std::function<bool(const QString& device, const QByteArray& bytes)>;

    static inline const QString kMarkerSuffix = QStringLiteral(".last");
    static constexpr int kMaxEvents = 49999;
    static constexpr int kTailBytes = 200;
    static inline const QString kDefaultLpt1 = QStringLiteral("/dev/usb/lp0");
    static inline const QString kDefaultLpt2 = QStringLiteral("/dev/lp0");

    EventOutputs(SettingsStore& store, const SystemModel& model, const EventTextLibrary& library);

    // A failed text file write beeps (the events are tried again next time).
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
    // The default writes to a character device or a FIFO that exists (see writeToDevice).
    void setPortWriter(PortWriter writer) { writer_ = std::move(writer); }

    // Both outputs, as the options ask.
    void run(const EventTable& table, const EventOutputOptions& options);

    // Appends the new events to the file, oldest first. False on a write error (after the beep);
    // true when there was nothing to do or everything was written.
    bool writeTextFile(const EventTable& table, const QString& path, bool accessEventsOnly);

    // Sends the new events to the port, oldest first, one line at a time; returns how many
    // lines reached it. Without a remembered event only the newest one is printed.
    int writePrintout(const EventTable& table, int port, const QString& systemFolder, bool accessEventsOnly);

    // "LPT1", "LPT2", "COM1", "COM2" for ports 1 to 4; empty otherwise.
    static QString printoutPortName(int port);
    // The device behind a printout port: an entry of the settings group "ports" when there is
    // one (LPT1=/dev/usb/lp1); otherwise LPT1 is /dev/usb/lp0, LPT2 /dev/lp0, COMn by the port
    // name map. Empty for port 0 or an unknown number.
    QString printoutDevice(int port) const;
    // The settings value of the last printed event: the system folder's last 4 characters (with
    // its closing "/") + "_evprn".
    static QString lastPrintedValueName(const QString& systemFolder);

    // Opens an existing character device or FIFO write-only (never creating or truncating a
    // file, never taking it as controlling terminal), writes the bytes and closes it.
    static bool writeToDevice(const QString& device, const QByteArray& bytes);

    // The last complete line among the file's last 200 bytes, without its line end; empty for a
    // missing or empty file.
    static QString lastLineOf(const QString& path);

private:
    SettingsStore& store_;
    const SystemModel& model_;
    const EventTextLibrary& library_;
    std::function<void()> beep_;
    PortWriter writer_ = &EventOutputs::writeToDevice;
};

// The automatic daily printout's clock: due once a day at the first check at or after the set
// time, and only when a check before that time saw it coming (a program started after the time
// prints nothing that day).
class DailyPrintoutSchedule
{
public:
    // Minutes since midnight of a "hh:mm" field: characters 1-2 and 4-5, trimmed, 0 when not a
    // number; nothing when hours > 24 or minutes > 59.
    static std::optional<int> setTime(const QString& field);

    // One check of the main bar (every 30 ticks): true when the printout should run now.
    bool check(const QTime& now, const QString& field);
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
};

} // namespace tolvex
