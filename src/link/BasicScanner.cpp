#include "ByteText.h"
#include "KeypadScanner.h"
#include "FirmwareVersion.h"
#include "RingView.h"

#include <algorithm>
#include <array>

namespace tolvex {

namespace {

using View = detail::RingView<std::uint8_t>;

constexpr std::uint8_t kReadyStart = 0xFE;
constexpr std::uint8_t kShortFormRewrite = 44;

// Frame lengths L (start byte, command, body and check; the prefix not counted) of one command.
// `waitLength` is the length the scanner waits for; `tries` are the lengths checked in order,
// the first that checks fixing the form received. Commands sent in several lengths tell their
// form by nothing but the check, so all forms are tried.
struct FrameLengths
{
    enum class Kind
    {
        Known,
        Unknown,
        NeedMore,
    };
    Kind kind = Kind::Unknown;
    std::uint8_t waitLength = 0;
    std::array<std::uint8_t, 3> tries{};
    std::uint8_t tryCount = 0;
    bool severalForms = false;
};

constexpr FrameLengths single(std::uint8_t length)
{
    return {FrameLengths::Kind::Known, length, {length, 0, 0}, 1, false};
}

constexpr FrameLengths several(std::uint8_t waitLength, std::array<std::uint8_t, 3> tries, std::uint8_t count)
{
    return {FrameLengths::Kind::Known, waitLength, tries, count, true};
}

// `f` starts at the start byte; `p` is 1 when a prefix byte precedes the command. The length is
// worked out again on every pass: it depends only on bytes that stay in the ring until the frame
// is taken or rejected (and on the firmware version), so each pass finds the length the first
// one found.
FrameLengths lengthsFor(std::uint8_t c, const View& f, std::size_t p, QStringView firmwareVersion)
{
    // Compared as text, the way the panel's version is compared everywhere else.
    const auto laterFirmware = [firmwareVersion] { return firmwareLaterThan103(firmwareVersion); };
    if (c <= 18) return several(8, {7, 8, 0}, 2);
    if (c <= 22 || c == 24) return several(7, {7, 8, 0}, 2);
    switch (c) {
    case 23:
    case 25:
        return single(7);
    case 26:
        return several(16, {7, 10, 16}, 3);
    case 27:
        return single(21);
    case 28:
    case 29:
    case 122:
    case 123:
    case 124:
    case 125:
        return single(19);
    case 31:
    case 33:
        return single(3);
    case 32:
        return single(32);
    case 34:
        return single(17);
    case 38:
        return single(12);
    case 44:
        return single(8);
    case 65:
    case 117: {
        // The length travels in the byte after the command.
        if (f.count() < 6) return {FrameLengths::Kind::NeedMore};
        const std::uint8_t x = f[p + 2];
        const int length = (x & 0x1F) + 4 + ((x >> 5) & 1) + ((x >> 6) & 1);
        return single(static_cast<std::uint8_t>(length));
    }
    case 72:
    case 74:
    case 112:
    case 114:
    case 119:
    case 120:
        return single(4);
    case 80:
    case 81:
    case 82:
    case 83:
        return single(38);
    case 84:
    case 90:
        return several(51, {50, 51, 0}, 2);
    case 86:
        return single(39);
    case 87:
    case 91:
        return single(30);
    case 88:
    case 92:
        return single(60);
    case 89:
    case 93:
        return single(laterFirmware() ? 32 : 23);
    case 94:
        return single(52);
    case 96:
        return single(33);
    case 97:
        // The user list: the user number, 30 unused bytes and the 30-byte children set from
        // byte 32, then the sum. A 53-byte frame would end inside the children set.
        return single(65);
    case 98:
        return single(laterFirmware() ? 32 : 31);
    case 99:
        return single(13);
    case 100:
        switch (f[p + 2]) {
        case 0x30:
            return single(67);
        case 0x31:
            return single(11);
        case 0x33:
        case 0x35:
            return single(12);
        case 0x3F:
            return single(8);
        default:
            return {};
        }
    case 110:
    case 113:
        return single(6);
    case 111:
        return single(5);
    case 115:
    case 116:
    case 126:
        return single(36);
    case 118:
        return single(9);
    case 121:
    case 127:
        return single(20);
    default:
        return {};
    }
}

struct CheckOutcome
{
    bool ok = false;
    std::uint8_t received = 0;
    std::uint8_t computed = 0;
    std::uint8_t following = 0;
};

CheckOutcome checkFrame(const View& f, std::size_t frameLength, std::uint8_t command)
{
    CheckOutcome out;
    out.computed = f.sum(0, frameLength - 1);
    out.received = f[frameLength - 1];
    out.following = f[frameLength];
    // A command 44 in the ring may be the short form of command 34 that an earlier pass rewrote;
    // the keypad computed its check over the byte 34, ten less than the 44 now in its place.
    // Nothing else tells the two apart, so both sums are accepted for 44.
    const bool sumOk =
        out.received == out.computed ||
        (command == kShortFormRewrite && out.received == static_cast<std::uint8_t>(out.computed - 10));
    // The keypad sends frame after frame without gaps: a check that holds but is not followed by
    // a start byte means the length or the frame is wrong after all.
    out.ok = sumOk && out.following >= kReadyStart;
    return out;
}

QStringList badCrcLines(const View& f, std::size_t frameLength, const CheckOutcome& check)
{
    QString line = QStringLiteral("BAD CRC: ");
    for (std::size_t k = 0; k <= frameLength; ++k)
        line += hexText(f[k]) + QLatin1Char(':');
    if (check.following < kReadyStart)
        line += QStringLiteral(" Brak FF/FE po CRC");
    else
        line += QStringLiteral(" crc: ") + hexText(check.received) + QStringLiteral(" zamiast ") +
                hexText(check.computed);
    const QString rule = QStringLiteral("----------------");
    return {rule, line, rule};
}

} // namespace

ScanResult scanBasic(std::span<std::uint8_t> ring, std::size_t readPos, std::size_t pending,
                     QStringView firmwareVersion)
{
    ScanResult result;
    const std::size_t ringSize = ring.size();
    if (ringSize == 0) return result;
    pending = std::min(pending, ringSize);
    std::size_t pos = readPos % ringSize;

    // A start is 0xFE or 0xFF followed by a byte that is neither: a run of 0xFF or 0xFE bytes
    // (the line idling, or the tail of a frame) is passed over byte by byte.
    std::size_t skipped = 0;
    while (pending - skipped >= 2) {
        const std::uint8_t first = ring[pos];
        const std::uint8_t second = ring[pos + 1 < ringSize ? pos + 1 : 0];
        if (first >= kReadyStart && second < kReadyStart) break;
        ++skipped;
        pos = pos + 1 < ringSize ? pos + 1 : 0;
    }
    result.consumed = skipped;
    const std::size_t avail = pending - skipped;
    if (avail < 4) return result;

    const View f(ring, pos, avail);
    const std::size_t p = (f[1] & 0x80) ? 1 : 0;
    const std::uint8_t command = f[1 + p];
    const FrameLengths lengths = lengthsFor(command, f, p, firmwareVersion);
    if (lengths.kind == FrameLengths::Kind::NeedMore) return result;
    if (lengths.kind == FrameLengths::Kind::Unknown) {
        // Not a command the keypad sends: the start was a false one.
        result.kind = ScanKind::Skip;
        result.consumed += 2;
        return result;
    }
    // Three bytes more than the frame and the next start byte: the keypad streams without
    // pause, so they arrive anyway, and every length tried is then complete.
    if (avail <= std::size_t{lengths.waitLength} + p + 3) return result;

    if (command == 28 || command == 29)
        result.diagnostics << QStringLiteral("_____________RX:_____") + hexText(command);

    CheckOutcome check;
    std::size_t frameLength = 0;
    for (std::size_t t = 0; t < lengths.tryCount; ++t) {
        frameLength = lengths.tries[t] + p;
        check = checkFrame(f, frameLength, command);
        if (check.ok) break;
    }

    if (check.ok) {
        const std::size_t length = frameLength - p;
        result.kind = ScanKind::Message;
        result.consumed += frameLength;
        f.forPieces(1 + p, frameLength - 1,
                    [&result](std::span<std::uint8_t> piece, std::size_t) { result.message.append(piece); });
        // A prefix with bit 1 clear is passed on as bit 7 of the command; the dispatcher reports
        // it as the keypad's terminal mode and clears it again.
        if (p == 1 && (f[1] & 0x02) == 0) result.message.setCommand(command | 0x80);
        result.bodyLength = lengths.severalForms ? static_cast<std::uint8_t>(length - 3) : 0;
        result.keypadReady = f[0] == kReadyStart;
        return result;
    }

    if (command == 34) {
        // The short form of command 34 is as long as command 44 and fails the long form's check.
        // It is taken as 44: the command byte in the ring becomes 44 and the caller's next pass
        // reads the frame again with that length (and with the check the keypad computed over
        // the byte 34, see checkFrame).
        f[1 + p] = kShortFormRewrite;
        result.kind = ScanKind::Rescan;
        return result;
    }

    // The bytes shown are those of the last length tried.
    result.diagnostics << badCrcLines(f, frameLength, check);
    result.kind = ScanKind::FailedCheck;
    result.consumed += p + 2;
    return result;
}

} // namespace tolvex
