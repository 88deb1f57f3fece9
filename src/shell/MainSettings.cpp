/*
 * Moves the program's settings between the members of MainSettings and a SettingsStore. load()
 * hands the present members over as fallbacks, so whatever the program sets beforehand survives
 * where nothing is stored, while both port records get their fixed line values again on every
 * load. save() writes the members back under the main key, but not the two server keys and the
 * shutdown command, which are only ever read.
 */
#include "MainSettings.h"

#include "SettingsStore.h"

#include <array>

namespace tolvex {

namespace {

const QString kMain; // the main values live directly under the program key

// The present value goes in as the fallback, so the member's initial value doubles as the default.
void readBool(const SettingsStore& store, const QString& name, bool& value)
{
    value = store.readBool(kMain, name, value);
}

// A record is taken only when exactly one record is stored: a shorter or longer value is not
// a record of this program, and taking part of it would shift every field.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> readRecord(const SettingsStore& store, const QString& name)
{
    // One byte to spare, 273 for a font record, lets a longer value give a count other than N; a
    // buffer of exactly N could make a cut value look whole.
    std::array<std::uint8_t, N + 1> buffer{};
    if (store.readBinary(kMain, name, buffer) != N) return std::nullopt;
    std::array<std::uint8_t, N> record{};
    std::copy_n(buffer.begin(), N, record.begin());
    return record;
}

// Falls back to the built-in constant and not to the member's present value, so loading again
// after the stored text was emptied brings the constant back.
QString readProgramText(const SettingsStore& store, const QString& group, const QString& name,
                        const QString& fallback)
{
    const QString text = store.readText(group, name);
    return text.isEmpty() ? fallback : text;
}

} // namespace

PortSettingsRecord MainSettings::keypadPortDefaults()
{
    // Forced here as in load(), so a default record and a loaded one agree on the fixed line
    // values.
    PortSettingsRecord record = PortSettingsRecord::keypadDefaults();
    forceKeypadLine(record);
    return record;
}

PortSettingsRecord MainSettings::modemPortDefaults()
{
    // The dereference below relies on decode() accepting a record of zeros.
    const std::array<std::uint8_t, PortSettingsRecord::kSize> zeros{};
    PortSettingsRecord record = *PortSettingsRecord::decode(zeros);
    forceModemLine(record);
    return record;
}

void MainSettings::forceKeypadLine(PortSettingsRecord& record)
{
    record.stopbits = sb1_0;
    record.baudRate = cbr4800;
    record.parity = paNone;
    record.databits = da8;
    record.dtr = true;
    record.rts = false;
    record.open = false;
}

// Baud rate, parity and stop bits are left alone here, unlike on the keypad line.
void MainSettings::forceModemLine(PortSettingsRecord& record)
{
    record.databits = da8;
    record.dtr = true;
    record.rts = true;
    record.open = false;
}

void MainSettings::load(const SettingsStore& store)
{
    if (const auto bytes = readRecord<PortSettingsRecord::kSize>(store, kPortRS))
        keypadPort = *PortSettingsRecord::decode(*bytes);
    // Outside the condition, so the rule also holds when no record was taken and the member kept
    // its earlier value.
    forceKeypadLine(keypadPort);
    if (const auto bytes = readRecord<PortSettingsRecord::kSize>(store, kModemRS))
        modemPort = *PortSettingsRecord::decode(*bytes);
    forceModemLine(modemPort);

    readBool(store, kShow, barVisible);
    readBool(store, kShowEvClr, eventsInColour);
    readBool(store, kEvARd, autoEventRead);
    autoEventReadSeconds = store.readInt(kMain, kEvARdTmr, autoEventReadSeconds);
    readBool(store, kAuto, autoConnect);
    readBool(store, kUdpRead, tcpIpLinkCurrent);
    readBool(store, kExclusive, exclusive);
    readBool(store, kSe, serviceMenuAlwaysOn);
    readBool(store, kExIm, mapExportImportAlwaysOn);
    readBool(store, kWc, konfigoImportAlwaysOn);
    readBool(store, kMa, mapsMenuAlwaysOn);
    readBool(store, kEM, externalModem);
    readBool(store, kPW, doubleCall);
    readBool(store, kTkd, accessEventsOnly);
    // Without a record of the exact length the font set before load() stays, or none at all.
    if (const auto bytes = readRecord<FontRecord::kSize>(store, kFont)) font = FontRecord::decode(*bytes);

    // The printout values go through a zero-filled one-byte buffer: missing reads as 0.
    std::array<std::uint8_t, 1> byte{};
    store.readBinary(kMain, kWydrB, byte);
    continuousPrintoutPort = byte[0];
    store.readBinary(kMain, kWydrHh, byte);
    // Zero stands for missing here: a stored 8 stays 8, a stored 0 becomes 24, so a saved 0 does
    // not come back as 0.
    dailyPrintoutHours = byte[0] == 0 ? kDefaultPrintoutHours : byte[0];
    // Asking contains() first lets a text stored as empty replace the member, where an empty
    // server key would count as missing.
    if (store.contains(kMain, kPrnTime)) dailyPrintoutTime = store.readText(kMain, kPrnTime);
    if (store.contains(kMain, kPrnName)) dailyPrintoutPrinter = store.readText(kMain, kPrnName);

    defaultServerKey = readProgramText(store, kKeysGroup, kDefaultKeyName, kDefaultServerKey);
    initialServerKey = readProgramText(store, kKeysGroup, kInitialKeyName, kInitialServerKey);
    shutdownCommand = readProgramText(store, kExclusiveGroup, kShutdownName, kDefaultShutdownCommand);
}

void MainSettings::save(SettingsStore& store) const
{
    store.writeBinary(kMain, kPortRS, keypadPort.encode());
    store.writeBinary(kMain, kModemRS, modemPort.encode());
    store.writeBool(kMain, kShow, barVisible);
    store.writeBool(kMain, kShowEvClr, eventsInColour);
    store.writeBool(kMain, kEvARd, autoEventRead);
    store.writeInt(kMain, kEvARdTmr, autoEventReadSeconds);
    store.writeBool(kMain, kAuto, autoConnect);
    store.writeBool(kMain, kUdpWritten, tcpIpLinkCurrent);
    store.writeBool(kMain, kExclusive, exclusive);
    store.writeBool(kMain, kSe, serviceMenuAlwaysOn);
    store.writeBool(kMain, kExIm, mapExportImportAlwaysOn);
    store.writeBool(kMain, kWc, konfigoImportAlwaysOn);
    store.writeBool(kMain, kMa, mapsMenuAlwaysOn);
    store.writeBool(kMain, kEM, externalModem);
    store.writeBool(kMain, kPW, doubleCall);
    store.writeBool(kMain, kTkd, accessEventsOnly);
    // With no font set nothing is written, and a font value already in the store stays untouched.
    if (font) store.writeBinary(kMain, kFont, font->encode());
    // Stored as one-byte binary values, matching the one-byte buffer that load() reads them
    // through.
    store.writeBinary(kMain, kWydrB, std::array<std::uint8_t, 1>{continuousPrintoutPort});
    store.writeBinary(kMain, kWydrHh, std::array<std::uint8_t, 1>{dailyPrintoutHours});
    store.writeText(kMain, kPrnTime, dailyPrintoutTime);
    store.writeText(kMain, kPrnName, dailyPrintoutPrinter);
}

} // namespace tolvex
