/*
 * Turns link state and modem phase numbers into the short names the diagnostics print, by a
 * bounds-checked lookup in a constant table.
 */
#include "LinkState.h"

#include <array>

namespace tolvex {

QString stateName(int value)
{
#define TOLVEX_LINK_STATE_NAME(name, text) text,
    // Names expand in enumerator order, so 14 gives "modem_".
    static constexpr std::array<const char*, kLinkStateCount> names{TOLVEX_LINK_STATES(TOLVEX_LINK_STATE_NAME)};
#undef TOLVEX_LINK_STATE_NAME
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
