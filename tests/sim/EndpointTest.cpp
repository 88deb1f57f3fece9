#include "PtyEndpoint.h"
#include "QtApp.h"
#include "TcpEndpoint.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

QByteArray allByteValues()
{
    QByteArray a;
    for (int i = 0; i < 256; ++i)
        a.append(char(i));
    return a;
}

// The workstation's end of the pseudo-terminal, opened by path as a serial port would be.
class SlaveEnd
{
public:
    explicit SlaveEnd(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~SlaveEnd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    void send(const QByteArray& b)
    {
        ASSERT_EQ(::write(fd_, b.constData(), std::size_t(b.size())), b.size());
    }
    // Everything readable now.
    QByteArray drain()
    {
        QByteArray got;
        char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0)
            got.append(buf, n);
        return got;
    }

private:
    int fd_;
};

class EndpointTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

} // namespace

// Raw both ways: carriage returns, line feeds, XON/XOFF, interrupt and end-of-file characters
// and 0xFF reach the other side as they were sent.
TEST_F(EndpointTest, PseudoTerminalPassesEveryByteValueUnchangedBothWays)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.open()) << pty.errorText().toStdString();
    SlaveEnd workstation(pty.slavePath());
    ASSERT_TRUE(workstation.isOpen());

    QByteArray atPanel;
    QObject::connect(&pty, &PtyEndpoint::bytesIn, [&atPanel](const QByteArray& b) { atPanel.append(b); });
    workstation.send(allByteValues());
    ASSERT_TRUE(spinUntil([&] { return atPanel.size() >= 256; }));
    EXPECT_EQ(atPanel, allByteValues());

    pty.write(allByteValues());
    QByteArray atWorkstation;
    ASSERT_TRUE(spinUntil([&] {
        atWorkstation += workstation.drain();
        return atWorkstation.size() >= 256;
    }));
    EXPECT_EQ(atWorkstation, allByteValues());
}

// Nobody has the port open: the stream must not pile up in memory or in the line, or a
// workstation that opens the port later reads minutes of old state first.
TEST_F(EndpointTest, UnreadPseudoTerminalKeepsOnlyAFewSecondsOfStream)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.open());
    // Bursts a little apart, as the panel writes them (the kernel moves written bytes into the
    // line's input queue in the background, where they can be counted).
    const QByteArray burst(200, char(0x5A));
    const int bursts = 500;
    for (int i = 0; i < bursts; ++i) {
        pty.write(burst);
        ASSERT_LE(pty.pendingBytes(), PtyEndpoint::kMaxPending);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    SlaveEnd late(pty.slavePath());
    ASSERT_TRUE(late.isOpen());
    const QByteArray stale = late.drain();
    // A few kilobytes at most, against the 100 kB written; the margin allows for bursts the
    // kernel had not yet moved into the queue when it was measured.
    EXPECT_LE(stale.size(), 8 * 1024);
    EXPECT_GE(pty.droppedBytes() + std::size_t(stale.size()) + pty.pendingBytes(), std::size_t(bursts) * 200);
}

TEST_F(EndpointTest, TcpServesOneClientAtATimeAndRefusesASecond)
{
    TcpEndpoint tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0)) << tcp.errorText().toStdString();
    QByteArray atPanel;
    QObject::connect(&tcp, &TcpEndpoint::bytesIn, [&atPanel](const QByteArray& b) { atPanel.append(b); });

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, tcp.serverPort());
    ASSERT_TRUE(spinUntil([&] { return tcp.hasClient(); }));

    QTcpSocket second;
    bool secondClosed = false;
    QObject::connect(&second, &QTcpSocket::disconnected, [&] { secondClosed = true; });
    second.connectToHost(QHostAddress::LocalHost, tcp.serverPort());
    EXPECT_TRUE(
        spinUntil([&] { return secondClosed || second.state() == QAbstractSocket::UnconnectedState; }));

    first.write(allByteValues());
    ASSERT_TRUE(spinUntil([&] { return atPanel.size() >= 256; }));
    EXPECT_EQ(atPanel, allByteValues());
    tcp.write(QByteArray("\xFE\x00\x10", 3));
    ASSERT_TRUE(spinUntil([&] { return first.bytesAvailable() >= 3; }));
    EXPECT_EQ(first.readAll(), QByteArray("\xFE\x00\x10", 3));

    // Once the first client has gone, the next one is served.
    first.disconnectFromHost();
    ASSERT_TRUE(spinUntil([&] { return !tcp.hasClient(); }));
    QTcpSocket third;
    third.connectToHost(QHostAddress::LocalHost, tcp.serverPort());
    ASSERT_TRUE(
        spinUntil([&] { return tcp.hasClient() && third.state() == QAbstractSocket::ConnectedState; }));
    tcp.write(QByteArray("\xFE", 1));
    EXPECT_TRUE(spinUntil([&] { return third.bytesAvailable() >= 1; }));
}
