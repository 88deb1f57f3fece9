#pragma once

#include "LinkMessage.h"
#include "PanelModemFrame.h"
#include "ProtocolConfig.h"
#include "TimerService.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace tolvex {

class HayesModem;
class SimulatedPanel;

// The panel's side of a call over its modem, on the far end of a HayesModem: the same panel as
// the keypad shows, reached by the modem link's frames.
//
// Once the carrier is up the panel greets with an "hi" frame carrying its communication
// identifier in bytes 5..9 (again every kGreetingRepeatMs while no start request comes, up to
// kGreetings times, then it hangs up). The start request "ST" must carry the workstation's
// identifier the panel holds (PanelMemory::computerIdentifier): a wrong one is answered "i?";
// a right one "su", the session is open - or, with the call-back option on a call the workstation
// placed, "sd": the panel hangs up and calls the workstation back after kCallBackDelayMs. "SP" is
// answered "sp" and "ZW" "zw", and the panel hangs up. The dialogue's answers carry the panel's
// identifier in bytes 5..9.
//
// In an open session "OL" and "RD" requests whose bytes 7..9 differ from the last three bytes of
// the workstation's identifier get "h?". "OL" asks for a record of live state (count 0, the type
// in the code byte; PanelOnlineRecords) or carries a message (its count): the message is taken
// as the keypad takes it (SimulatedPanel::answerCarried) and its answers wait in the outbox. Each
// "OL" is answered with the oldest message of the outbox wrapped in an "ol" frame (count = its
// length, code 0) when there is one, else with the record asked for. "RD" reads 2^n blocks from
// the word's block on (n the count code, 3 read as 1): the block word as the workstation builds
// it, bank and block as the "U" request's bank and address / 32 (bit 15 set in the address on
// the 64 and 128 for banks other than 0); the answer "rd" carries the word, then for each block
// its 32 bytes, their XOR and their 8-bit sum. A block outside the panel's memory gets "na". A
// request whose check fails gets "ng". Answers bytes 7..9 carry the workstation's identifier.
// A session without any checked request for kIdleHangUpMs is hung up.
class PanelModemSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kGreetingDelayMs = 500;
    static constexpr int kGreetingRepeatMs = 10000;
    static constexpr int kGreetings = 3;
    // After "sp", "zw" or "sd" the panel waits for its answer to reach the workstation.
    static constexpr int kHangUpDelayMs = 500;
    static constexpr int kCallBackDelayMs = 5000;
    static constexpr int kIdleHangUpMs = 180000;

    enum class State : std::uint8_t
    {
        idle,    // no carrier
        greeted, // the greeting is out, the start request is awaited
        open,    // "su" answered: the online exchange and the block reads run
    };

    PanelModemSession(TimerService& timers, SimulatedPanel& panel, HayesModem& modem, bool callBack,
                      const ScramblerTable& table = ProtocolConfig::defaults().scrambler,
                      QObject* parent = nullptr);
    ~PanelModemSession() override;

    State state() const { return state_; }
    bool callBackPending() const { return callBackTimer_ != 0; }
    // Frames taken by tag ("OL", "RD", ...), the ones that failed their check under "bad".
    std::size_t requestCount(const std::string& tag) const;

private:
    void onCarrier(bool answered);
    void onCarrierLost();
    void receive(const QByteArray& bytes);
    void take(const ModemRequest& request);
    void greet();
    void hangUpSoon();
    void hangUp();
    void stopTimers();
    void restartIdleTimer();
    void send(std::string_view tag, const ModemFrameHead& head, std::span<const std::uint8_t> body = {});
    void answerOnline(const ModemRequest& request);
    void answerRead(const ModemRequest& request);
    ModemFrameHead identifierHead() const; // count 0, code 0, the workstation's last three bytes
    std::uint8_t seed() const { return static_cast<std::uint8_t>(timers_.nowMs() & 0xFF); }

    TimerService& timers_;
    SimulatedPanel& panel_;
    HayesModem& modem_;
    bool callBack_;
    ScramblerTable table_;
    ModemRequestReader reader_;
    State state_ = State::idle;
    bool panelCalled_ = false;
    int greetings_ = 0;
    TimerId greetingTimer_ = 0;
    TimerId hangUpTimer_ = 0;
    TimerId idleTimer_ = 0;
    TimerId callBackTimer_ = 0;
    std::deque<LinkMessage> outbox_;
    std::map<std::string, std::size_t> counts_;
};

} // namespace tolvex
