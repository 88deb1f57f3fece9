#pragma once

#include "BlockRequest.h"
#include "BlockRequestMap.h"
#include "ReadStage.h"
#include "TimerService.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

class DiagnosticsLog;
class LinkMessage;
class SystemModel;
class LinkSession;

// What the block reading asks of the user records, the keypad and the system's settings. Every
// answer has a default ("nothing": no operator, zero code bytes, no key pressed), so a host
// answers only what it owns.
class BlockReaderHost
{
public:
    virtual ~BlockReaderHost() = default;
    // The logged-in operator's user number (negative while nobody is logged in) and the four
    // code bytes of his user record, which every block request carries.
    virtual int operatorNumber() const { return -1; }
    virtual UserCodeBytes operatorCode() const { return {}; }
    // The area mask of user record 255, the service user (0 stands for every area).
    virtual std::uint32_t serviceUserAreaMask() const { return 0; }
    // A keypad key was pressed within the last 10 LCD ticks: the operator is working the
    // keypad, so block requests wait.
    virtual bool keypadKeyRecentlyPressed() const { return false; }
    // The panel identifier stored for the system (10 hexadecimal digits of the connection
    // settings). Nothing: the identifier the image held before the panel's block replaced it.
    virtual std::optional<QString> systemIdentifier() const { return std::nullopt; }
};

// Reads the panel's configuration, names and user tables as 32-byte blocks of its memory into
// the image of the model, in stages planned by the connection driver: the communication
// identifier first (a panel that is not the one stored for the system is refused), then the
// user tables, the names of changed users and of all users, the configuration and the names of
// zones, outputs and modules. One block is asked for at a time; the session's response timer
// repeats a request that went unanswered.
//
// Within one connection a block already read is not asked for again by a later stage, so a
// whole sequence on a clean link requests every block once; asking to read names or the
// configuration again forgets what is held, so the panel is then asked afresh.
class BlockReader : public QObject
{
    Q_OBJECT

public:
    // The reading display stays up this long after the last block, so the operator sees the
    // gauge full before it goes.
    static constexpr int kEndPauseMs = 500;
    // A block the panel refuses more often than this ("na" on the modem link) is skipped.
    static constexpr int kRefusalsBeforeSkip = 3;
    static constexpr std::size_t kAnswerSize = 36; // command, address, bank, 32 data bytes
    static constexpr std::size_t kReadFrameSize = 46;
    static constexpr std::uint8_t kServiceUser = 255;

    struct DoneFlags
    {
        bool identifierVerified = false;
        bool userDataRead = false;
        bool changedUserNamesRead = false;
        bool allUserNamesRead = false;
        bool configurationRead = false;
        bool namesRead = false;
    };

    // What the main bar's read gauge and progress panel show while a stage is read.
    struct Progress
    {
        bool visible = false;      // the progress panel
        bool reading = false;      // the gauge's reading flag (its kind "configuration and names")
        int maximum = 0;
        int position = 0;
        QString hint;
        bool abortEnabled = false; // the "Przerwij" tool button
        ReadStage stage = ReadStage::None;
    };

    BlockReader(SystemModel& model, LinkSession& session, TimerService& timers, DiagnosticsLog& log,
                QObject* parent = nullptr);
    ~BlockReader() override;
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // Who answers the reader's questions; without one the defaults of BlockReaderHost hold.
    void setHost(BlockReaderHost* host) { host_ = host ? host : &noHost_; }
    // Takes the session's block answers (route BlockReader) and its repeat in LinkState
    // BlockRead. The modem link's "rd" and "na" frames come through onReadFrame and
    // onNotAvailable, which the modem dispatcher's hooks call.
    void attach();

    // Called by the connection driver when idle. False when nothing needs reading; true when a
    // stage was started, the user reading was started instead, or reading is under way.
    bool planNextStage();
    // Sends the request for the first block still flagged, or finishes the stage.
    void requestNextBlock();
    // An answer of the keypad or TCP/IP link (codes 80-83, 86).
    void onBlockMessage(const LinkMessage& message);
    // The modem receive buffer holds (part of) an "rd" frame.
    void onReadFrame();
    // The modem receive buffer holds an "na" frame: the panel refused the block.
    void onNotAvailable();

    // The names window's "Odczytaj konfigurację": user data, user names and names are read
    // again at the next planning.
    void readNamesAgain();
    // The configuration is read again at the next planning (the user window and the keypad ask
    // for it when what the panel holds may have changed).
    void markConfigurationUnread();
    // A user was created or changed: the panel's user table is read again at the next planning.
    void markUserDataUnread() { done_.userDataRead = false; }
    // The modem link has no identifier block check: the panel counts as verified when it
    // identifies itself.
    void markIdentifierVerified() { done_.identifierVerified = true; }
    // Firmware later than "103": whether the user data are to be read as blocks after all.
    void setFullReadRequested(bool on) { fullReadRequested_ = on; }
    bool fullReadRequested() const { return fullReadRequested_; }
    // "Przerwij": the stage that runs is given up and counts as done, so the sequence moves on.
    // The identifier stage is only given up, never counted as verified.
    void abortStage();
    // A new connection: the identifier must be verified again and nothing read so far is
    // taken as current. The done flags of the other stages survive.
    void connectionStarted();
    // The system is closed: everything is read again for the next one.
    void systemClosed();

    const DoneFlags& done() const { return done_; }
    // Names, user data and configuration are all loaded.
    bool everythingRead() const;
    const Progress& progress() const { return progress_; }
    ReadStage stage() const { return progress_.stage; }
    const BlockRequestMap& requestMap() const { return map_; }
    const std::array<std::uint8_t, 256>& userSlotSnapshot() const { return snapshot_; }

    // The identifier warning waiting for the connection driver to show it.
    QString pendingWarning() const { return pendingWarning_; }
    void clearPendingWarning() { pendingWarning_.clear(); }
    static QString identifierWarningText();

    // The diagnostics window's option to skip the block the panel refuses at its next refusal.
    void setSkipRefusedBlock(bool on) { skipRefusedBlock_ = on; }
    bool skipRefusedBlock() const { return skipRefusedBlock_; }
    int refusals() const { return refusals_; }

Q_SIGNALS:
    void progressChanged();
    // A block arrived or a stage ended: the names window redraws when open.
    void namesChanged();
    void stageFinished(tolvex::ReadStage stage);
    void warningRaised(const QString& text);
    // Panels with firmware later than "103" give their users through the user protocol: the
    // user reading is to start (or go on) instead of the block stages.
    void userReadingDue();
    // Passed on from SystemModel::refreshUserSlots when the user tables or names were read.
    void userSlotRead(int slot, std::uint8_t creator);
    void userListRedrawDue();
    void userFormRedrawDue();

private:
    bool startStage(ReadStage stage, BlockRequestMap blocks);
    void finishStage();
    void markDone(ReadStage stage);
    void endReadingDisplay();
    void cancelEndPause();
    void setProgressPosition();
    void storeBlock(std::size_t block, std::span<const std::uint8_t> data);
    void checkIdentifier(const QString& storedIdentifier);
    std::span<const std::uint8_t> userTableA() const;
    void takeUserSlotSnapshot();
    int operatorNumber() const;
    std::uint32_t serviceUserAreaMask() const;

    SystemModel& model_;
    LinkSession& session_;
    TimerService& timers_;
    DiagnosticsLog& log_;
    BlockReaderHost noHost_;
    BlockReaderHost* host_ = &noHost_;

    BlockRequestMap map_;
    // Blocks stored during this connection: later stages leave them out.
    BlockRequestMap held_;
    DoneFlags done_;
    Progress progress_;
    bool fullReadRequested_ = false;
    std::array<std::uint8_t, 256> snapshot_{};
    QString pendingWarning_;
    bool skipRefusedBlock_ = false;
    int refusals_ = 0;
    TimerId endPause_ = 0;
};

} // namespace tolvex
