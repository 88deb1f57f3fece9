#pragma once

#include "LinkMessage.h"
#include "PanelEventRecorder.h"
#include "PanelEvents.h"
#include "PanelLayout.h"
#include "PanelMemory.h"
#include "PanelUsers.h"
#include "SimulatedKeypad.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tolvex {

class PanelLiveState;
class TimerService;

// What the panel does with the workstation's requests, the keypad's stream aside: block reads
// of its memory ("U"), the user requests, the control commands (arm, disarm, clear alarm,
// bypass, unbypass) and the keypad's keys. Every request is checked whole - length, check byte,
// the operator's code, his rights, the item numbers - and refused with a result answer
// otherwise; nothing in a request can reach outside the panel's tables.
//
// Block read "U": code[4] (packed, as the user requests), the bank-relative address (low byte
// first, bit 15 set on the banked 64 and 128), the bank, the 8-bit sum. It reads the
// configuration memory (PanelMemory::blockFor) and the event memory (PanelEvents: on the 64 and
// 128 bank 2 from 0x4000 and banks 3 to 7 as far as the ring goes). Refusals answer 111 with
// "U": 129 a wrong sum, 130 a wrong length, bank or address, 1 a wrong code, 131 no read right.
// Control commands answer 111 with their command code: 0 done, 1 a wrong code, 2 a missing
// right or a partition the user may not operate, 129 a wrong XOR, 130 a wrong length, mask,
// item or mode.
//
// Trouble request "T": code[4] (packed), optionally "z", the 8-bit sum; answered with the
// trouble messages (PanelTroubles::messages). Trouble memory clearing "HClrMT": code[4], the
// 8-bit sum; the memory is emptied and the answers are 111 ("H", 0) and message 72 with 0xE2.
// Both refuse with 111 and their first letter: 129 a wrong sum, 130 a wrong length or form,
// 1 a wrong code, 131 no read right.
class PanelRequestHandler
{
public:
    // `clock`: the panel clock and the pending time of its event memory; without one the clock
    // stands still (PanelEvents).
    PanelRequestHandler(PanelLiveState& state, PanelType type, const QString& firmware,
                        const std::array<std::uint8_t, 5>& commIdentifier, int language,
                        const TimerService* clock = nullptr);
    PanelRequestHandler(const PanelRequestHandler&) = delete;
    PanelRequestHandler& operator=(const PanelRequestHandler&) = delete;

    // The answers to one checked message from the workstation, in the order they are sent; empty
    // for a message the panel does not answer.
    std::vector<LinkMessage> handle(const LinkMessage& request);

    // A block of the configuration or event memory as the block read answers it (bank and
    // bank-relative address as in "U"), without the operator checks; nothing when the bank and
    // address are not the panel's memory. The modem link's "RD" reads through here.
    std::optional<LinkMessage> readBlock(std::uint8_t bank, std::uint16_t address);

    PanelMemory& memory() { return memory_; }
    const PanelMemory& memory() const { return memory_; }
    PanelUsers& users() { return users_; }
    const PanelUsers& users() const { return users_; }
    SimulatedKeypad& keypad() { return keypad_; }
    PanelEvents& events() { return events_; }
    PanelEventRecorder& recorder() { return recorder_; }

    // How often each image block was read (by block number of the 64 KiB image).
    std::size_t blockReadCount(int block) const;
    // How often the ring block at a linear event address was read.
    std::size_t eventBlockReadCount(std::uint32_t linear) const;
    void resetCounts()
    {
        blockReads_.clear();
        eventBlockReads_.clear();
    }

private:
    LinkMessage blockRead(const LinkMessage& r);
    LinkMessage command(const LinkMessage& r);
    std::vector<LinkMessage> troubleRequest(const LinkMessage& r);
    std::vector<LinkMessage> clearTroubleMemory(const LinkMessage& r);

    PanelLiveState& state_;
    PanelMemory memory_;
    PanelUsers users_;
    PanelEvents events_;
    PanelEventRecorder recorder_;
    SimulatedKeypad keypad_;
    std::map<int, std::size_t> blockReads_;
    std::map<std::uint32_t, std::size_t> eventBlockReads_;
    bool laterFirmware_;
};

} // namespace tolvex
