/*
 * Holds the records by user number and derives from the panel's user table which users each one
 * created. Lookups return nullptr outside 1..255, and the operator's code rests on that: with
 * nobody logged in the number is -1, so four zero bytes come back. The creator bytes must already
 * be in the model when the sets are built.
 */
#include "UserTable.h"

#include "SystemModel.h"

#include <algorithm>

namespace tolvex {

void UserTable::clear()
{
    records_.fill(UserRecord{});
    loggedIn_ = -1;
}

UserRecord* UserTable::record(int number)
{
    return (number >= 1 && number <= 255) ? &records_[static_cast<std::size_t>(number)] : nullptr;
}

const UserRecord* UserTable::record(int number) const
{
    return (number >= 1 && number <= 255) ? &records_[static_cast<std::size_t>(number)] : nullptr;
}

std::array<std::uint8_t, 4> UserTable::operatorCode() const
{
    const UserRecord* op = operatorRecord();
    return op ? op->code : std::array<std::uint8_t, 4>{};
}

void UserTable::buildChildren(const SystemModel& model)
{
    for (std::size_t n = 1; n < records_.size(); ++n) {
        records_[n].children.fill(0);
        records_[n].childrenKnown = true;
    }
    const auto& layout = model.layout();
    // The cap at 240 matches the 30 bytes of a children set.
    const int slots = std::min<int>(layout.userCount, kMaxUsers);
    for (int i = 0; i < slots; ++i) {
        const std::uint8_t creator = model.byteAt(layout.userTableA + static_cast<std::uint32_t>(i));
        if (creator >= 1 && creator <= kLastAdministrator) {
            // Slot i describes user i + 1: byte 241 in slot 4 puts user 5 into the set of record
            // 241.
            records_[creator].setChild(i + 1, true);
        } else {
            for (int n = 1; n <= kMaxUsers; ++n)
                records_[static_cast<std::size_t>(n)].setChild(i + 1, false);
        }
    }
}

} // namespace tolvex
