#include "LinkState.h"

#include <array>

namespace tolvex {

QString stateName(int value)
{
    static constexpr std::array<const char*, kLinkStateCount> names{
        "none_",      "stop_",         "sukces_",       "odczyt_",        " zdarzenia_",
        "online_",    "UsersGetSelf_", "UsersGetList_", "UsersGetLocks_", "UsersPutLocks_",
        "UsersRead_", "UsersCreate_",  "UsersChange_",  "UsersDelete_",   "modem_"};
    if (value < 0 || value >= kLinkStateCount) return QStringLiteral("???");
    return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

QString modemPhaseName(int value)
{
    static constexpr std::array<const char*, 4> names{"non_", "modinit_", "modready_", "dscn_"};
    if (value < 0 || value >= static_cast<int>(names.size())) return QStringLiteral("???");
    return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

} // namespace tolvex
