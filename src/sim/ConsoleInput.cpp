#include "ConsoleInput.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

namespace {

// One line longer than this is no command; it is thrown away instead of growing without end.
constexpr qsizetype kMaxLine = 4096;

} // namespace

ConsoleInput::ConsoleInput(int fd, QObject* parent) : QObject(parent), fd_(fd)
{
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSome(); });
}

ConsoleInput::~ConsoleInput() = default;

bool ConsoleInput::standardInputCarriesCommands()
{
    struct stat st
    {
    };
    if (::fstat(STDIN_FILENO, &st) != 0) return false;
    if (S_ISCHR(st.st_mode) && ::isatty(STDIN_FILENO) == 0) return false;
    return true;
}

void ConsoleInput::stop()
{
    if (notifier_ != nullptr) notifier_->setEnabled(false);
}

void ConsoleInput::readSome()
{
    char buf[512];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        // EIO: a background process reading its terminal (SIGTTIN ignored). Nothing to read
        // here, but the panel goes on.
        stop();
        return;
    }
    if (n == 0) {
        stop();
        if (!partial_.isEmpty()) Q_EMIT lineRead(QString::fromLocal8Bit(partial_));
        partial_.clear();
        Q_EMIT closed();
        return;
    }
    partial_.append(buf, n);
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        const QByteArray line = partial_.left(end);
        partial_.remove(0, end + 1);
        Q_EMIT lineRead(QString::fromLocal8Bit(line).remove(QLatin1Char('\r')));
    }
    if (partial_.size() > kMaxLine) partial_.clear();
}

} // namespace tolvex
