#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace tolvex::test {

// The endpoints and the program test need a Qt event loop; one application object serves the
// whole test program.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sim_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds or a generous limit passes (a hung peer must fail the
// test, not hang it); returns whether done() held. done() may consume input: it is called once
// per turn and its last answer is the result.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done()) return true;
        if (t.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace tolvex::test
