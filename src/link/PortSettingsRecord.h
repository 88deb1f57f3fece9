#pragma once

#include "LinkPort.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// The settings of one serial link as the program stores them: a 290-byte record, one for the
// keypad port and one for the modem port. Bytes 0 to 13 are the line settings:
//   0 stop bits index, 1 baud rate index, 2 parity index, 3 data bits index,
//   4..10 port name (length byte, then at most 6 characters in code page 1250),
//   11 DTR (1 = on), 12 RTS (1 = on), 13 open flag.
// Bytes 14 to 289 belong to the modem settings and are carried unchanged.
struct PortSettingsRecord
{
    static constexpr std::size_t kSize = 290;
    static constexpr std::size_t kLineSize = 14;
    static constexpr std::size_t kNameLength = 6;
    // Offset of the ISDN flag of the modem settings.
    static constexpr std::size_t kIsdnOffset = 288;

    TStopbits stopbits = sb1_0;
    TBaudRate baudRate = cbr4800;
    TParity parity = paNone;
    TDatabits databits = da8;
    QString portName; // at most 6 characters
    bool dtr = true;
    bool rts = false;
    // Set while the port is open; a stored value means nothing and is cleared on loading.
    bool open = false;
    std::array<std::uint8_t, kSize - kLineSize> modemSettings{};

    // The keypad port when nothing is stored: "Com2", 4800 bit/s, no parity, 1 stop bit,
    // 8 data bits, DTR on, RTS off.
    static PortSettingsRecord keypadDefaults();

    std::array<std::uint8_t, kSize> encode() const;
    // Empty unless exactly 290 bytes are given. An index outside its enumeration (a damaged
    // or foreign record) falls back to the keypad default for that field, a name length above
    // 6 is cut to 6, and the open flag is cleared: a port is never open when a record is loaded.
    static std::optional<PortSettingsRecord> decode(std::span<const std::uint8_t> bytes);

    // The port name cut to the 6 characters the record holds.
    void setPortName(const QString& name) { portName = name.left(kNameLength); }
    // The ISDN flag of the modem settings: an analogue modem needs longer response times.
    bool isdn() const { return modemSettings[kIsdnOffset - kLineSize] != 0; }

    friend bool operator==(const PortSettingsRecord&, const PortSettingsRecord&) = default;
};

} // namespace tolvex
