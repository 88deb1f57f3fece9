#pragma once

#include "UserRecord.h"

#include <array>

namespace tolvex {

class SystemModel;

// One UserRecord per user number 1..255 and the number of the logged-in operator. It lives in
// memory only: cleared at start and whenever a system is opened, filled again from the panel.
class UserTable
{
public:
    UserTable() { clear(); }

    // Every record zeroed (telephone codes "none"), nobody logged in.
    void clear();

    // The record of a user number; nullptr outside 1..255.
    UserRecord* record(int number);
    const UserRecord* record(int number) const;

    int loggedInUser() const { return loggedIn_; }
    void setLoggedInUser(int number) { loggedIn_ = (number >= 1 && number <= 255) ? number : -1; }
    bool loggedIn() const { return loggedIn_ > 0; }
    // The operator's record; nullptr while nobody is logged in.
    UserRecord* operatorRecord() { return record(loggedIn_); }
    const UserRecord* operatorRecord() const { return record(loggedIn_); }
    // The four code bytes every request carries; zero while nobody is logged in.
    std::array<std::uint8_t, 4> operatorCode() const;

    // The children sets from the panel's user table: every set cleared and known; then for each
    // user slot i below userCount whose userTableA byte b is 1..248, bit i in record b; a slot
    // with byte 0 or above 248 has its bit cleared in every record 1..240.
    void buildChildren(const SystemModel& model);

private:
    std::array<UserRecord, 256> records_{};
    int loggedIn_ = -1;
};

} // namespace tolvex
