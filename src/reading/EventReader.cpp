/*
 * Reads the panel's event ring, four events of 8 bytes per block, into a table whose slot 0 is the
 * panel's write position and whose higher slots are older events, and joins the result to an
 * archive file. A pass goes from LastEvent (find the write position) through PreviousEvents
 * (compare the newest archived event with the panel) and Start (the block at the write position)
 * to Continue (older blocks). readEvent asks for the block nextEventBlock picks; takeBlock files
 * the answer of either link and moves the state on. The response timer leads back to readEvent
 * when an answer is lost.
 */
#include "EventReader.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "LinkMessage.h"
#include "LinkSession.h"
#include "ModemFrame.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tolvex {

namespace {

constexpr std::int32_t kSegmentSize = 0x8000;
constexpr std::uint8_t kFirstSegment = 2;
constexpr std::uint8_t kLastSegment = 7;
constexpr int kMaxBlock = 1024;
constexpr std::size_t kDataAt = 4;
// Within the head block: the write pointer's segment, low and high byte, the year bytes.
constexpr std::size_t kHeadSegment = 13;
constexpr std::size_t kHeadLow = 14;
constexpr std::size_t kHeadHigh = 15;
constexpr std::size_t kYearMarker = 19;
constexpr std::size_t kCentury = 21;
constexpr std::size_t kYear = 22;
constexpr std::int32_t kSmallLastArchived = 0xFFFF;
// Segments 2 to 7 make six times 0x8000 bytes, so the last address is 0x2FFFF. loadArchive accepts
// no record above these limits as the newest archived event.
constexpr std::int32_t kLargeLastArchived = 0x2FFFF;

// A year byte that is no BCD counts as 0, as a panel that has not set its clock reports.
int bcd(std::uint8_t b)
{
    return std::max(0, bcdValue(b));
}

QString hex(std::int64_t v)
{
    return QString::number(v, 16).toUpper();
}

[[maybe_unused]] const char* stateText(EventReader::State state)
{
    switch (state) {
    case EventReader::State::LastEvent:
        return "_OstZda";
    case EventReader::State::PreviousEvents:
        return "_PrevZda";
    case EventReader::State::Start:
        return "_Start";
    case EventReader::State::Continue:
        return "_Dalej";
    }
    return "?";
}

// The service build's trace: one line per step in "tvex.log" beside the program, the time of
// day first. The delivered program compiles it away.
void trace([[maybe_unused]] const char* routine, [[maybe_unused]] EventReader::State state)
{
#ifdef TOLVEX_EVENT_TRACE
    // The file is opened and closed for each line, so what was traced before a crash stays in it.
    // Without an application object the current folder is used, and if the file cannot be opened
    // the line is lost silently.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    QFile file(QDir(folder).filePath(QStringLiteral("tvex.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    file.write((QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(":  ") +
                QLatin1String(routine) + QStringLiteral(" -  ") + QLatin1String(stateText(state)) + QLatin1Char('\n'))
                   .toUtf8());
#endif
}

} // namespace

EventReader::EventReader(SystemModel& model, LinkSession& session, TimerService& timers, DiagnosticsLog& log,
                         QObject* parent)
    : QObject(parent), model_(model), session_(session), timers_(timers), log_(log)
{
    table_.setGeometry(geometry());
}

// Worked out from the open system at each call, while table_ keeps the geometry it was last given.
EventGeometry EventReader::geometry() const
{
    return EventGeometry::of(model_.layout(), model_.largePanel());
}

void EventReader::attach()
{
    // Command 26 with 13 body bytes is the panel's own report of a new event. Whatever else
    // arrives on this route is taken as the answer to a block request.
    session_.setRouteHandler(LinkRoute::EventReader, [this](const LinkMessage& m, int bodyLength) {
        if (m.command() == 26 && bodyLength == 13)
            onNotification(m);
        else
            onBlockMessage(m);
    });
    // A repeat works the request out again from the state instead of resending stored bytes, so in
    // Continue it also counts towards the retry limit.
    session_.setRepeatHandler(LinkState::EventRead, [this] { readEvent(); });
}

// Forgets the events, the archive match and the noted write position, so the next pass begins with
// the head block. The link state and the response timer are left as they are.
void EventReader::reset()
{
    progress_ = Progress{};
    table_.clearAll();
    state_ = State::LastEvent;
    prevAddress_ = -1;
    archivePresent_ = false;
    quickAddress_ = -1;
    year_ = {};
    retryAddress_ = -1;
    retryCount_ = 0;
    badHeads_ = 0;
    eventsPending_ = false;
    Q_EMIT progressChanged();
}

void EventReader::setProgress(int maximum, int position)
{
    progress_.maximum = maximum;
    progress_.position = position;
    Q_EMIT progressChanged();
}

// Only prepares a pass: the request goes out with the next readEvent, which sees the head of -1
// and sets up the table. quickAddress_ and year_ are kept, because readEvent may start from them.
void EventReader::startPass(const QString& hint)
{
    table_.setGeometry(geometry());
    table_.setHead(-1);
    badHeads_ = 0;
    progress_.running = true;
    // The hint is shown on the bar as the pass goes: in the program's language.
    progress_.hint = translated("tolvex::EventReader", hint);
    Q_EMIT progressChanged();
}

void EventReader::readEvent()
{
    if (session_.modemLink()) session_.releaseKeypadPacing();
    // While the keypad has precedence this returns without a request, a new link state or a timer.
    // A caller that needs the pass to go on must provide for a later call, as afterAnswer does
    // with the timer.
    if ((!session_.modemLink() && session_.keypadBusy() != 0) || host_->keypadHoldOff()) return;
    if (!progress_.running) {
        session_.stopResponseTimer();
        session_.setLinkState(LinkState::Stop);
        return;
    }
    session_.setLinkState(LinkState::EventRead);
    trace("ReadEvent", state_);

    if (table_.head() == -1) {
        table_.setGeometry(geometry());
        table_.clearAll();
        log_.add(QStringLiteral("Clr Addr - Start"));
        // A notification has already told where the panel writes next, so with a known year the
        // head block need not be read. The address serves a single pass. setHead comes before
        // loadArchive, because the archived events are placed relative to the head.
        if (quickAddress_ >= 0 && year_[1] + year_[2] != 0) {
            table_.setHead(quickAddress_);
            quickAddress_ = -1;
            loadArchive();
            setProgress(table_.unreadCount(prevAddress_), 0);
            state_ = State::PreviousEvents;
        } else {
            state_ = State::LastEvent;
        }
    }

    EventGeometry::Block block;
    if (!nextEventBlock(block)) {
        endPass();
        return;
    }

    if (session_.modemLink()) {
        // The segment lies above the ten block bits: segment 3, block 5 gives 0xC05.
        const auto word = static_cast<std::uint16_t>(block.segment * 0x400 + block.block);
        const ModemFrame frame =
            buildModemBlockRequest(word, session_.modem().computerIdentifier(),
                                   static_cast<std::uint8_t>(timers_.nowMs() & 0xFF), session_.modem().scrambler());
        session_.sendRaw(frame.bytes());
        session_.startResponseTimer();
        log_.add(QStringLiteral("EV: Ns=%1,NB=%2,WB=0  ? ").arg(block.segment).arg(block.block));
        return;
    }
    const std::uint16_t word = EventGeometry::addressWord(block);
    // The same nine bytes as in buildBlockRequest, with the address word taken from the ring's
    // geometry.
    LinkMessage request(kBlockRequestCommand);
    request.append(host_->operatorCode());
    request.append(static_cast<std::uint8_t>(word & 0xFF));
    request.append(static_cast<std::uint8_t>(word >> 8));
    request.append(block.segment);
    std::uint8_t sum = 0;
    for (const std::uint8_t b : request.bytes())
        sum = static_cast<std::uint8_t>(sum + b);
    request.append(sum);
    session_.sendMessage(request);
    session_.startResponseTimer();

    if (state_ == State::PreviousEvents)
        log_.add(QStringLiteral("Prev. Events"));
    else if (state_ == State::Start)
        log_.add(QStringLiteral("Start From newer"));
    else if (state_ == State::Continue)
        log_.add(QStringLiteral("Continue"));
    log_.add(QStringLiteral("EV: Ns=%1,NB=%2,WB=0  addr: %3 ?").arg(block.segment).arg(block.block).arg(hex(word)));
}

// Picks the block to ask for next, or returns false when nothing is left to read. This is no plain
// query: it may move PreviousEvents on to Start, and in Continue it counts retries. The answer
// handlers call it again to learn which block they should have got, so that check counts as one
// repetition of the address too.
bool EventReader::nextEventBlock(EventGeometry::Block& block)
{
    trace("NextEventBlock", state_);
    const EventGeometry g = table_.geometry();
    const std::int32_t last = g.last();
    // The cap keeps the slot numbers below within the table, whatever size the ring has.
    const int slotCount = std::min(g.slotCount(), EventTable::kSlots);
    std::int32_t c = -1;

    switch (state_) {
    case State::LastEvent:
        block = g.headBlock();
        return true;
    case State::PreviousEvents:
        // Without an archived address inside the ring there is nothing to compare, so the pass
        // goes straight on to the block at the head.
        if (prevAddress_ < 1 || prevAddress_ < g.start) {
            archivePresent_ = false;
            state_ = State::Start;
        } else {
            archivePresent_ = true;
            c = prevAddress_;
            break;
        }
        [[fallthrough]];
    case State::Start:
        c = table_.head();
        retryAddress_ = -1;
        retryCount_ = 0;
        break;
    case State::Continue: {
        // The slots from 1 up to the newest archived event are searched for the first one without
        // an address. If no archive is present, the search may run through the whole ring.
        const int archived = archivePresent_ ? table_.indexOfAddress(prevAddress_) : 0;
        int i = 1;
        do {
            if (archivePresent_ && i >= archived) break;
            const EventRecord& slot = table_[i];
            if (slot.address == g.start && isRestartEntry(slot)) {
                log_.add(QStringLiteral("RdEvn EXIT - found RESTART"));
                return false;
            }
            if (slot.address == -1) {
                // The slot before the gap holds the oldest event read so far, and the next block
                // lies 32 bytes below it: 0x40 leads to 0x20. From the ring's start the walk wraps
                // round to its last address.
                const std::int32_t e = table_[i - 1].address & ~0x0F;
                c = e == g.start ? last : e - 32;
            }
            ++i;
        } while (i < slotCount && c < 0);

        if (archivePresent_ && c == -1) {
            // Everything newer than the archive is read: the entries still pending are next.
            for (int n = std::max(archived, 0); n < slotCount && c < 0; ++n) {
                const EventRecord& slot = table_[n];
                if (slot.address == g.start && isRestartEntry(slot)) {
                    log_.add(QStringLiteral("RdEvn EXIT - found RESTART"));
                    return false;
                }
                if (isMarker(slot)) {
                    log_.add(QStringLiteral("RdEvn EXIT - found MARKER: ") + QString::number(n));
                    return false;
                }
                // One pending entry at a time is enough: when its block has been read and its
                // status is final, the next call finds the one after it.
                if (!isStatusFinal(slot)) c = slot.address;
            }
        }
        // The same block asked for again and again (a pending entry that stays pending, or no
        // answer at all) ends the pass.
        if (retryAddress_ < 0 || c != retryAddress_)
            retryCount_ = 0;
        else
            ++retryCount_;
        if (c >= 0) retryAddress_ = c;
        if (retryCount_ > kRetryLimit) return false;
        break;
    }
    }

    // A c of -1 is the normal end, nothing being left to read. The range check keeps blockOf to
    // addresses of the ring.
    if (c < 0 || c >= g.end || c < g.start) return false;
    block = g.blockOf(c);
    log_.add(QStringLiteral("NB: ") + QString::number(block.block));
    return true;
}

// Ends a pass from readEvent when no block is left. Unlike closePass it leaves the table and its
// head as read. running goes false before passEnded, so a receiver that looks at the progress
// finds the pass over.
void EventReader::endPass()
{
    session_.setLinkState(LinkState::Success);
    setProgress(100, 100);
    saveArchive();
    progress_.running = false;
    Q_EMIT progressChanged();
    Q_EMIT passEnded();
}

void EventReader::endPassInAnswer()
{
    setProgress(progress_.maximum, progress_.maximum);
    session_.setLinkState(LinkState::Stop);
    // The save runs first, and its result decides whether the archive is laid into the table.
    // After a failed save the events just read exist only in the table, and loadArchive would
    // clear them.
    closePass(saveArchive());
}

void EventReader::closePass(bool layArchive)
{
    progress_.running = false;
    // A head of -1 makes readEvent set up the table afresh in the next pass.
    table_.setHead(-1);
    if (layArchive) loadArchive();
    Q_EMIT progressChanged();
    Q_EMIT passEnded();
}

void EventReader::onBlockMessage(const LinkMessage& m)
{
    trace("RxEvent", state_);
    session_.stopResponseTimer();
    if (!progress_.running) return;
    if (m.size() < kAnswerSize) {
        log_.add(QStringLiteral("Rx: short event block (%1 bytes)").arg(m.size()));
        session_.startResponseTimer();
        return;
    }
    EventGeometry::Block expected;
    // No block is expected any more, so readEvent is left to find the same and end the pass.
    if (!nextEventBlock(expected)) {
        readEvent();
        return;
    }
    const EventGeometry g = table_.geometry();
    int word = m.byte(1) | (m.byte(2) << 8);
    if (g.large) {
        if (word < 0x8000) {
            log_.add(QStringLiteral("Rx Bad NB"));
            session_.startResponseTimer();
        } else {
            word -= 0x8000;
        }
    }
    // On a large panel the word 0x80C0 has become 0xC0 by now, which is block 6.
    const int nb = word / 32;
    const std::uint8_t ns = m.byte(3);
    log_.add(QStringLiteral("Rx        NB: %1  NS: %2  addr: %3").arg(nb).arg(ns).arg(hex(word)));
    // An answer to some other request is dropped, and the timer brings the repeat of the right
    // one.
    if (ns != expected.segment || nb != expected.block) {
        log_.add(QStringLiteral("miało być NB: %1  NS: %2").arg(expected.block).arg(expected.segment));
        session_.startResponseTimer();
        return;
    }
    if (ns > kLastSegment || nb > kMaxBlock) return;
    // False means that takeBlock has already ended the pass or started the timer for another try.
    if (takeBlock(ns, nb, m.bytes().subspan(kDataAt, 32), false)) afterAnswer();
}

void EventReader::afterAnswer()
{
    const int unread = table_.unreadCount(prevAddress_);
    // The maximum is the unread count from the start of the reading: with 40 then and 10 now the
    // gauge stands at 30. If the count has grown beyond the maximum, the position is 0 instead of
    // negative.
    setProgress(progress_.maximum, unread > progress_.maximum ? progress_.maximum : progress_.maximum - unread);
    Q_EMIT tableChanged();
    readEvent();
    // Needed even after readEvent, which sends nothing and starts no timer while the keypad has
    // precedence. Without this the pass would wait for an answer to a request that was never sent.
    session_.startResponseTimer();
}

// Uses the 32 bytes according to state_: as the head block, as the check of the archive, or as
// four events for the table. Returns true when the caller is to go on with the next request. The
// caller must have compared ns and nb with the expected block, since the slot addresses are worked
// out from them.
bool EventReader::takeBlock(std::uint8_t ns, int nb, std::span<const std::uint8_t> data, bool modem)
{
    const EventGeometry g = table_.geometry();
    if (state_ == State::LastEvent) {
        // The pointer is cut to its place within a segment, and on a large panel the segment is
        // then added: 0x8150 with segment 4 gives 0x0150 + 2 * 0x8000 = 0x10150. A segment outside
        // 2 to 7 adds nothing.
        std::int32_t w = data[kHeadLow] | (data[kHeadHigh] << 8);
        while (w >= kSegmentSize)
            w -= kSegmentSize;
        const std::uint8_t s = data[kHeadSegment];
        if (g.large && s >= kFirstSegment && s <= kLastSegment) w += (s - kFirstSegment) * kSegmentSize;
        // The panel leaves its pointer past the last slot until it writes at the start again,
        // and the ring's slots take such a head as the start. On the large panels only the
        // pointer one past the last slot is such: further on lie segments they do not have.
        if (w % 8 == 0 && (w == g.end || (!g.large && w > g.end))) w = g.start;
        if (w < g.start || w >= g.end || w % 8 != 0) {
            badHead(w);
            return false;
        }
        // The order matters: loadArchive places its events relative to the head and sets
        // prevAddress_, from which unreadCount then gets the gauge's maximum.
        table_.setHead(w);
        year_ = {static_cast<std::uint8_t>(data[kYearMarker] >> 6), static_cast<std::uint8_t>(bcd(data[kCentury])),
                 static_cast<std::uint8_t>(bcd(data[kYear]))};
        log_.add(QStringLiteral("EvYear: %1  %2  %3").arg(year_[0]).arg(year_[1]).arg(year_[2]));
        loadArchive();
        setProgress(table_.unreadCount(prevAddress_), 0);
        // Over the modem a head block without a year is asked for again.
        if (!modem || year_[1] + year_[2] != 0) state_ = State::PreviousEvents;
    } else if (state_ == State::PreviousEvents) {
        // The archived events stay in the table only if the panel still holds the newest of them
        // at the same address with the same last seven bytes; the first byte is not compared. The
        // block serves this check alone, and none of its events are stored here.
        bool confirmed = false;
        for (int i = 3; i >= 0; --i) {
            const std::int32_t a = g.addressOf(ns, static_cast<std::uint16_t>(nb), i);
            if (a != prevAddress_) continue;
            const int k = table_.indexOfAddress(a);
            if (!validSlot(k)) continue;
            const auto entry = data.subspan(static_cast<std::size_t>(i) * 8, 8);
            confirmed = std::equal(entry.begin() + 1, entry.end(), table_[k].entry.begin() + 1);
        }
        if (!confirmed) {
            log_.add(QStringLiteral("Clr Addr - No matching"));
            // The panel holds something else at that address, so the archived events leave the
            // table and the ring is read without them. The file itself is not touched here.
            archivePresent_ = false;
            prevAddress_ = -1;
            table_.clearEvents();
            setProgress(table_.unreadCount(prevAddress_), 0);
        }
        state_ = State::Start;
    } else {
        // Goes from the newest entry of the block to the oldest, so an end found midway leaves the
        // older entries untaken.
        for (int i = 3; i >= 0; --i) {
            const std::int32_t a = g.addressOf(ns, static_cast<std::uint16_t>(nb), i);
            const int k = table_.indexOfAddress(a);
            if (!validSlot(k)) continue;
            // The block at the head may also hold the oldest entries of the ring. With the head at
            // 0x48 the block spans 0x40 to 0x5F: 0x58 and 0x50 are old entries with high slot
            // numbers, 0x48 is slot 0, and 0x40 is the newest event in slot 1.
            if (state_ == State::Start && k >= 4) continue;
            EventRecord& slot = table_[k];
            slot.address = a;
            // Slot 0 gets its address only, from which Continue finds the block before it. The
            // write position holds no new event, so its entry is not copied.
            if (k != 0) {
                const auto entry = data.subspan(static_cast<std::size_t>(i) * 8, 8);
                std::copy(entry.begin(), entry.end(), slot.entry.begin());
                slot.year = year_;
                slot.zero = 0;
                log_.add(QStringLiteral("EV: addr:%1,Index:%2").arg(hex(a)).arg(k));
            }
            // Meeting slot 0 in Continue means the walk has gone once round the ring. In Start the
            // same slot is the beginning, and it switches to Continue below.
            if (state_ == State::Continue &&
                ((a == g.start && isRestartEntry(slot)) || isEmptyEvent(slot) || k == 0)) {
                Q_EMIT tableChanged();
                endPassInAnswer();
                return false;
            }
            if (k == 0) state_ = State::Continue;
        }
    }
    return true;
}

void EventReader::badHead(std::int32_t address)
{
    // A pointer that maps to no slot is a misread: the head block is asked for again when the
    // response time runs out, but a panel that keeps reporting one would hold the link in this
    // pass for ever.
    log_.add(QStringLiteral("EV: bad head address ") + hex(address));
    if (++badHeads_ < kRetryLimit) {
        session_.startResponseTimer();
        return;
    }
    log_.add(QStringLiteral("EV: bad head address %1 times - reading given up").arg(badHeads_));
    session_.stopResponseTimer();
    session_.setLinkState(LinkState::Stop);
    // The table was cleared when this pass began, so the archive is laid in again; there is
    // nothing new to save.
    closePass(true);
}

void EventReader::onModemReadFrame()
{
    static constexpr std::array<std::uint8_t, 4> kStart{0x01, 0x01, 'r', 'd'};
    constexpr std::size_t kHead = 12;
    constexpr std::size_t kSubBlock = 34;
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t p = buffer.find(kStart);
    if (p == ModemReceiveBuffer::npos) {
        buffer.dropFront(2);
        session_.startResponseTimer();
        return;
    }
    if (buffer.count() <= p + 44) {
        session_.startResponseTimer();
        return;
    }
    std::array<std::uint8_t, kHead> head{};
    std::copy_n(buffer.bytes().subspan(p, kHead).begin(), kHead, head.begin());
    unscramble(head, session_.modem().scrambler());
    const int word = (head[5] << 8) | head[6];
    int wb = word >> 14;
    if (wb == 3) wb = 1;
    const auto ns = static_cast<std::uint8_t>((word >> 10) & 0x0F);
    const int nb = word & 0x3FF;
    log_.add(QStringLiteral("EV: HEADER: WB=%1 NS=%2  NB=%3").arg(wb).arg(ns).arg(nb));
    const std::size_t blocks = std::size_t{1} << wb;
    // A block takes 34 bytes, 32 of data and two of checks, so a frame with one block has 46.
    const std::size_t size = kSubBlock * blocks + kHead;
    if (buffer.count() <= p + 10 + kSubBlock * blocks) {
        session_.startResponseTimer();
        return;
    }
    EventGeometry::Block expected;
    // The order of the tests keeps nextEventBlock, which changes the state and the retry count,
    // from being called when no pass runs. A request asks for one block, so only count code 0
    // fits.
    const bool wanted = progress_.running && nextEventBlock(expected) && wb == 0 && ns == expected.segment &&
                        nb == expected.block;
    if (!wanted) {
        if (progress_.running) log_.add(QStringLiteral("EV: HEADER NG"));
        buffer.dropFront(4);
        session_.startResponseTimer();
        return;
    }
    // The length test lets a 46-byte frame through when 45 bytes are there, hence the min. The
    // last byte is not read below: data and checks end at offset 43.
    std::vector<std::uint8_t> frame(size);
    const auto available = buffer.bytes().subspan(p);
    std::copy_n(available.begin(), std::min(size, available.size()), frame.begin());
    unscramble(frame, session_.modem().scrambler());
    log_.add(QStringLiteral("EV: HEADER OK"));
    bool going = true;
    for (std::size_t f = blocks; f >= 1 && going; --f) {
        const auto data = std::span<const std::uint8_t>(frame).subspan(10 + kSubBlock * (f - 1), 32);
        std::uint8_t x = 0;
        std::uint8_t sum = 0;
        for (const std::uint8_t b : data) {
            x ^= b;
            sum = static_cast<std::uint8_t>(sum + b);
        }
        const std::size_t checks = 10 + kSubBlock * (f - 1) + 32;
        // After a failed check the state is unchanged and going stays true, so the readEvent in
        // afterAnswer picks the same block again.
        if (x != frame[checks] || sum != frame[checks + 1]) continue;
        going = takeBlock(ns, nb + static_cast<int>(f) - 1, data, true);
    }
    buffer.clear();
    if (going) {
        afterAnswer();
    } else if (!progress_.running) {
        // This answer ended the pass: the online polling resumes at once, as after any other
        // answer, instead of when the response time has run out.
        session_.askKeypad();
        return;
    }
    session_.startResponseTimer();
}

// Notes the write position and the year for the next pass, which can then skip the head block. It
// sends no request and starts no pass itself.
void EventReader::onNotification(const LinkMessage& m)
{
    if (m.size() < 14 || !host_->notificationsTaken()) return;
    const EventGeometry g = geometry();
    std::int32_t w = m.byte(2) | (m.byte(3) << 8);
    while (w > kSegmentSize)
        w -= kSegmentSize;
    const std::uint8_t s = m.byte(1);
    if (s > kFirstSegment) w += (s - kFirstSegment) * kSegmentSize;
    // The message names the event just written, and the head is the slot after it: 0x0148 gives
    // 0x0150. Beyond the ring's end the head is the ring's start.
    w += 8;
    if (w >= g.end || w < g.start) w = g.start;
    quickAddress_ = w;
    year_ = {static_cast<std::uint8_t>(m.byte(5) & 0x03), static_cast<std::uint8_t>(bcd(m.byte(4))),
             static_cast<std::uint8_t>(bcd(m.byte(5)))};
    eventsPending_ = false;
    QString line = QStringLiteral("EV: new event:");
    for (std::size_t i = 6; i < 14; ++i)
        line += QLatin1Char(' ') + QString::number(m.byte(i), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    log_.add(line);
}

void EventReader::interrupt(bool saveWhatWasRead)
{
    if (!progress_.running) return;
    session_.stopResponseTimer();
    session_.setLinkState(LinkState::Stop);
    // With false, what was read is dropped and the archive laid in. With true it is saved first,
    // and the archive is laid in only if that succeeded.
    closePass(!saveWhatWasRead || saveArchive());
}

// Replaces the table's events by those of the archive file, placed relative to the current head,
// and sets prevAddress_ to the newest one that lies in the ring. It stays -1 when the file offers
// none, and the pass then reads without an archive.
void EventReader::loadArchive()
{
    trace("NLoadPrevEventFile", state_);
    // The open system's ring, not the one of the last pass: another system may have been opened
    // since, without a connection, and a 128's events above a 64's ring would go missing.
    table_.setGeometry(geometry());
    const EventGeometry g = table_.geometry();
    table_.clearEvents();
    prevAddress_ = -1;
    int loaded = 0;
    int k = 0;
    const QString path = host_->archivePath();
    const EventArchive::Loaded file = path.isEmpty() ? EventArchive::Loaded{} : EventArchive::read(path);
    if (file.exists && !file.unreadable) log_.add(QStringLiteral("EV: opened old file"));
    // What was read before a read error is laid in all the same.
    if (file.unreadable) log_.add(EventArchive::kReadErrorText);
    if (!file.damage.isEmpty()) log_.add(file.damage);
    const auto& records = file.records;
    if (records.size() >= 2) {
        log_.add(QStringLiteral("EV: remove start marker"));
        const std::int32_t lastArchived = g.large ? kLargeLastArchived : kSmallLastArchived;
        auto newest = static_cast<std::ptrdiff_t>(records.size()) - 1;
        // Searched from the end, passing over markers and addresses outside the ring. Record 0 is
        // never taken as the newest event, which is why two records are needed.
        while (newest > 0) {
            const EventRecord& r = records[static_cast<std::size_t>(newest)];
            if (!isMarker(r) && r.address >= g.start && r.address <= lastArchived && r.address < g.end) break;
            --newest;
        }
        if (newest > 0) {
            prevAddress_ = records[static_cast<std::size_t>(newest)].address;
            log_.add(QStringLiteral("Prev. EV addr: %1/%2hex").arg(prevAddress_).arg(hex(std::abs(prevAddress_))));
            k = table_.indexOfAddress(prevAddress_);
            log_.add(QStringLiteral("EV: copy to ev. table"));
            // The file runs from old to new and the table from new to old, so j falls while k
            // rises. With the head at 0x60 and the newest archived event at 0x48, k starts at 3,
            // and slots 1 and 2 stay free for the events still to be read.
            for (auto j = newest; j >= 0 && validSlot(k) && k > 0; --j) {
                table_.place(k++, records[static_cast<std::size_t>(j)]);
                ++loaded;
            }
        }
    }
    log_.add(QStringLiteral("Prev. EV index: ") +
             QString::number(prevAddress_ > 0 ? table_.indexOfAddress(prevAddress_) : -1));
    log_.add(QString::number(loaded) + QStringLiteral(" events from file"));
    log_.add(QStringLiteral("Last: ") + QString::number(k - 1));
    Q_EMIT tableChanged();
}

// Joins the table's events to the archive and writes the whole file again. Returns false when
// reading or writing fails, so that closePass leaves the table as it is; having no archive path
// counts as success.
bool EventReader::saveArchive()
{
    trace("NSaveEventFile", state_);
    const QString path = host_->archivePath();
    if (path.isEmpty()) return true;
    log_.add(QStringLiteral("EV: opening file for save"));
    EventArchive::Loaded file = EventArchive::read(path);
    if (file.unreadable) {
        // Writing now would put the marker and the ring in place of the archive's older years.
        log_.add(EventArchive::kReadErrorText);
        log_.add(file.damage);
        return false;
    }
    if (!file.damage.isEmpty()) log_.add(file.damage);
    std::vector<EventRecord>& records = file.records;
    log_.add(QStringLiteral("EV: file for save opened"));
    int matchIndex = -1;
    int number = -1;

    if (records.size() >= 2) {
        auto j = static_cast<std::ptrdiff_t>(records.size()) - 1;
        // Markers at the end are passed over to reach the last real event, and the resize below
        // cuts them off.
        while (j > 0 && isMarker(records[static_cast<std::size_t>(j)]))
            --j;
        const EventRecord newest = records[static_cast<std::size_t>(j)];
        if (!isMarker(newest)) {
            matchIndex = table_.findInTable(newest);
            records.resize(static_cast<std::size_t>(j) + 1);
        }
        log_.add(QStringLiteral("EV: MatchINDX=") + QString::number(matchIndex));
        if (matchIndex >= 0) {
            // The records whose status was still pending are written again from the table. A
            // pending record may lie anywhere in the file's newest run, final ones after it, so
            // the walk goes back over the whole run, up to a marker: the file is cut after the
            // oldest final record before a pending one that the table still holds.
            std::optional<EventTable::Index> index;
            std::ptrdiff_t cutAfter = -1;
            for (auto at = static_cast<std::ptrdiff_t>(records.size()) - 1; at > 0; --at) {
                const EventRecord& r = records[static_cast<std::size_t>(at)];
                if (isMarker(r)) break;
                if (isStatusFinal(r)) continue;
                const EventRecord& before = records[static_cast<std::size_t>(at) - 1];
                if (isMarker(before) || !isStatusFinal(before)) continue;
                // Built once at most, and only when a pending record makes a search necessary.
                if (!index) index.emplace(table_);
                if (const int slot = index->find(before); slot >= 0) {
                    // The walk goes towards older records, so a later hit replaces an earlier one.
                    // If the run is final, pending, final, final and its first record is in slot
                    // 4, the file is cut after that record and slots 3 to 1 are written afresh.
                    cutAfter = at - 1;
                    number = slot;
                }
            }
            if (number >= 0) records.resize(static_cast<std::size_t>(cutAfter) + 1);
        }
        log_.add(QStringLiteral("EV: MatchMonINDX=") + QString::number(number));
    }

    // from is the slot of the last record kept in the file, and the slots below it are newer: with
    // 3, slots 2 and 1 are appended. Slot 0 is the write position and is not written.
    int from = number >= 0 ? number : matchIndex;
    // Nothing in the file was found in the table, so events may be missing between the two, and
    // the marker records the gap. The filled slots from 1 on are then counted: five events give
    // from = 6, and slots 5 to 1 follow.
    if (from < 0) {
        log_.add(QStringLiteral("EV: Write \"not continous\" marker"));
        records.push_back(notContinuousMarker());
        from = 1;
        while (from < EventTable::kSlots && table_[from].address != -1 && !isMarker(table_[from]))
            ++from;
    }
    // Taken after the cut and the marker, so archiveSaved is emitted only when events from the
    // table were appended. The file is written in either case.
    const std::size_t before = records.size();
    for (int slot = from - 1; slot >= 1; --slot)
        records.push_back(table_[slot]);

    QString error;
    if (!EventArchive::write(path, records, &error)) {
        log_.add(QStringLiteral("EV: error writing event file: ") + error);
        return false;
    }
    if (records.size() > before) Q_EMIT archiveSaved();
    return true;
}

} // namespace tolvex
