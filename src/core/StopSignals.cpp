/*
 * Carries a signal from its handler into Qt's event loop over a socket pair: the handler writes
 * the signal number as one byte, and a notifier on the other end reads it and emits stopRequested.
 * The pair is global because a signal handler receives no object pointer.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvex {

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int signal)
{
    const unsigned char code = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here; a full pipe means a stop is already on its way.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &code, 1);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (signalPipe[0] >= 0) return; // one per process
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char code = 0;
        if (::read(signalPipe[0], &code, 1) == 1) Q_EMIT stopRequested(code);
    });
}

StopSignals::~StopSignals()
{
    // An instance that installed nothing must leave the handlers and sockets of the installed one
    // alone.
    if (notifier_ == nullptr) return;
    struct sigaction action
    {
    };
    // The default action comes back before the sockets close, so the handler is no longer
    // installed when its descriptor goes away.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace tolvex
