/*
 * Converts port settings to and from a fixed 290-byte layout, using the same offsets in both
 * directions. Encoding writes the fields as they stand, apart from shortening the name, while
 * decoding tolerates damaged line settings by replacing or limiting them. A round trip therefore
 * keeps the modem block intact, but the port comes back marked as closed.
 */
#include "PortSettingsRecord.h"

#include "Cp1250.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::size_t kStopbits = 0;
constexpr std::size_t kBaudRate = 1;
constexpr std::size_t kParity = 2;
constexpr std::size_t kDatabits = 3;
constexpr std::size_t kName = 4;
constexpr std::size_t kDtr = 11;
constexpr std::size_t kRts = 12;
constexpr std::size_t kOpen = 13;

template <typename Enum> Enum indexOr(std::uint8_t index, Enum last, Enum fallback)
{
    return index <= static_cast<std::uint8_t>(last) ? static_cast<Enum>(index) : fallback;
}

} // namespace

PortSettingsRecord PortSettingsRecord::keypadDefaults()
{
    PortSettingsRecord r;
    r.portName = QStringLiteral("Com2");
    return r;
}

std::array<std::uint8_t, PortSettingsRecord::kSize> PortSettingsRecord::encode() const
{
    std::array<std::uint8_t, kSize> out{};
    out[kStopbits] = stopbits;
    out[kBaudRate] = baudRate;
    out[kParity] = parity;
    out[kDatabits] = databits;
    // The cut comes after encoding because the limit is in bytes; six of them fill offsets 5 to
    // 10, right up to the DTR byte, and a shorter name leaves zeros behind it.
    const QByteArray name = cp1250::encode(portName).left(static_cast<qsizetype>(kNameLength));
    out[kName] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), out.begin() + kName + 1);
    out[kDtr] = dtr ? 1 : 0;
    out[kRts] = rts ? 1 : 0;
    out[kOpen] = open ? 1 : 0;
    std::ranges::copy(modemSettings, out.begin() + kLineSize);
    return out;
}

std::optional<PortSettingsRecord> PortSettingsRecord::decode(std::span<const std::uint8_t> bytes)
{
    // The fixed offsets below rely on this exact size, and so does the final copy, which fills all
    // 276 modem bytes.
    if (bytes.size() != kSize) return std::nullopt;
    const PortSettingsRecord defaults;
    PortSettingsRecord r;
    r.stopbits = indexOr(bytes[kStopbits], sb2_0, defaults.stopbits);
    r.baudRate = indexOr(bytes[kBaudRate], cbr921600, defaults.baudRate);
    r.parity = indexOr(bytes[kParity], paSpace, defaults.parity);
    r.databits = indexOr(bytes[kDatabits], da8, defaults.databits);
    const std::size_t nameLength = std::min<std::size_t>(bytes[kName], kNameLength);
    r.portName = cp1250::decode(bytes.subspan(kName + 1, nameLength));
    r.dtr = bytes[kDtr] == 1;
    r.rts = bytes[kRts] == 1;
    r.open = false;
    std::copy(bytes.begin() + kLineSize, bytes.end(), r.modemSettings.begin());
    return r;
}

} // namespace tolvex
