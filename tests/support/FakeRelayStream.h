#pragma once

#include "RelayCipher.h"
#include "RelayStream.h"
#include "RelayWire.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace tolvex::test {

// A relay connection without a network: the client's calls only record, and the test plays the
// relay - it accepts, delivers bytes, drops the connection - at moments of its choosing.
class FakeRelayStream final : public RelayStream
{
public:
    QString host;
    std::uint16_t port = 0;
    int connectCalls = 0;
    bool open = false;
    bool closed = false;
    QByteArray unread;
    std::vector<std::uint8_t> written;

    void connectToHost(const QString& h, std::uint16_t p) override
    {
        host = h;
        port = p;
        ++connectCalls;
    }
    bool isConnected() const override { return open && !closed; }
    QByteArray readAll() override
    {
        QByteArray out;
        out.swap(unread);
        return out;
    }
    void write(std::span<const std::uint8_t> bytes) override
    {
        if (!closed) written.insert(written.end(), bytes.begin(), bytes.end());
    }
    void close() override { closed = true; }

    // ---- The relay's side ----
    void accept()
    {
        open = true;
        Q_EMIT connected();
    }
    void deliver(const QByteArray& bytes)
    {
        unread.append(bytes);
        Q_EMIT readyRead();
    }
    void deliver(std::span<const std::uint8_t> bytes)
    {
        deliver(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    // Bytes that arrive together with the end of the connection, without a readyRead first.
    void arriveSilently(const QByteArray& bytes) { unread.append(bytes); }
    void drop(const QString& errorText) { Q_EMIT failed(errorText); }

    // Every complete message the client wrote after `skip` bytes, deciphered.
    std::vector<std::vector<std::uint8_t>> messages(const RelayCipher& cipher, std::size_t skip = 0) const
    {
        RelayMessageReader reader(1 << 20);
        reader.append(std::span<const std::uint8_t>(written).subspan(std::min(skip, written.size())));
        std::vector<std::vector<std::uint8_t>> out;
        std::vector<std::uint8_t> m;
        while (reader.next(m) == RelayMessageReader::Result::Message)
            out.push_back(cipher.decipher(m));
        return out;
    }
};

} // namespace tolvex::test
