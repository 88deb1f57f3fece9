/*
 * Reads the panel's memory into the model's image, block by block, in ordered stages.
 * planNextStage picks the first stage still open and fills map_ with its blocks, requestNextBlock
 * asks for the first block in the map, and each stored answer moves a block from map_ to held_
 * until the map is empty and finishStage closes the stage. On the keypad and TCP/IP links the
 * answers come in through onBlockMessage, which attach must have registered beforehand. done_
 * records finished stages, so planning can resume where it stopped. After a stage,
 * progress_.reading stays true for a short pause that holds back the next plan.
 */
#include "BlockReader.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "LinkMessage.h"
#include "ModemFrame.h"
#include "SystemModel.h"
#include "LinkSession.h"

#include <algorithm>
#include <optional>

namespace tolvex {

namespace {

// The identifier as the settings hold it: 10 hexadecimal digits, two per byte. Anything
// shorter holds no identifier and matches no panel.
std::optional<std::array<std::uint8_t, SystemModel::kIdentifierWidth>> identifierBytes(QStringView text)
{
    std::array<std::uint8_t, SystemModel::kIdentifierWidth> bytes{};
    if (static_cast<std::size_t>(text.size()) < 2 * bytes.size()) return std::nullopt;
    // Digits 2i and 2i+1 make byte i, so a text starting "12AB" gives 0x12, 0xAB. Digits beyond
    // those needed are ignored.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(hexValue(text.mid(static_cast<qsizetype>(2 * i), 2)));
    return bytes;
}

} // namespace

BlockReader::BlockReader(SystemModel& model, LinkSession& session, TimerService& timers, DiagnosticsLog& log,
                         QObject* parent)
    : QObject(parent), model_(model), session_(session), timers_(timers), log_(log)
{
}

BlockReader::~BlockReader()
{
    // The scheduled end of the pause captures this object, so it must not fire after destruction.
    cancelEndPause();
}

void BlockReader::attach()
{
    session_.setRouteHandler(LinkRoute::BlockReader,
                             [this](const LinkMessage& message, int) { onBlockMessage(message); });
    // A time-out in the BlockRead state asks for the map's first block again. A block leaves the
    // map when it is stored, so a lost answer needs no bookkeeping of its own.
    session_.setRepeatHandler(LinkState::BlockRead, [this] { requestNextBlock(); });
}

QString BlockReader::identifierWarningText()
{
    return tr("IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST ") + QChar(u'\r') +
           tr("NIEZGODNY Z DANYMI W KOMPUTERZE.") + QChar(u'\r') + QChar(u'\r') +
           tr("Dalsza komunikacja jest niemożliwa.");
}

bool BlockReader::everythingRead() const
{
    // The identifier check and the changed-names stage do not count here.
    return done_.userDataRead && done_.allUserNamesRead && done_.configurationRead && done_.namesRead;
}

int BlockReader::operatorNumber() const
{
    return host_->operatorNumber();
}

std::uint32_t BlockReader::serviceUserAreaMask() const
{
    return host_->serviceUserAreaMask();
}

std::span<const std::uint8_t> BlockReader::userTableA() const
{
    const auto& image = model_.image();
    // Clamping the start to the image size keeps the subtraction below from wrapping around. A
    // table lying beyond the image gives an empty span.
    const std::size_t start = std::min<std::size_t>(model_.layout().userTableA, image.size());
    const std::size_t count = std::min<std::size_t>(model_.layout().userCount, image.size() - start);
    return std::span<const std::uint8_t>(image).subspan(start, count);
}

void BlockReader::takeUserSlotSnapshot()
{
    // userCount + 1 bytes, as far as the image holds them.
    snapshot_.fill(0);
    const auto& image = model_.image();
    const std::size_t start = std::min<std::size_t>(model_.layout().userTableA, image.size());
    const std::size_t count = std::min({std::size_t{model_.layout().userCount} + 1, snapshot_.size(),
                                        image.size() - start});
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), count, snapshot_.begin());
}

// ---------------------------------------------------------------------------------------------
// Planning

bool BlockReader::planNextStage()
{
    // True means that reading is under way or waiting. During a stage and its end pause the call
    // returns before the map is cleared, so repeated calls do no harm.
    if (progress_.reading) return true;
    map_.clearAll();
    const PanelLayout& layout = model_.layout();
    const bool after103 = firmwareLaterThan103(session_.firmwareVersion());

    // Each pass takes the first open stage. If its blocks are all held already, the stage is
    // marked done and the loop tries the next one, so one call may skip several stages.
    for (;;) {
        if (!done_.identifierVerified) {
            // Always asked for, even when held: only the panel's own answer can verify it.
            return startStage(ReadStage::Identifier, identifierBlocks(layout));
        }
        // Later firmware waits here, after the identifier, until fullReadRequested_ is set. Until
        // then each call emits the signals again and builds no map.
        if (after103 && !fullReadRequested_) {
            progress_.hint = stageHint(ReadStage::UserData);
            Q_EMIT progressChanged();
            Q_EMIT userReadingDue();
            return true;
        }

        ReadStage stage = ReadStage::None;
        BlockRequestMap blocks;
        if (!done_.userDataRead) {
            stage = ReadStage::UserData;
            blocks = userDataBlocks(layout, !session_.modemLink());
            // Taken before the stage's answers overwrite the table in the image, since the next
            // stage needs the old slot bytes beside the new ones to choose the names to read.
            takeUserSlotSnapshot();
        } else if (!done_.changedUserNamesRead) {
            stage = ReadStage::ChangedUserNames;
            if (operatorNumber() == kServiceUser) blocks = adminNameBlocks(layout, serviceUserAreaMask());
            blocks.add(changedUserNameBlocks(layout, userTableA(), snapshot_));
            blocks.remove(held_);
            if (!blocks.any()) {
                // Unlike the other stages, an empty map here ends the call instead of moving on,
                // so the reading of all user names starts with a later call.
                done_.changedUserNamesRead = true;
                return true;
            }
        } else if (!done_.allUserNamesRead) {
            stage = ReadStage::AllUserNames;
            blocks = adminNameBlocks(layout, serviceUserAreaMask());
            blocks.add(userNameBlocks(layout, userTableA()));
        } else if (!done_.configurationRead) {
            stage = ReadStage::Configuration;
            blocks = configurationBlocks(layout, model_.panelType(), after103);
        } else if (!done_.namesRead) {
            stage = ReadStage::Names;
            blocks = nameBlocks(layout, model_.panelType());
        } else {
            return false;
        }

        blocks.remove(held_);
        if (blocks.any()) return startStage(stage, blocks);
        // Everything this stage reads arrived with an earlier one.
        markDone(stage);
    }
}

bool BlockReader::startStage(ReadStage stage, BlockRequestMap blocks)
{
    // A pause left pending would later clear reading and the stage in the middle of the new one.
    cancelEndPause();
    map_ = blocks;
    progress_.stage = stage;
    // The block count at the start is the fixed scale for setProgressPosition; the map itself
    // shrinks as answers arrive.
    progress_.maximum = static_cast<int>(map_.remaining());
    progress_.position = 0;
    progress_.visible = true;
    progress_.abortEnabled = stage != ReadStage::UserData;
    // Must be set before requestNextBlock, which otherwise takes its idle branch and puts the link
    // into Stop.
    progress_.reading = true;
    progress_.hint = stageHint(stage);
    Q_EMIT progressChanged();
    requestNextBlock();
    return true;
}

void BlockReader::markDone(ReadStage stage)
{
    switch (stage) {
    case ReadStage::UserData:
        done_.userDataRead = true;
        break;
    case ReadStage::AllUserNames:
        done_.allUserNamesRead = true;
        break;
    case ReadStage::ChangedUserNames:
        done_.changedUserNamesRead = true;
        break;
    case ReadStage::Names:
        done_.namesRead = true;
        break;
    case ReadStage::Configuration:
        done_.configurationRead = true;
        break;
    case ReadStage::Identifier: // verified only by the panel's answer
    case ReadStage::None:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Requests

void BlockReader::requestNextBlock()
{
    if (!progress_.reading) {
        session_.stopResponseTimer();
        session_.setLinkState(LinkState::Stop);
        if (session_.modemLink()) session_.askKeypad(); // the online polling resumes
        return;
    }
    // The stage has ended; only its display is still up.
    if (endPause_ != 0) return;
    // Both this and the key-press test return with the map untouched, so the same block is still
    // first for a later call.
    if (!session_.modemLink() && session_.keypadBusy() != 0) return;
    if (host_->keypadKeyRecentlyPressed()) return;

    const auto next = map_.first();
    if (!next) {
        finishStage();
        return;
    }
    session_.setLinkState(LinkState::BlockRead);
    const BlockAddress where = blockAddressOf(*next, model_.largePanel());
    if (session_.modemLink()) {
        // The modem request carries the computer identifier where the other links send the
        // operator's code. The low byte of the millisecond clock goes into the frame too: at 1000
        // ms it is 0xE8.
        const ModemFrame frame =
            buildModemBlockRequest(modemBlockWord(where), session_.modem().computerIdentifier(),
                                   static_cast<std::uint8_t>(timers_.nowMs() & 0xFF), session_.modem().scrambler());
        session_.sendRaw(frame.bytes());
    } else {
        const UserCodeBytes code = host_->operatorCode();
        session_.sendMessage(buildBlockRequest(code, where));
    }
    log_.add(blockRequestLogLine(where));
    session_.startResponseTimer();
}

void BlockReader::finishStage()
{
    session_.setLinkState(LinkState::Success);
    if (session_.modemLink()) session_.askKeypad(); // the online polling resumes
    Q_EMIT namesChanged();

    const ReadStage stage = progress_.stage;
    const auto refreshSlots = [this] {
        model_.refreshUserSlots([this](int slot, std::uint8_t creator) {
            Q_EMIT userSlotRead(slot, creator);
        });
    };
    // This leaves the identifier's flag alone. After a mismatch the flag is still false, and the
    // next plan starts with the identifier again.
    markDone(stage);
    switch (stage) {
    case ReadStage::UserData:
        refreshSlots();
        Q_EMIT userListRedrawDue();
        break;
    case ReadStage::AllUserNames:
        refreshSlots();
        Q_EMIT userFormRedrawDue();
        break;
    case ReadStage::ChangedUserNames:
        Q_EMIT userFormRedrawDue();
        break;
    default:
        break;
    }
    // Set before the signal, so that a directly connected slot already sees it. Such a slot also
    // still finds reading true, and calling planNextStage from it plans nothing yet.
    session_.setFirstReadingStageDone(true);
    Q_EMIT stageFinished(stage);
    endReadingDisplay();
}

void BlockReader::endReadingDisplay()
{
    progress_.abortEnabled = false;
    progress_.visible = false;
    Q_EMIT progressChanged();
    cancelEndPause();
    // A non-zero endPause_ tells requestNextBlock and abortStage that the stage is over although
    // reading is still true. The callback resets it first because that timer has been used up.
    endPause_ = timers_.schedule(kEndPauseMs, [this] {
        endPause_ = 0;
        progress_.reading = false;
        progress_.position = 0;
        progress_.stage = ReadStage::None;
        Q_EMIT progressChanged();
    });
}

void BlockReader::cancelEndPause()
{
    timers_.cancel(endPause_);
    // Without this reset requestNextBlock would keep returning early and a new stage would send no
    // request.
    endPause_ = 0;
}

void BlockReader::setProgressPosition()
{
    // With 12 blocks at the start and 5 still in the map, the position is 7.
    progress_.position = progress_.maximum - static_cast<int>(map_.remaining());
    Q_EMIT progressChanged();
}

// ---------------------------------------------------------------------------------------------
// Answers of the keypad and TCP/IP links

void BlockReader::onBlockMessage(const LinkMessage& message)
{
    // A cut-short answer cannot be told from another block's: the response timer, still
    // running, asks again.
    if (message.size() < kAnswerSize) {
        log_.add(QStringLiteral("Rx Bad length ") + QString::number(message.size()));
        return;
    }
    session_.stopResponseTimer();
    // The address comes low byte first: bytes 0x40 and 0x81 give 0x8140.
    auto address = static_cast<std::uint16_t>(message.byte(1) | (message.byte(2) << 8));
    const std::uint8_t bank = message.byte(3);
    if (model_.largePanel()) {
        if ((address & 0x8000) == 0) {
            log_.add(QStringLiteral("Rx Bad NB"));
            session_.startResponseTimer();
        } else {
            // Bit 15 is a mark in a large panel's answer, not part of the address: 0x8140 becomes
            // 0x0140. Left in, it would shift the block number.
            address &= 0x7FFF;
        }
    }
    // Bank 2 starts 1024 blocks further on, so address 5 * kBlockSize in bank 2 is block 1029.
    const std::size_t block = address / kBlockSize + (bank == 2 ? 1024u : 0u);
    // A block that is not wanted, such as a second copy of one already stored, is not written. The
    // time-out handler is run at once instead of waiting for the timer.
    if (!map_.test(block)) {
        session_.timeOut();
        return;
    }

    const std::uint32_t idBlock = model_.layout().commIdentifier / kBlockSize;
    const bool checkId = block == idBlock && !done_.identifierVerified && !session_.modemLink();
    // The stored identifier has to be fetched before storeBlock overwrites that field in the
    // image; afterwards the panel's identifier would be compared with itself. The host's value
    // takes precedence over the image's.
    QString storedIdentifier;
    if (checkId)
        storedIdentifier = host_->systemIdentifier().value_or(model_.hexField(model_.layout().commIdentifier));

    const auto data = message.bytes().subspan(4, kBlockSize);
    storeBlock(block, data);
    log_.add(QStringLiteral("RxRead: ") + hexText(address));
    if (block == 0) {
        QString line = QStringLiteral("Read block 0 : [");
        for (const std::uint8_t b : data)
            line += hexText(b) + QStringLiteral("][");
        log_.add(line + QStringLiteral("]"));
    }
    // The check reads the panel's bytes back from the image, so it has to follow storeBlock.
    if (checkId) checkIdentifier(storedIdentifier);
    setProgressPosition();
    Q_EMIT namesChanged();
    requestNextBlock();
}

void BlockReader::storeBlock(std::size_t block, std::span<const std::uint8_t> data)
{
    // Rejected data changes neither the image nor the maps, so the block stays wanted.
    if (block >= kBlockCount || data.size() < kBlockSize) return;
    std::copy_n(data.begin(), kBlockSize, model_.image().begin() + static_cast<std::ptrdiff_t>(block * kBlockSize));
    // The two maps change together: a stored block is no longer wanted and counts as held, which
    // lets later stages leave it out.
    map_.clear(block);
    held_.set(block);
}

void BlockReader::checkIdentifier(const QString& storedIdentifier)
{
    const std::uint32_t at = model_.layout().commIdentifier;
    // A stored identifier that is too short yields no bytes and is treated as a mismatch, just
    // like a different one.
    const auto expected = identifierBytes(storedIdentifier);
    const auto& image = model_.image();
    const bool equal = expected && at + expected->size() <= image.size() &&
                       std::equal(expected->begin(), expected->end(), image.begin() + at);
    if (equal) {
        done_.identifierVerified = true;
        return;
    }
    // The panel is not the one stored for this system: its identifier must not be kept (or
    // saved into the system's file) as if it were.
    for (std::uint32_t a = at; a < at + 10 && a < image.size(); ++a)
        model_.image()[a] = 0;
    // The image no longer has what the panel sent, so a later stage that needs this block must ask
    // for it again.
    held_.clear(at / kBlockSize);
    // A non-empty warning means that it was already raised; connectionStarted empties it, which
    // allows one warning per connection.
    if (pendingWarning_.isEmpty()) {
        pendingWarning_ = identifierWarningText();
        Q_EMIT warningRaised(pendingWarning_);
    }
}

// ---------------------------------------------------------------------------------------------
// Operator and connection

void BlockReader::readNamesAgain()
{
    snapshot_.fill(0);
    done_.userDataRead = false;
    done_.changedUserNamesRead = false;
    done_.allUserNamesRead = false;
    done_.namesRead = false;
    // Later firmware therefore waits for a new full-read request before the names are read again.
    fullReadRequested_ = false;
    // Clearing the done flags is not enough: planNextStage would find the blocks held and mark the
    // stages done without asking the panel. The configuration flag is kept, so that stage is not
    // repeated.
    held_.clearAll();
}

void BlockReader::markConfigurationUnread()
{
    done_.configurationRead = false;
    held_.clearAll();
}

void BlockReader::abortStage()
{
    if (progress_.reading && endPause_ == 0) {
        // An aborted stage counts as done, so planning moves on instead of restarting it. Its
        // unread blocks are not in held_, and a later stage that shares them still requests them.
        // The identifier stage stays open.
        markDone(progress_.stage);
        map_.clearAll();
        session_.stopResponseTimer();
        session_.setLinkState(LinkState::Stop);
        endReadingDisplay();
    }
}

void BlockReader::connectionStarted()
{
    cancelEndPause();
    map_.clearAll();
    // Blocks from an earlier connection no longer count as held, and the identifier must be
    // verified again. The other done flags survive, so a reconnection does not repeat finished
    // stages.
    held_.clearAll();
    done_.identifierVerified = false;
    progress_ = Progress{};
    pendingWarning_.clear();
    refusals_ = 0;
    session_.setFirstReadingStageDone(false);
    Q_EMIT progressChanged();
}

void BlockReader::systemClosed()
{
    connectionStarted();
    // These are the parts that outlive a connection and belong to the system being closed:
    // finished stages, the slot snapshot and the full-read request.
    done_ = DoneFlags{};
    snapshot_.fill(0);
    fullReadRequested_ = false;
}

} // namespace tolvex
