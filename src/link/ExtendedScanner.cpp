#include "ByteText.h"
#include "KeypadFrame.h"
#include "KeypadScanner.h"
#include "RingView.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tolvex {

namespace {

using View = detail::RingView<const std::uint8_t>;

// How far the scanner looks for the end of a frame; longer frames are not sent by the keypad.
constexpr std::size_t kWindow = 250;
// With a full window pending, an end within the first 6 bytes leaves no room for a message and
// its four check bytes: the start was false.
constexpr std::size_t kShortestEnd = 6;

bool isStart(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // 0xFF 0x99..0x9F and 0xFF 0xFF are end markers and idle bytes, never a command after a start.
    return a == 0xFF && b == 0xFF && c != 0xFF && (c < 0x99 || c > 0x9F);
}

struct FrameEnd
{
    std::size_t at; // offset of the end pair; the window's size when there is none
    bool marker;    // 0xFF 0x99 rather than the next frame's 0xFF 0xFF
    bool stuffed;   // an inserted 0x00 was seen before it
};

// The end is the first 0xFF 0x99 in the window; stuffing keeps that pair out of the content.
// When there is none (the keypad's end marker was lost), the first 0xFF 0xFF at or after offset
// 1, the next frame's start, ends this one. Both pairs begin with 0xFF, which is rare inside a
// frame, so the window is searched for 0xFF bytes only.
FrameEnd findEnd(const View& f, std::size_t window)
{
    FrameEnd end{window, false, false};
    if (window < 2) return end;
    std::size_t nextStart = window;
    bool found = false;
    f.forPieces(0, window - 1, [&](std::span<const std::uint8_t> piece, std::size_t pieceOffset) {
        const std::uint8_t* from = piece.data();
        const std::uint8_t* const stop = piece.data() + piece.size();
        while (!found && from < stop) {
            const auto* ff =
                static_cast<const std::uint8_t*>(std::memchr(from, 0xFF, std::size_t(stop - from)));
            if (ff == nullptr) return;
            const std::size_t k = pieceOffset + std::size_t(ff - piece.data());
            const std::uint8_t next = f[k + 1];
            if (next == 0x99) {
                end.at = k;
                end.marker = true;
                found = true;
            } else if (next == 0xFF && k >= 1 && nextStart == window) {
                nextStart = k;
            } else if (next == 0x00) {
                end.stuffed = true;
            }
            from = ff + 1;
        }
    });
    if (!found) end.at = nextStart;
    return end;
}

std::uint8_t bodyLengthFor(std::uint8_t command, std::size_t m)
{
    if (command <= 22 || command == 24) return m == 6 ? 4 : 5;
    if (command == 84 || command == 90) return m == 49 ? 47 : 48;
    if (command == 26) return m == 6 ? 4 : (m == 9 ? 7 : 13);
    return 0;
}

// decimal(byte 2) "." hex(byte 3) " " hex(byte 4) hex(byte 5) "-" hex(byte 6) "-" hex(byte 7),
// counting the command as byte 0.
QString keypadVersionText(const LinkMessage& m)
{
    return QString::number(m.byte(2)) + QLatin1Char('.') + hexText(m.byte(3)) + QLatin1Char(' ') +
           hexText(m.byte(4)) + hexText(m.byte(5)) + QLatin1Char('-') + hexText(m.byte(6)) +
           QLatin1Char('-') + hexText(m.byte(7));
}

} // namespace

ScanResult scanExtended(std::span<const std::uint8_t> ring, std::size_t readPos, std::size_t pending)
{
    ScanResult result;
    const std::size_t ringSize = ring.size();
    if (ringSize == 0) return result;
    pending = std::min(pending, ringSize);
    const std::size_t pos = readPos % ringSize;

    const View all(ring, pos, pending);
    std::size_t skipped = 0;
    while (pending - skipped >= 3 && !isStart(all[skipped], all[skipped + 1], all[skipped + 2]))
        ++skipped;
    result.consumed = skipped;
    const std::size_t avail = pending - skipped;
    if (avail < 3) return result;

    const View f(ring, (pos + skipped) % ringSize, avail);
    const std::size_t window = std::min(avail, kWindow);
    const FrameEnd end = findEnd(f, window);
    const bool endFound = end.at < window;

    if (avail > kWindow && (!endFound || end.at < kShortestEnd)) {
        // A full window without a usable end: this start was false.
        result.kind = ScanKind::Skip;
        result.consumed += 1;
        return result;
    }
    if (!endFound) return result;

    // The content between the start pair and the end, unstuffed: a 0x00 after a 0xFF was
    // inserted by the keypad. The start pair is not part of the content, so a command 0 right
    // after it stays.
    std::array<std::uint8_t, kWindow> content;
    std::size_t m = end.at >= 2 ? end.at - 2 : 0;
    f.copy(2, end.at, content.data());
    if (end.stuffed) {
        std::size_t kept = 0;
        bool afterFF = false;
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint8_t b = content[k];
            if (!(afterFF && b == 0x00)) content[kept++] = b;
            afterFF = b == 0xFF;
        }
        m = kept;
    }

    const std::span<const std::uint8_t> unstuffed(content.data(), m);
    const bool checkOk =
        m >= 4 && std::ranges::equal(extendedCheckBytes(unstuffed.first(m - 4)), unstuffed.subspan(m - 4));
    if (!checkOk) {
        std::array<std::uint8_t, kWindow> shown;
        f.copy(0, window, shown.data());
        result.diagnostics << QStringLiteral("BAD CRC ") + hexDump(std::span(shown.data(), window));
        result.kind = ScanKind::FailedCheck;
        result.consumed += 1;
        return result;
    }

    // When the end was the next frame's start, scanning resumes at that start so the next frame
    // is read as well; after a proper end marker it resumes behind the marker.
    result.consumed += end.marker ? end.at + 2 : end.at;

    std::span<const std::uint8_t> message = unstuffed.first(m - 4);
    bool terminalMark = false;
    if (!message.empty() && (message[0] & 0x80)) {
        terminalMark = (message[0] & 0x02) == 0;
        message = message.subspan(1);
    }
    if (message.size() < 2) {
        // A checked frame without both a command and a status byte carries nothing to deliver.
        result.kind = ScanKind::Skip;
        return result;
    }

    const std::uint8_t command = message[0];
    const std::size_t length = message.size();
    result.message.append(message);
    result.status = message.back();
    result.keypadReady = (result.status & 0x80) == 0;
    result.bodyLength = bodyLengthFor(command, length);
    std::uint8_t delivered = command;
    if (command == 34 && length == 7)
        delivered = 44; // the short form of command 34 has the length and layout of 44
    if (terminalMark) delivered |= 0x80;
    result.message.setCommand(delivered);

    if (command == 111 && length == 9) {
        result.kind = ScanKind::KeypadVersion;
        result.keypadVersionText = keypadVersionText(result.message);
        return result;
    }
    result.kind = ScanKind::Message;
    return result;
}

} // namespace tolvex
