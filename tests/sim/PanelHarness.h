#pragma once

#include "KeypadFrame.h"
#include "SimulatedPanel.h"
#include "StreamReader.h"
#include "TimerService.h"

#include <QByteArray>

#include <vector>

namespace tolvex::test {

// A simulated panel in virtual time with everything it put on the line.
class PanelHarness
{
public:
    explicit PanelHarness(PanelOptions options = {}) : panel(timers, std::move(options))
    {
        QObject::connect(&panel, &SimulatedPanel::bytesOut, [this](const QByteArray& b) { out.append(b); });
    }

    // Sends a message framed as the workstation frames it.
    void send(const LinkMessage& message, bool extended)
    {
        const KeypadFrame frame = buildKeypadFrame(message, extended);
        panel.receive(frame.bytes());
    }
    void send(std::initializer_list<std::uint8_t> message, bool extended)
    {
        send(LinkMessage::fromBytes(std::span(message.begin(), message.size())), extended);
    }

    // What the workstation's scanner finds in the output from byte `from` on.
    StreamReader read(qsizetype from, bool extended) const
    {
        StreamReader reader(extended, panel.options().firmware);
        reader.feed(out.mid(from));
        return reader;
    }

    VirtualTimerService timers;
    SimulatedPanel panel;
    QByteArray out;
};

} // namespace tolvex::test
