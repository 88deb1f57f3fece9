#include "PanelFrame.h"

#include "KeypadFrame.h"

namespace tolvex {

QByteArray panelBasicFrame(bool ready, std::span<const std::uint8_t> message)
{
    QByteArray frame;
    if (message.empty()) return frame;
    const std::uint8_t start = ready ? kKeypadReadyStart : kKeypadBusyStart;
    frame.reserve(qsizetype(message.size()) + 2);
    frame.append(char(start));
    std::uint8_t sum = start;
    for (const std::uint8_t b : message) {
        frame.append(char(b));
        sum = static_cast<std::uint8_t>(sum + b);
    }
    frame.append(char(sum));
    return frame;
}

QByteArray panelExtendedFrame(std::span<const std::uint8_t> messageWithStatus)
{
    QByteArray frame;
    if (messageWithStatus.empty()) return frame;
    // The workstation finds the end of a frame by the first 0xFF 0x99 and a new start by
    // 0xFF 0xFF; a 0x00 after every 0xFF of the content keeps both pairs out of it.
    const auto stuffed = [&frame](std::uint8_t b) {
        frame.append(char(b));
        if (b == 0xFF) frame.append('\0');
    };
    frame.reserve(qsizetype(messageWithStatus.size()) * 2 + 12);
    frame.append(char(0xFF));
    frame.append(char(0xFF));
    for (const std::uint8_t b : messageWithStatus)
        stuffed(b);
    for (const std::uint8_t b : extendedCheckBytes(messageWithStatus))
        stuffed(b);
    frame.append(char(0xFF));
    frame.append(char(0x99));
    return frame;
}

} // namespace tolvex
