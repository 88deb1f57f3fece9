// Load on the relay server morvelsrv, the real program run headless:
//  1. one client polls every 250 ms, as the program's TCP/IP link does, while a pseudo-terminal
//     stands in for the keypad and sends a steady numbered byte stream (about 400 bytes/s, the
//     pace of a keypad line at 4800 bit/s); the server's CPU share is measured over the given
//     time from the scheduler's run time of its threads (/proc/<pid>/task/*/schedstat, in
//     nanoseconds), or from /proc/<pid>/stat where that is missing;
//  2. while that client goes on, hostile connections come and go (garbage, huge and negative
//     length prefixes, connect-and-stay-silent), at most a given number at a time;
//  3. the keypad stream stops; every byte it sent must have reached the client in order.
// Prints the figures; exits non-zero when the server crashed or a byte was lost.
//
//   ./build/release/bench/bench_relay [seconds=20] [hostile=1000] [at_once=50]

#include "ProcessCpu.h"
#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelayWire.h"
#include "ServerSettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace tolvex;
using bench::cpuSecondsOf;

constexpr char kCode[] = "bench-access-code";

// Runs the event loop, sleeping between events (a heartbeat wakes it every 10 ms), so that the
// bench itself does not compete with the server for the processor.
void runEvents()
{
    static QTimer heartbeat;
    if (!heartbeat.isActive()) heartbeat.start(10);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void spinFor(
    int ms, const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        runEvents();
}

std::span<const std::uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

quint16 freeServerPort()
{
    for (quint16 p = 8090; p <= 9999; ++p) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, p)) return p;
    }
    return 0;
}

// The keypad: a pseudo-terminal whose far end the server opens as COM1. It sends bytes
// numbered 0, 1, 2, ... (mod 256) and drains what the server writes to the keypad.
class KeypadPty
{
public:
    KeypadPty()
    {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0)
            path_ = QString::fromLocal8Bit(::ptsname(fd_));
    }
    ~KeypadPty()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    const QString& path() const { return path_; }

    void send(int count)
    {
        QByteArray chunk(count, '\0');
        for (int i = 0; i < count; ++i)
            chunk[i] = static_cast<char>((sent_ + static_cast<quint64>(i)) & 0xFF);
        const ssize_t n = ::write(fd_, chunk.constData(), static_cast<size_t>(chunk.size()));
        if (n > 0) sent_ += static_cast<quint64>(n);
    }
    void drain()
    {
        char buf[512];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0)
            toKeypad_ += static_cast<quint64>(n);
    }
    quint64 sent() const { return sent_; }
    quint64 toKeypad() const { return toKeypad_; }

private:
    int fd_ = -1;
    QString path_;
    quint64 sent_ = 0;
    quint64 toKeypad_ = 0;
};

// The served client: one request every 250 ms, each reply checked against the numbering.
class PollingClient
{
public:
    PollingClient() : cipher_(RelayCipher::relayServerKey(QString::fromLatin1(kCode)))
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { onData(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { lost_ = true; });
        QObject::connect(&poll_, &QTimer::timeout, [this] { ask(); });
        poll_.setInterval(250);
    }

    bool start(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        spinFor(5000, [&] { return greeted_ || lost_; });
        if (greeted_) poll_.start();
        return greeted_;
    }

    void stop()
    {
        poll_.stop();
        socket_.disconnect();
        socket_.disconnectFromHost();
    }

    quint64 received() const { return received_; }
    quint64 outOfOrder() const { return outOfOrder_; }
    quint64 replies() const { return replies_; }
    quint64 unanswered() const { return unanswered_; }
    bool lost() const { return lost_; }

private:
    void ask()
    {
        if (waiting_) {
            // The program skips a reply that does not come within 5 s; here any late reply counts.
            ++unanswered_;
            return;
        }
        const QByteArray marker = ProtocolConfig::defaults().requestMarker.toLatin1();
        const auto token = static_cast<std::uint8_t>(QRandomGenerator::global()->bounded(255));
        const auto plain = buildRequestPlaintext(token, span(marker), {});
        const auto frame = frameRelayMessage(cipher_.encipher(plain));
        socket_.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
        waiting_ = true;
    }

    void onData()
    {
        buffer_ += socket_.readAll();
        if (!greeted_) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end < 0) return;
            // As the program reads it: "HELLO" in the first 12 characters, whatever follows.
            greeted_ = buffer_.left(std::min<qsizetype>(end, 12)).toUpper().contains("HELLO");
            buffer_.remove(0, end + 2);
        }
        while (buffer_.size() >= 4) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(buffer_.constData());
            const qsizetype length = (qsizetype(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
            if (buffer_.size() < 4 + length) return;
            const auto plain = cipher_.decipher(span(buffer_.mid(4, length)));
            buffer_.remove(0, 4 + length);
            for (const std::uint8_t b : plain) {
                if (b != static_cast<std::uint8_t>(received_ & 0xFF)) ++outOfOrder_;
                ++received_;
            }
            ++replies_;
            waiting_ = false;
        }
    }

    RelayCipher cipher_;
    QTcpSocket socket_;
    QTimer poll_;
    QByteArray buffer_;
    bool greeted_ = false;
    bool waiting_ = false;
    bool lost_ = false;
    quint64 received_ = 0;
    quint64 outOfOrder_ = 0;
    quint64 replies_ = 0;
    quint64 unanswered_ = 0;
};

// Hostile connections, `atOnce` open at a time, until `total` have come and gone.
class HostileCrowd
{
public:
    // kinds 4: garbage, huge length, negative length, silent; kinds 3 leaves out the silent ones.
    HostileCrowd(quint16 port, int total, int atOnce, int kinds = 4)
        : port_(port), total_(total), atOnce_(atOnce), kinds_(kinds)
    {
    }

    void run(const std::function<void()>& sample)
    {
        while (finished_ < total_) {
            while (started_ < total_ && open_ < atOnce_)
                launch(started_++);
            runEvents();
            sample();
        }
    }

    int busy() const { return busy_; }
    int greeted() const { return greeted_; }
    int cutOff() const { return cutOff_; }

private:
    void launch(int index)
    {
        auto* socket = new QTcpSocket;
        auto* greeting = new QByteArray;
        auto* guard = new QTimer(socket);
        ++open_;
        const int kind = index % kinds_;
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, kind] {
            QByteArray attack;
            if (kind == 0) { // garbage
                attack.resize(300);
                for (char& c : attack)
                    c = static_cast<char>(QRandomGenerator::global()->bounded(256));
            } else if (kind == 1) { // a length no server should allocate
                attack = QByteArray("\x7F\xFF\xFF\xFF") + QByteArray(64, 'A');
            } else if (kind == 2) { // negative length
                attack = QByteArray("\x80\x00\x00\x10", 4) + QByteArray(16, 'B');
            } // kind 3: connects and says nothing
            if (!attack.isEmpty()) socket->write(attack);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [socket, greeting] { *greeting += socket->readAll(); });
        auto finished = std::make_shared<bool>(false);
        auto done = [this, socket, greeting, finished] {
            if (*finished) return;
            *finished = true;
            *greeting += socket->readAll();
            if (greeting->startsWith("Server Busy!")) ++busy_;
            if (greeting->startsWith("Hello!")) ++greeted_;
            delete greeting;
            socket->disconnect();
            socket->deleteLater();
            --open_;
            ++finished_;
        };
        QObject::connect(socket, &QTcpSocket::disconnected, socket, done);
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [socket, done](QAbstractSocket::SocketError) {
                             if (socket->state() == QAbstractSocket::UnconnectedState) done();
                         });
        // A connection the server never closes would hang the bench; count it and cut it.
        guard->setSingleShot(true);
        QObject::connect(guard, &QTimer::timeout, socket, [this, socket, done] {
            ++cutOff_;
            socket->abort();
            done();
        });
        guard->start(40000);
        socket->connectToHost(QHostAddress::LocalHost, port_);
    }

    quint16 port_;
    int total_;
    int atOnce_;
    int started_ = 0;
    int open_ = 0;
    int finished_ = 0;
    int kinds_;
    int busy_ = 0;
    int greeted_ = 0;
    int cutOff_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int hostileTotal = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1000;
    const int atOnce = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;

    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(home);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("MORVELSRV_HOME", home.toUtf8());

    KeypadPty keypad;
    const quint16 port = freeServerPort();
    if (keypad.path().isEmpty() || port == 0) {
        std::fprintf(stderr, "no pseudo-terminal or no free TCP port\n");
        return 1;
    }
    const QString settingsPath = ServerSettingsFile::settingsFilePathFor(home);
    ServerSettingsFile::makePrivate(settingsPath);
    QFile ini(settingsPath);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    ini.write(QStringLiteral("[General]\nDPRT=%1\nDataPath=%2\nCPNR=1\nLNG=0\n[ports]\nCOM1=%3\n")
                  .arg(port)
                  .arg(QString::fromLatin1(kCode), keypad.path())
                  .toUtf8());
    ini.close();

    QProcess server;
    server.setProgram(QStringLiteral(TOLVEX_MORVELSRV));
    server.setArguments({QStringLiteral("--headless")});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(dir.filePath(QStringLiteral("stderr.txt")));
    server.start();
    if (!server.waitForStarted(5000)) {
        std::fprintf(stderr, "morvelsrv did not start\n");
        return 1;
    }
    const qint64 pid = server.processId();
    auto serverLog = [&] {
        QFile f(home + QStringLiteral("/morvelsrv.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    spinFor(5000, [&] { return serverLog().contains("Port COM1 opened"); });

    PollingClient client;
    if (!client.start(port)) {
        std::fprintf(stderr, "client got no greeting\n");
        return 1;
    }
    // The keypad: 8 bytes every 20 ms, about 400 bytes/s.
    QTimer keypadPace;
    QObject::connect(&keypadPace, &QTimer::timeout, [&] {
        keypad.send(8);
        keypad.drain();
    });
    keypadPace.start(20);

    // 1. Idle load of the served client.
    const long rssBefore = bench::statusKb(pid, "VmRSS");
    const double cpuStart = cpuSecondsOf(pid);
    QElapsedTimer wall;
    wall.start();
    spinFor(seconds * 1000);
    const double cpu = cpuSecondsOf(pid) - cpuStart;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("served client, one request per 250 ms, keypad ~400 B/s, over %.1f s:\n", elapsed);
    std::printf("  morvelsrv CPU %.3f s = %.2f %% of one core; %llu replies, %llu keypad bytes delivered\n",
                cpu, 100.0 * cpu / elapsed, static_cast<unsigned long long>(client.replies()),
                static_cast<unsigned long long>(client.received()));

    // 2. Hostile connections while the client goes on.
    long rssMax = rssBefore;
    QElapsedTimer sampleClock;
    sampleClock.start();
    HostileCrowd crowd(port, hostileTotal, atOnce);
    QElapsedTimer hostileWall;
    hostileWall.start();
    const double cpuHostileStart = cpuSecondsOf(pid);
    crowd.run([&] {
        if (sampleClock.elapsed() >= 100) {
            rssMax = std::max(rssMax, bench::statusKb(pid, "VmRSS"));
            sampleClock.restart();
        }
    });
    const double hostileSeconds = static_cast<double>(hostileWall.elapsed()) / 1000.0;
    const double hostileCpu = cpuSecondsOf(pid) - cpuHostileStart;
    spinFor(2000);

    // 3. The keypad stops; the client fetches what is left.
    keypadPace.stop();
    keypad.drain();
    spinFor(3000, [&] { return client.received() >= keypad.sent(); });
    spinFor(600);
    const long rssAfter = bench::statusKb(pid, "VmRSS");
    const long hwm = bench::statusKb(pid, "VmHWM");
    const bool running = server.state() == QProcess::Running;

    std::printf("%d hostile connections, at most %d at a time, in %.1f s (morvelsrv CPU %.3f s):\n",
                hostileTotal, atOnce, hostileSeconds, hostileCpu);
    std::printf("  refused with \"Server Busy!\": %d; cut off by the bench after 40 s: %d\n", crowd.busy(),
                crowd.cutOff());
    std::printf("  morvelsrv crashed: %s\n", running ? "no" : "YES");
    std::printf("  RSS before %ld kB, max during %ld kB, after %ld kB, peak (VmHWM) %ld kB\n", rssBefore,
                rssMax, rssAfter, hwm);
    std::printf("served client: connection %s, %llu replies, %llu requests waiting past the next poll\n",
                client.lost() ? "LOST" : "kept", static_cast<unsigned long long>(client.replies()),
                static_cast<unsigned long long>(client.unanswered()));
    std::printf(
        "keypad stream: sent %llu bytes, client received %llu, out of order %llu -> %s\n",
        static_cast<unsigned long long>(keypad.sent()), static_cast<unsigned long long>(client.received()),
        static_cast<unsigned long long>(client.outOfOrder()),
        client.received() == keypad.sent() && client.outOfOrder() == 0 ? "nothing lost" : "BYTES LOST");
    std::printf("bytes the client sent on to the keypad: %llu\n",
                static_cast<unsigned long long>(keypad.toKeypad()));

    // 4. No client served: each hostile connection in turn is served and must be dropped by
    // the server itself (a refused login or a broken length prefix), the others turned away.
    client.stop();
    spinFor(1000);
    HostileCrowd unserved(port, hostileTotal, atOnce, 3);
    QElapsedTimer unservedWall;
    unservedWall.start();
    unserved.run([&] {
        if (sampleClock.elapsed() >= 100) {
            rssMax = std::max(rssMax, bench::statusKb(pid, "VmRSS"));
            sampleClock.restart();
        }
    });
    PollingClient afterwards;
    const bool servesAgain = afterwards.start(port);
    std::printf("%d hostile connections without a served client, at most %d at a time, in %.1f s:\n",
                hostileTotal, atOnce, static_cast<double>(unservedWall.elapsed()) / 1000.0);
    std::printf("  served and dropped by the server: %d, refused with \"Server Busy!\": %d, cut off: %d\n",
                unserved.greeted(), unserved.busy(), unserved.cutOff());
    std::printf("  RSS max %ld kB, after %ld kB; a new client is %s\n", rssMax, bench::statusKb(pid, "VmRSS"),
                servesAgain ? "served" : "NOT SERVED");

    server.terminate();
    const bool stopped = server.waitForFinished(5000);
    std::printf("SIGTERM: %s, exit code %d\n", stopped ? "stopped" : "DID NOT STOP", server.exitCode());

    const bool ok = running && servesAgain && unserved.cutOff() == 0 && !client.lost() &&
                    client.received() == keypad.sent() && client.outOfOrder() == 0 && stopped &&
                    server.exitStatus() == QProcess::NormalExit;
    return ok ? 0 : 1;
}
