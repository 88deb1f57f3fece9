/*
 * Builds the link constants from compiled-in text and lets settings replace them one by one. Both
 * paths use the same table parser, which changes its target only on success, so a rejected
 * scrambler override leaves the copied table standing.
 */
#include "ProtocolConfig.h"

#include "ProtocolDefaults.h"

namespace tolvex {

bool ProtocolConfig::parseScrambler(const QString& hex, ScramblerTable& table)
{
    const QString digits = hex.trimmed();
    if (digits.size() != 512)
        return false;
    ScramblerTable parsed{};
    for (int i = 0; i < 256; ++i) {
        bool ok = false;
        // Entry i comes from characters 2i and 2i+1, so entry 1 is read from the third and fourth
        // digits.
        const uint value = digits.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        parsed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    table = parsed;
    return true;
}

const ProtocolConfig& ProtocolConfig::defaults()
{
    static const ProtocolConfig config = [] {
        ProtocolConfig c;
        parseScrambler(QString::fromLatin1(protocol_defaults::scrambler), c.scrambler);
        c.requestMarker = QString::fromLatin1(protocol_defaults::requestMarker);
        c.moduleMarker = QString::fromLatin1(protocol_defaults::moduleMarker);
        return c;
    }();
    return config;
}

ProtocolConfig ProtocolConfig::withOverrides(const QString& scramblerHex, const QString& requestMarker,
                                             const QString& moduleMarker) const
{
    ProtocolConfig c = *this;
    // The result can be ignored: on failure c keeps the table copied from this object.
    parseScrambler(scramblerHex, c.scrambler);
    if (requestMarker.size() == 3)
        c.requestMarker = requestMarker;
    if (moduleMarker.size() == 6)
        c.moduleMarker = moduleMarker;
    return c;
}

} // namespace tolvex
