#pragma once

#include "PanelsimProcess.h"
#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelayWire.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include <unistd.h>

namespace tolvex::test {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "relay_e2e_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds or the limit passes. The limit only keeps a broken
// link from hanging the run; no result depends on how long anything took.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    // The loop sleeps until an event comes; the wake-up lets done() look at what is polled
    // rather than signalled. A busy loop would take a core from the processes under test.
    QTimer wake;
    wake.start(20);
    for (;;) {
        if (done()) return true;
        if (t.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

inline std::span<const std::uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

inline QByteArray bytes(std::span<const std::uint8_t> v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// The relay server program run as a service on its own folder and settings: its serial port
// COM3 is the given device, its TCP port a free one. Another build of the program (an older
// server, to check that a newer client still works with it) may be named instead of this one's.
class MorvelsrvProcess
{
public:
    static inline const QString kComPort = QStringLiteral("COM3");

    explicit MorvelsrvProcess(QString program = QStringLiteral(TOLVEX_MORVELSRV))
        : program_(std::move(program))
    {
    }
    ~MorvelsrvProcess() { stop(); }

    // Starts the server and waits until it has opened the port. A TCP port taken by someone
    // else between the choice and the start is replaced by another one.
    bool start(const QString& device, const QString& accessCode)
    {
        if (!dir_.isValid()) return false;
        const QString home = dir_.filePath(QStringLiteral("home"));
        const QString config = dir_.filePath(QStringLiteral("config"));
        QDir().mkpath(home);
        QString key = QDir::cleanPath(home);
        key.replace(QLatin1Char('/'), QLatin1Char('_'));
        settingsPath_ = config + QStringLiteral("/Korda/Morvelsrv/") + key + QStringLiteral(".ini");
        logPath_ = home + QStringLiteral("/morvelsrv.log");

        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freeServerPort(attempt);
            if (port_ == 0) return false;
            {
                QSettings s(settingsPath_, QSettings::IniFormat);
                s.setValue(QStringLiteral("DPRT"), port_);
                s.setValue(QStringLiteral("DataPath"), accessCode);
                s.setValue(QStringLiteral("CPNR"), 3);
                s.setValue(QStringLiteral("ports/") + kComPort, device);
            }
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MORVELSRV_HOME"), home);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
            process_.setProcessEnvironment(env);
            process_.start(program_, {QStringLiteral("--headless")});
            if (!process_.waitForStarted(10000)) return false;
            // The port is tried one second after the start, after the TCP server was.
            const bool portTried = spinUntil(
                [&] {
                    stderr_ += process_.readAllStandardError();
                    return stderr_.contains(" : Port COM3 ") || process_.state() == QProcess::NotRunning;
                },
                10000);
            if (!portTried || process_.state() == QProcess::NotRunning) return false;
            if (!stderr_.contains(QByteArray("Server port: ") + QByteArray::number(port_) + " - "))
                return stderr_.contains(" : Port COM3 opened");
            stop();
            stderr_.clear();
        }
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }

    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    // The log file beside the program.
    QString log() const
    {
        QFile file(logPath_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool logHas(const QString& text) const { return log().contains(text); }
    bool waitForLog(const QString& text, int limitMs = 10000) const
    {
        return spinUntil([&] { return logHas(text); }, limitMs);
    }

private:
    // The server takes ports 1000 to 9999 only, so the system cannot be asked for any free one;
    // each run starts its search elsewhere so that runs side by side do not collide.
    static quint16 freeServerPort(int attempt)
    {
        const int start = 1000 + (static_cast<int>(::getpid()) * 37 + attempt * 1009) % 9000;
        for (int i = 0; i < 9000; ++i) {
            const auto candidate = static_cast<quint16>(1000 + (start - 1000 + i) % 9000);
            if (candidate < 1024) continue;
            QTcpServer probe;
            if (probe.listen(QHostAddress::Any, candidate)) return candidate;
        }
        return 0;
    }

    QString program_;
    QTemporaryDir dir_;
    QString settingsPath_;
    QString logPath_;
    QProcess process_;
    QByteArray stderr_;
    quint16 port_ = 0;
};

// The client side of the relay protocol, byte by byte, for what the program's own client never
// sends.
class RawRelayClient
{
public:
    explicit RawRelayClient(const QString& accessCode) : cipher_(RelayCipher::relayServerKey(accessCode)) {}

    bool connectTo(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        return socket_.waitForConnected(5000);
    }

    // The greeting line with its CR LF (or what came before the server closed).
    QByteArray greeting()
    {
        spinUntil([&] {
            buffer_ += socket_.readAll();
            return buffer_.contains("\r\n") || socket_.state() == QAbstractSocket::UnconnectedState;
        });
        const qsizetype end = buffer_.indexOf("\r\n");
        const QByteArray line = end < 0 ? buffer_ : buffer_.left(end + 2);
        buffer_.remove(0, line.size());
        return line;
    }

    // A request as the program forms it: token, marker, queued bytes, padding.
    void sendRequest(const QByteArray& queued = {}, std::uint8_t token = 0x5A)
    {
        const QByteArray marker = ProtocolConfig::defaults().requestMarker.toLatin1();
        const auto plaintext = buildRequestPlaintext(token, span(marker), span(queued));
        socket_.write(bytes(frameRelayMessage(cipher_.encipher(plaintext))));
        socket_.flush();
    }

    // The next reply, deciphered; nullopt when the connection closed or nothing came.
    std::optional<QByteArray> reply()
    {
        std::optional<QByteArray> message;
        spinUntil([&] {
            buffer_ += socket_.readAll();
            if (buffer_.size() >= 4) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(buffer_.constData());
                const qsizetype length =
                    qsizetype(p[0]) << 24 | qsizetype(p[1]) << 16 | qsizetype(p[2]) << 8 | p[3];
                if (buffer_.size() >= 4 + length) {
                    message = bytes(cipher_.decipher(span(buffer_.mid(4, length))));
                    buffer_.remove(0, 4 + length);
                    return true;
                }
            }
            return socket_.state() == QAbstractSocket::UnconnectedState;
        });
        return message;
    }

private:
    RelayCipher cipher_;
    QTcpSocket socket_;
    QByteArray buffer_;
};

} // namespace tolvex::test
