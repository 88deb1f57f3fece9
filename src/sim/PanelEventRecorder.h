#pragma once

#include "LinkMessage.h"
#include "PanelEvents.h"
#include "PanelLiveState.h"

#include <QDateTime>

#include <cstdint>

namespace tolvex {

class PanelMemory;
class PanelUsers;

// Writes what happens in the panel into its event memory, with the codes of the workstation's
// event texts (class/code, K the event, R its end):
//
//   arming, disarming by a user          2/1, 2/2, 2/3 K/R (full, night, day mode) at the
//                                        premises - keypad, console -, 2/15 K/R from Tolvex;
//                                        partition and the user with his check bits
//   clearing of active alarms            0/28 partition and user
//   zone alarm and its end               0/1 K/R (0/3 smoke, 0/4 panic, 0/7 water zones);
//                                        partition and zone
//   zone tamper and its end              0/2 K/R
//   zone violated too long / not at all  0/8, 0/9 K/R
//   bypass and its end                   3/1 K/R partition and zone
//   troubles and their ends              class 5 by trouble (troubleEvent), and 7/2 for the
//                                        monitoring troubles
//   Tolvex logging in (user self read)   6/411 with source 2 (Tolvex)
//   users added, changed, deleted        6/4, 6/7, 6/5 with the user concerned
//   service mode entered and left        6/1 K/R on the first keypad, by the acting user
//   panel clock set                      5/18 by the acting user
//   restart (a cleared memory)           5/621 at eventStart
//
// Who acts is the user of the current Acting scope; without one - the console, standing in
// for someone at the premises - it is the service user 255.
class PanelEventRecorder final : public PanelStateObserver
{
public:
    static constexpr int kServiceUser = 255;
    static constexpr std::uint8_t kTolvexSource = 2;
    static constexpr int kMaxHistory = 100000;

    // Observes the live state from construction to destruction.
    PanelEventRecorder(PanelEvents& events, const PanelMemory& memory, const PanelUsers& users,
                       PanelLiveState& state);
    ~PanelEventRecorder() override;
    PanelEventRecorder(const PanelEventRecorder&) = delete;
    PanelEventRecorder& operator=(const PanelEventRecorder&) = delete;

    PanelEvents& events() { return events_; }

    // The user whose code does what follows, while the scope lives.
    class Acting
    {
    public:
        Acting(PanelEventRecorder& recorder, int user, bool remote);
        ~Acting();
        Acting(const Acting&) = delete;
        Acting& operator=(const Acting&) = delete;

    private:
        PanelEventRecorder& recorder_;
        int user_;
        bool remote_;
    };

    // A user request answered: the self read of a login, and users created, changed or deleted.
    void userRequestAnswered(std::uint8_t command, const LinkMessage& answer);
    // Sets the panel clock and writes the clock-set event by the acting user.
    void setClock(const QDateTime& clock);
    // `count` (1..kMaxHistory) events of an ordinary office day, cycling through arming,
    // alarms, bypasses, troubles and remote access, the panel clock moving on a minute before
    // each. The live state does not change.
    bool addHistory(int count);
    // One full round of the ring from the head: every slot written anew, so the ring has
    // wrapped and the restart entry is gone. Returns the number written.
    int fillRound();
    // The memory as it stands at start-up: cleared, then `count` events of history and, with
    // `wrapped`, a full round more, dated so that the newest is written now; no notifications.
    void prefill(int count, bool wrapped);

    // The event bytes a user's event carries: his number, area and check bits.
    PanelEvent userEvent(int eventClass, int code, bool restore, int partition, int user) const;
    PanelEvent zoneEvent(int eventClass, int code, bool restore, int zone) const;
    // The event of a trouble beginning or ending; nothing for the troubles without an event.
    std::optional<PanelEvent> troubleEvent(TroubleSection section, int item, bool on) const;

    // PanelStateObserver
    void zoneFlagChanged(int zone, ZoneFlag flag, bool on) override;
    void partitionArmed(int partition, int mode) override;
    void partitionDisarmed(int partition, int mode) override;
    void alarmsCleared(int partition) override;
    void troubleChanged(TroubleSection section, int item, bool on) override;
    void serviceModeChanged(bool on) override;

private:
    std::uint8_t checkBits(int user) const;
    int zoneAlarmCode(int zone) const;
    void record(const std::optional<PanelEvent>& event);

    PanelEvents& events_;
    const PanelMemory& memory_;
    const PanelUsers& users_;
    PanelLiveState& state_;
    int actor_ = kServiceUser;
    bool remote_ = false;
    int historyStep_ = 0;
};

} // namespace tolvex
