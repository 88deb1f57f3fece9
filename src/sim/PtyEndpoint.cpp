#include "PtyEndpoint.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tolvex {

PtyEndpoint::PtyEndpoint(QObject* parent) : QObject(parent) {}

PtyEndpoint::~PtyEndpoint()
{
    closeAll();
}

void PtyEndpoint::closeAll()
{
    delete readNotifier_;
    readNotifier_ = nullptr;
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

void PtyEndpoint::fail(const QString& what)
{
    error_ = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    closeAll();
}

bool PtyEndpoint::open()
{
    closeAll();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0) {
        fail(QStringLiteral("posix_openpt"));
        return false;
    }
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        fail(QStringLiteral("grantpt/unlockpt"));
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        fail(QStringLiteral("ptsname"));
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) {
        fail(QStringLiteral("open ") + slavePath_);
        return false;
    }
    // Raw: every byte passes unchanged both ways - no echo, no line editing, no CR/LF mapping, no
    // signal characters - as on the keypad's serial line.
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0) {
        fail(QStringLiteral("tcgetattr"));
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B4800);
    ::cfsetospeed(&tio, B4800);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) {
        fail(QStringLiteral("tcsetattr"));
        return false;
    }

    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { readMaster(); });
    return true;
}

void PtyEndpoint::readMaster()
{
    char buf[1024];
    QByteArray got;
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN: all read. EIO cannot happen while our own slave is open.
    }
    if (!got.isEmpty()) Q_EMIT bytesIn(got);
}

void PtyEndpoint::write(const QByteArray& bytes)
{
    if (master_ < 0) return;
    // Bytes that lie unread in the line for longer than a few seconds are lost, as a serial
    // line loses what no receiver takes; otherwise a workstation that opens the port later would
    // first read minutes of old state (the kernel keeps tens of kilobytes).
    int unread = 0;
    if (::ioctl(slave_, TIOCINQ, &unread) == 0 && unread > int(kMaxUnread)) {
        ::tcflush(slave_, TCIFLUSH);
        dropped_ += std::size_t(unread);
    }
    pending_.append(bytes);
    if (pending_.size() > qsizetype(kMaxPending)) {
        const qsizetype excess = pending_.size() - qsizetype(kMaxPending);
        pending_.remove(0, excess);
        dropped_ += std::size_t(excess);
    }
    flush();
}

void PtyEndpoint::flush()
{
    while (!pending_.isEmpty()) {
        const ssize_t n = ::write(master_, pending_.constData(), std::size_t(pending_.size()));
        if (n > 0) {
            pending_.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN: the slave's input queue is full - nobody reads it
    }
}

} // namespace tolvex
