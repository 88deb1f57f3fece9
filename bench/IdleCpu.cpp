// Idle load of the workstation's link: connects to a streaming panelsim over a
// pseudo-terminal, waits for identification, then measures the CPU time this process spends
// over a stretch of wall time while the panel streams its state. Prints the share of one core.
//
//   ./build/release/bench/bench_idle_cpu [seconds]

#include "PanelConnection.h"

#include <sys/resource.h>

#include <cstdio>

namespace {
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    tolvex::e2e::PanelConnection c({"--type", "128", "--firmware", "104"});
    if (!c.connect() || !tolvex::e2e::PanelConnection::waitFor([&] { return c.session.panelIdentified(); })) {
        std::fprintf(stderr, "panel did not identify\n");
        return 1;
    }
    std::size_t lines = 0;
    QObject::connect(&c.log, &tolvex::DiagnosticsLog::lineAdded, [&] { ++lines; });

    QElapsedTimer wall;
    const double cpuStart = cpuSeconds();
    wall.start();
    tolvex::e2e::PanelConnection::waitFor([] { return false; }, seconds * 1000);
    const double cpu = cpuSeconds() - cpuStart;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("idle link over %.1f s: CPU %.3f s = %.2f %% of one core (%zu log lines)\n", elapsed, cpu,
                100.0 * cpu / elapsed, lines);
    return 0;
}
