#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tolvex {

using ScramblerTable = std::array<std::uint8_t, 256>;

// Constants the program shares with the equipment it talks to: the modem frame scrambler table
// (the panel holds the same table) and the two markers of the TCP/IP relay protocol. Their
// defaults come from data/protocol.ini, compiled in; a site overrides them in the settings
// (group "protocol", keys "scrambler", "request_marker", "module_marker").
struct ProtocolConfig
{
    ScramblerTable scrambler{};
    QString requestMarker; // 3 characters
    QString moduleMarker;  // 6 characters

    static const ProtocolConfig& defaults();

    // A copy with each override applied that has the required form: the scrambler as exactly
    // 512 hexadecimal digits, the markers as exactly 3 and 6 characters. An empty or malformed
    // value keeps the current one, so a typing error in the settings cannot break the link.
    ProtocolConfig withOverrides(const QString& scramblerHex, const QString& requestMarker,
                                 const QString& moduleMarker) const;

    // Parses 512 hexadecimal digits into a table; false (table untouched) on any other form.
    static bool parseScrambler(const QString& hex, ScramblerTable& table);
};

} // namespace tolvex
