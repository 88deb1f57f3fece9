#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace tolvex::test {

// The far end of a pseudo-terminal stands in for the panel's keypad; the program opens the
// other end by its path like any serial port.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~PseudoTerminal() { closeMaster(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const QString& path() const { return path_; }
    bool send(const QByteArray& bytes)
    {
        return ::write(master_, bytes.data(), bytes.size()) == bytes.size();
    }

    // What the program wrote, once `expected` bytes are there (or 5 s passed), with the event
    // loop running meanwhile so the program's timers and port events go on.
    QByteArray receive(qsizetype expected)
    {
        QByteArray got;
        runUntil([&] {
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, n);
            return got.size() >= expected;
        });
        return got;
    }

    void closeMaster()
    {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // Runs the event loop until done() holds or 5 s have passed; the limit only keeps a broken
    // build from hanging, no result depends on it.
    static bool runUntil(const std::function<bool()>& done, qint64 limitMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

private:
    int master_ = -1;
    QString path_;
};

} // namespace tolvex::test
