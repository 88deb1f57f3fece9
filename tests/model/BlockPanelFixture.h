#pragma once

#include "LinkSessionTestAccess.h"
#include "BlockReader.h"
#include "Cp1250.h"
#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "TestRing.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A keypad link frame as the program writes it (0xFF 0xFF, the message with each 0xFF
// followed by a stuffed 0x00, the sum, 0xFF 0xAA) turned back into the message; empty when the
// bytes are not such a frame.
inline Bytes unframeBasic(const Bytes& frame)
{
    if (frame.size() < 5 || frame[0] != 0xFF || frame[1] != 0xFF || frame[frame.size() - 2] != 0xFF ||
        frame[frame.size() - 1] != 0xAA)
        return {};
    Bytes message;
    for (std::size_t i = 2; i + 2 < frame.size(); ++i) {
        message.push_back(frame[i]);
        if (frame[i] == 0xFF) ++i; // the stuffed 0x00
    }
    message.pop_back(); // the sum
    return message;
}

// The panel side of block reading on the keypad link: a memory of its own, and an answer to each
// "U" request the program wrote. Every answer comes after a keypad-ready report, as the keypad
// sends them between the panel's messages.
class FakeBlockPanel
{
public:
    PanelImage memory{};
    bool answering = true;
    // Image blocks asked for, in the order of the requests.
    std::vector<std::size_t> requested;
    std::vector<Bytes> requests;

    void serve(FakeLinkPort& port)
    {
        for (; seen_ < port.writes.size(); ++seen_) {
            const Bytes message = unframeBasic(port.writes[seen_].bytes);
            if (message.size() != 9 || message[0] != 'U') continue;
            requests.push_back(message);
            const auto address = static_cast<std::uint16_t>(message[5] | (message[6] << 8));
            const std::uint8_t bank = message[7];
            const std::size_t block = (address & 0x7FFF) / 32u + (bank == 2 ? 1024u : 0u);
            requested.push_back(block);
            if (answering) port.inject(answer(block, message[5], message[6], bank));
        }
    }

    Bytes answer(std::size_t block, std::uint8_t low, std::uint8_t high, std::uint8_t bank,
                 std::uint8_t command = 80) const
    {
        Bytes content{command, low, high, bank};
        content.insert(content.end(), memory.begin() + static_cast<std::ptrdiff_t>(block * 32),
                       memory.begin() + static_cast<std::ptrdiff_t>(block * 32 + 32));
        Bytes bytes = keypadSent(0xFE, {31});
        const Bytes frame = keypadSent(0xFE, content);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        bytes.insert(bytes.end(), 12, 0xFF);
        return bytes;
    }

    void writeName(std::uint32_t address, const QString& name)
    {
        const QByteArray bytes = cp1250::encode(name);
        for (qsizetype i = 0; i < 16; ++i)
            memory[address + static_cast<std::uint32_t>(i)] =
                i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : std::uint8_t{0};
    }

private:
    std::size_t seen_ = 0;
};

// A block reader on an identified keypad link in virtual time, with the panel on the other side.
class BlockReaderTest : public ::testing::Test
{
protected:
    BlockReaderTest()
    {
        reader.setHost(&host);
        QObject::connect(&reader, &BlockReader::userReadingDue, [this] { ++userReadingsStarted; });
        QObject::connect(&reader, &BlockReader::userListRedrawDue, [this] { ++userListRedraws; });
        reader.attach();
    }

    void openLink(PanelType type, const QString& firmware = QStringLiteral("103"))
    {
        model.selectPanelType(type);
        ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
        session.useBasicFraming();
        session.assumePanelIdentified();
        session.markPanelIdentified(firmware);
        session.setLinkState(LinkState::Success);
        session.stopResponseTimer();
        reader.connectionStarted();
        // The system and the panel agree on the identifier unless a test says otherwise.
        setIdentifiers(QStringLiteral("0102030405"), QStringLiteral("0102030405"));
    }

    void setIdentifiers(const QString& system, const QString& panel)
    {
        const std::uint32_t at = model.layout().commIdentifier;
        model.setHexField(at, system);
        SystemModel scratch;
        scratch.setHexField(at, panel);
        std::copy_n(scratch.image().begin() + at, 5, panel_.memory.begin() + at);
    }

    // Runs the link until nothing more happens: the panel answers what is written, timers fire.
    void drive(int maxSteps = 20000)
    {
        for (int i = 0; i < maxSteps; ++i) {
            panel_.serve(port);
            if (!timers.runNext()) return;
        }
    }

    // The connection driver's part: plan, read, until planning finds nothing more.
    void readEverything()
    {
        for (int guard = 0; guard < 20 && reader.planNextStage(); ++guard)
            drive();
    }

    bool logHas(const QString& line) const { return log.lines().contains(line); }

    VirtualTimerService timers;
    DiagnosticsLog log;
    FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    BlockReader reader{model, session, timers, log};
    // Answers from the fixture's fields; a test may change them at any time.
    struct Host : BlockReaderHost
    {
        explicit Host(BlockReaderTest& t) : test(t) {}
        int operatorNumber() const override { return test.operatorNumber; }
        UserCodeBytes operatorCode() const override { return UserCodeBytes{0x12, 0x34, 0x56, 0x78}; }
        std::uint32_t serviceUserAreaMask() const override { return test.serviceAreaMask; }
        bool keypadKeyRecentlyPressed() const override { return test.keyPressed; }
        std::optional<QString> systemIdentifier() const override { return test.storedIdentifier; }
        BlockReaderTest& test;
    };
    bool keyPressed = false;
    std::optional<QString> storedIdentifier;
    Host host{*this};
    FakeBlockPanel panel_;
    int operatorNumber = 1;
    std::uint32_t serviceAreaMask = 0;
    int userReadingsStarted = 0;
    int userListRedraws = 0;
};

} // namespace tolvex::test
