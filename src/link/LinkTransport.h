#pragma once

#include "LinkMessage.h"
#include "ProtocolConfig.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace tolvex {

class LinkSession;

// The three ways to the panel. Each sees the same messages; they differ in how a message is
// framed on the way out, where the framed bytes go and where the received bytes go.
enum class LinkKind : std::uint8_t
{
    Keypad, // the serial port to an LCD keypad's RS socket
    Relay,  // the TCP/IP relay (our relay server or the Ethernet module) in front of a keypad
    Modem,  // the serial port to a telephone modem
};

// One transport of the link session. The session owns one of each and drives the active one;
// the framing (KeypadFrame, ModemFrame) is shared, so a transport only chooses it.
class LinkTransport
{
public:
    virtual ~LinkTransport() = default;
    virtual LinkKind kind() const = 0;
    // Frames the message for this link and sends it on; false when nothing could go.
    virtual bool send(const LinkMessage& message) = 0;
    // Bytes read from the serial port (the relay's bytes come through receiveRelayBytes).
    virtual void received(std::span<const std::uint8_t> bytes) = 0;
    // How long the panel may take to answer a request on this link.
    virtual int responseMs() const = 0;
    // The pause the writer keeps before each frame on this link (0: none).
    virtual int frameDelayMs() const { return 0; }
    // Whether requests wait for the keypad's ready reports (only the keypad link paces).
    virtual bool pacedByKeypad() const { return false; }
    // Whether the panel can be asked anything now.
    virtual bool reachable() const = 0;
};

// The keypad link: keypad frames in the session's framing through the send slot to the port.
class KeypadTransport final : public LinkTransport
{
public:
    explicit KeypadTransport(LinkSession& session) : session_(session) {}
    LinkKind kind() const override { return LinkKind::Keypad; }
    bool send(const LinkMessage& message) override;
    void received(std::span<const std::uint8_t> bytes) override;
    int responseMs() const override;
    bool pacedByKeypad() const override { return true; }
    bool reachable() const override;

private:
    LinkSession& session_;
};

// The TCP/IP link: keypad frames into the relay client's outgoing queue (the sink); the relay's
// replies into the session's ring.
class RelayTransport final : public LinkTransport
{
public:
    using Sink = std::function<void(std::span<const std::uint8_t> frame)>;

    explicit RelayTransport(LinkSession& session) : session_(session) {}
    LinkKind kind() const override { return LinkKind::Relay; }
    bool send(const LinkMessage& message) override;
    void received(std::span<const std::uint8_t> bytes) override;
    int responseMs() const override;
    bool reachable() const override { return true; }

    // Receives each keypad frame sent while the TCP/IP link is active (the relay client's
    // outgoing queue, which keeps at most 255 bytes).
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // The relay client's data phase is running.
    bool connected() const { return connected_; }
    void setConnected(bool on) { connected_ = on; }

private:
    LinkSession& session_;
    Sink sink_;
    bool connected_ = false;
};

// The modem link: messages wrapped in "OL" ModemFrames (the dialogue's AT commands as they
// are) through the send slot to the modem's port; received bytes into the modem buffer, which
// the session's modem dispatcher hands to the frame handlers.
class ModemTransport final : public LinkTransport
{
public:
    static constexpr int kSilenceModulus = 16;

    explicit ModemTransport(LinkSession& session) : session_(session) {}
    LinkKind kind() const override { return LinkKind::Modem; }
    bool send(const LinkMessage& message) override;
    void received(std::span<const std::uint8_t> bytes) override;
    int responseMs() const override;
    int frameDelayMs() const override;
    bool reachable() const override { return true; }

    // The panel answers through an external modem ("Modem zewn."): no pause between frames.
    bool externalPanelModem() const { return externalPanelModem_; }
    void setExternalPanelModem(bool on) { externalPanelModem_ = on; }
    // The workstation's identifier, 10 hexadecimal digits, carried in every frame.
    const QString& computerIdentifier() const { return computerIdentifier_; }
    void setComputerIdentifier(const QString& text) { computerIdentifier_ = text; }
    const ScramblerTable& scrambler() const { return scrambler_; }
    void setScrambler(const ScramblerTable& table) { scrambler_ = table; }
    // Response time-outs in the dialogue (the modem link counts them modulo 16); a frame that
    // begins to arrive clears it.
    int silence() const { return silence_; }
    void countSilence() { silence_ = (silence_ + 1) % kSilenceModulus; }
    void clearSilence() { silence_ = 0; }
    // Response time-outs since the last user operation.
    int userRetries() const { return userRetries_; }
    void countUserRetry() { ++userRetries_; }
    void clearUserRetries() { userRetries_ = 0; }

private:
    LinkSession& session_;
    bool externalPanelModem_ = false;
    QString computerIdentifier_;
    ScramblerTable scrambler_ = ProtocolConfig::defaults().scrambler;
    int silence_ = 0;
    int userRetries_ = 0;
};

} // namespace tolvex
