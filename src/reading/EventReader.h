#pragma once

#include "BlockRequest.h"
#include "EventTable.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

namespace tolvex {

class DiagnosticsLog;
class LinkMessage;
class LinkSession;
class SystemModel;
class TimerService;

// What the event reading asks of the rest of the workstation. Defaults: nothing held back, no
// archive, no operator code.
class EventReaderHost
{
public:
    virtual ~EventReaderHost() = default;
    virtual UserCodeBytes operatorCode() const { return {}; }
    // The virtual keypad holds requests back while the operator works it.
    virtual bool keypadHoldOff() const { return false; }
    // The system's archive "Std.nev"; empty: nothing is loaded or saved.
    virtual QString archivePath() const { return {}; }
    // New-event notifications start passes only once the configuration has been read and while
    // the event list's automatic refresh is not stopped.
    virtual bool notificationsTaken() const { return false; }
};

// Copies the panel's event ring into the event table, newest first, one 32-byte block (four
// events) per request, and appends what is new to the system's archive. A pass reads the head
// block (the panel's write pointer and year), confirms the archive's newest event, then walks
// from the head back to the archive; entries whose monitoring status was still pending are read
// again until it is final. The session's response time-out repeats the request of the moment.
class EventReader : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        LastEvent,      // the head block
        PreviousEvents, // the block of the archive's newest event
        Start,          // the block holding the head
        Continue,       // older blocks, then pending entries
    };

    struct Progress
    {
        bool running = false; // a pass runs (the progress panel's reading tag)
        int maximum = 0;
        int position = 0;
        QString hint;
    };

    static constexpr std::size_t kAnswerSize = 36;
    static constexpr int kRetryLimit = 3;
    static inline const QString kReadingHint =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventReader", "Trwa odczyt zdarzeń"));

    EventReader(SystemModel& model, LinkSession& session, TimerService& timers, DiagnosticsLog& log,
                QObject* parent = nullptr);

    void setHost(EventReaderHost* host) { host_ = host ? host : &noHost_; }
    // Takes the session's event block answers and notifications and its repeat in EventRead.
    void attach();

    // A pass starts with the next readEvent.
    void startPass(const QString& hint = kReadingHint);
    bool passRunning() const { return progress_.running; }
    // Sends the next request or ends the pass.
    void readEvent();
    // The next block to ask for; false when the pass is complete.
    bool nextEventBlock(EventGeometry::Block& block);
    // An event block answer of the keypad or TCP/IP link (codes 80-83, 86).
    void onBlockMessage(const LinkMessage& message);
    // The modem receive buffer holds (part of) an "rd" answer to an event block request.
    void onModemReadFrame();
    // Message 26 with 13 body bytes: the panel wrote a new event.
    void onNotification(const LinkMessage& message);
    // "Przerwij" during a pass: saving what was read (No) or not (Yes); the pass ends either way.
    void interrupt(bool saveWhatWasRead);

    // Lays the archive into the table (its newest event at its slot), with the ring of the open
    // system's panel type.
    void loadArchive();
    // Appends the pass's new events to the archive. False when they could not be stored: an
    // archive that exists but cannot be read whole is left as it is (replacing it would lose
    // every event older than the panel's ring), or the write failed; the events then stay in
    // the table and the next pass tries again.
    bool saveArchive();

    // Clear: the connection step may start a pass.
    bool eventsPending() const { return eventsPending_; }
    void setEventsPending(bool on) { eventsPending_ = on; }

    // A new connection or another system: no pass, nothing known of the panel.
    void reset();

    const EventTable& table() const { return table_; }
    EventTable& table() { return table_; }
    State state() const { return state_; }
    std::int32_t prevAddress() const { return prevAddress_; }
    bool archivePresent() const { return archivePresent_; }
    std::int32_t quickAddress() const { return quickAddress_; }
    const Progress& progress() const { return progress_; }

Q_SIGNALS:
    void progressChanged();
    // The table's rows changed (a block answered, the archive loaded).
    void tableChanged();
    // A pass ended (completed or interrupted): the automatic reading timer starts again.
    void passEnded();
    // New events were appended to the archive: the automatic outputs run.
    void archiveSaved();

private:
    void endPass();
    // The pass is over: no head, the list shows the archive again unless the table holds what
    // the archive could not take.
    void closePass(bool layArchive);
    // A head block whose write pointer is no slot of the ring: asked again a few times, then
    // the pass is given up.
    void badHead(std::int32_t address);
    // Steps of an answer after its block was checked: false when the pass ended with it.
    bool takeBlock(std::uint8_t segment, int block, std::span<const std::uint8_t> data, bool modem);
    void afterAnswer();
    void endPassInAnswer();
    void setProgress(int maximum, int position);
    bool validSlot(int slot) const { return slot >= 0 && slot < EventTable::kSlots; }
    EventGeometry geometry() const;

    SystemModel& model_;
    LinkSession& session_;
    TimerService& timers_;
    DiagnosticsLog& log_;
    EventReaderHost noHost_;
    EventReaderHost* host_ = &noHost_;
    EventTable table_;

    State state_ = State::LastEvent;
    std::int32_t prevAddress_ = -1;
    bool archivePresent_ = false;
    std::int32_t quickAddress_ = -1;
    std::array<std::uint8_t, 3> year_{};
    std::int32_t retryAddress_ = -1;
    int retryCount_ = 0;
    // Head blocks of this pass whose write pointer lay outside the ring.
    int badHeads_ = 0;
    bool eventsPending_ = false;
    Progress progress_;
};

} // namespace tolvex
