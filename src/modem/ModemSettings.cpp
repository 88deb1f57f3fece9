/*
 * Converts the modem part of a port record to settings and back. Both directions share one table
 * of offsets counted from the start of the whole record, and the helpers shift them to the modem
 * array, which begins after the line settings. Reading replaces unusable values and writing clamps
 * them, so neither direction fails on bad input.
 */
#include "ModemSettings.h"

#include "Cp1250.h"

#include <algorithm>
#include <span>

namespace tolvex {

namespace {

// Offsets within the whole 290-byte record.
constexpr std::size_t kModel = 14;
// A text field takes its length byte plus its full width: 14 + 1 + 30 = 45, and 177 + 1 + 100 =
// 278. Changing a maximum length without moving the offsets would make fields overlap.
constexpr std::size_t kReset = 45;
constexpr std::size_t kInit1 = 76;
constexpr std::size_t kInit2 = 177;
constexpr std::size_t kTone = 278;
constexpr std::size_t kCheckTone = 279;
constexpr std::size_t kSpeaker = 280;
constexpr std::size_t kVolume = 282;
constexpr std::size_t kAutoAnswer = 284;
constexpr std::size_t kRings = 286;
constexpr std::size_t kIsdn = PortSettingsRecord::kIsdnOffset;

using ModemBytes = std::array<std::uint8_t, PortSettingsRecord::kSize - PortSettingsRecord::kLineSize>;

// The subtraction is unsigned, so an offset inside the line settings would wrap to a huge index.
std::uint8_t& at(ModemBytes& bytes, std::size_t offset) { return bytes[offset - PortSettingsRecord::kLineSize]; }
std::uint8_t at(const ModemBytes& bytes, std::size_t offset) { return bytes[offset - PortSettingsRecord::kLineSize]; }

QString readText(const ModemBytes& bytes, std::size_t offset, int maxLength)
{
    const int length = std::min<int>(at(bytes, offset), maxLength);
    const std::span<const std::uint8_t> text(&bytes[offset + 1 - PortSettingsRecord::kLineSize],
                                             static_cast<std::size_t>(length));
    return cp1250::decode(text);
}

void writeText(ModemBytes& bytes, std::size_t offset, int maxLength, const QString& text)
{
    // Cut after encoding, because the limit counts stored bytes.
    const QByteArray encoded = cp1250::encode(text).left(maxLength);
    at(bytes, offset) = static_cast<std::uint8_t>(encoded.size());
    // The whole field is written, so no tail of a longer earlier text remains: "ATZ" in a 30-byte
    // field is followed by 27 zeros.
    for (int i = 0; i < maxLength; ++i)
        at(bytes, offset + 1 + static_cast<std::size_t>(i)) =
            i < encoded.size() ? static_cast<std::uint8_t>(encoded[i]) : std::uint8_t{0};
}

// Low byte first: 0x2C, 0x01 reads as 44 + 256 = 300.
int readWord(const ModemBytes& bytes, std::size_t offset) { return at(bytes, offset) | (at(bytes, offset + 1) << 8); }

void writeWord(ModemBytes& bytes, std::size_t offset, int value)
{
    at(bytes, offset) = static_cast<std::uint8_t>(value & 0xFF);
    at(bytes, offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

ModemSettings ModemSettings::fromRecord(const PortSettingsRecord& record)
{
    const ModemBytes& bytes = record.modemSettings;
    ModemSettings s;
    s.modelName = readText(bytes, kModel, kMaxModelLength);
    s.resetCommand = readText(bytes, kReset, kMaxResetLength);
    if (s.resetCommand.isEmpty())
        s.resetCommand = QStringLiteral("ATZ");
    s.init1 = readText(bytes, kInit1, kMaxInitLength);
    s.init2 = readText(bytes, kInit2, kMaxInitLength);
    s.toneDialling = at(bytes, kTone) != 0;
    s.checkDialTone = at(bytes, kCheckTone) != 0;
    // Reading and writing treat excess differently: a stored 5 reads as 1, while applyTo stores a
    // speaker of 5 as 2.
    s.speaker = at(bytes, kSpeaker) <= kMaxSpeaker ? at(bytes, kSpeaker) : 1;
    const int volume = readWord(bytes, kVolume);
    s.volume = volume >= kMinVolume && volume <= kMaxVolume ? volume : kMinVolume;
    s.autoAnswer = at(bytes, kAutoAnswer) != 0;
    s.rings = std::max(1, readWord(bytes, kRings));
    s.isdn = at(bytes, kIsdn) != 0;
    return s;
}

void ModemSettings::applyTo(PortSettingsRecord& record) const
{
    ModemBytes& bytes = record.modemSettings;
    writeText(bytes, kModel, kMaxModelLength, modelName);
    // An empty command is stored empty but reads back as ATZ, so such settings do not compare
    // equal after a round trip.
    writeText(bytes, kReset, kMaxResetLength, resetCommand);
    writeText(bytes, kInit1, kMaxInitLength, init1);
    writeText(bytes, kInit2, kMaxInitLength, init2);
    at(bytes, kTone) = toneDialling ? 1 : 0;
    at(bytes, kCheckTone) = checkDialTone ? 1 : 0;
    at(bytes, kSpeaker) = static_cast<std::uint8_t>(std::clamp(speaker, 0, kMaxSpeaker));
    writeWord(bytes, kVolume, std::clamp(volume, kMinVolume, kMaxVolume));
    at(bytes, kAutoAnswer) = autoAnswer ? 1 : 0;
    // writeWord keeps only 16 bits, so without the upper limit 65536 rings would be stored as 0.
    writeWord(bytes, kRings, std::clamp(rings, 1, 0xFFFF));
    at(bytes, kIsdn) = isdn ? 1 : 0;
}

} // namespace tolvex
