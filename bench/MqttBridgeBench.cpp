// The MQTT bridge against a real mosquitto broker (started here, as the tests do) and a real
// subscriber:
//  1. latency of a state change from the simulated panel to the subscriber (median, 99th pct.);
//  2. 10,000 events archived while the broker was away, published once it is back: seconds and
//     the broker's memory;
//  3. the process's CPU at rest with the bridge on and off.
// The workstation runs against the simulated panel on the virtual clock; the connection and the
// readings are fast-forwarded, the measurements run with the clock following real time (a 10 ms
// wake-up that moves it on by the time that really passed), so the broker, the subscriber and the
// panel's stream all run at their real pace.
#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "EventTextLibrary.h"
#include "MosquittoBroker.h"
#include "MqttBridge.h"
#include "PanelCommand.h"
#include "ProcessCpu.h"
#include "PanelRequestHandler.h"
#include "TestSubscriber.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct Station
{
    Station() : panel(timers, options()) { ws.setSystemFolder(folder.path()); }
    static PanelOptions options()
    {
        PanelOptions o;
        o.type = kAltrina128; // its ring holds 22,528 events (the 24's only 900)
        o.eventHistory = 10;
        o.eventPendingSeconds = 0;
        return o;
    }
    void console(const QString& line)
    {
        applyPanelCommand(panel.state(), line, &panel.requests().recorder());
    }

    // Fast-forward: 100 ms of the clock per turn.
    bool fast(const std::function<bool()>& done, int realLimitMs = 600000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > realLimitMs) return false;
            timers.advanceBy(100);
            QCoreApplication::processEvents();
        }
        return true;
    }
    // Real pace: the loop sleeps in the event loop and the clock follows real time.
    bool realPace(const std::function<bool()>& done, int limitMs)
    {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        QTimer wake;
        wake.start(10);
        while (!done()) {
            if (t.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const qint64 now = t.elapsed();
            timers.advanceBy(now - last);
            last = now;
        }
        return true;
    }

    QTemporaryDir folder;
    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    EventTextLibrary texts;
    MqttBridge bridge{ws, texts, timers};
    int passes = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!MosquittoBroker::available()) {
        std::fprintf(stderr, "mosquitto is not installed\n");
        return 1;
    }
    MosquittoBroker broker;
    if (!broker.start()) return 1;
    TestSubscriber sub(broker.port());
    Station s;
    QObject::connect(&s.ws.events, &EventReader::passEnded, [&s] { ++s.passes; });
    MqttSettings settings;
    settings.port = broker.port();
    s.bridge.start(settings, QStringLiteral("Bench"));
    s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345"));
    if (!s.fast([&] { return s.passes > 0 && !s.ws.events.passRunning() && s.bridge.connected(); })) return 1;

    // 1. Latency: zone 1 violated and restored, 100 times.
    const QString topic = QStringLiteral("tolvex/bench/zone/1/state");
    std::vector<double> ms;
    std::vector<double> bridgeMs;
    for (int i = 0; i < 100; ++i) {
        const std::size_t before = sub.payloadsOf(topic).size();
        const bool violated = i % 2 == 0;
        QElapsedTimer t;
        t.start();
        s.console(violated ? QStringLiteral("violate 1") : QStringLiteral("restore 1"));
        // The panel's own pace first: the change reaches the workstation's live state.
        if (!s.realPace([&] { return s.ws.live.zone(1, ZoneFlag::Violated) == violated; }, 10000)) return 1;
        const qint64 atWorkstation = t.nsecsElapsed();
        if (!s.realPace([&] { return sub.payloadsOf(topic).size() > before; }, 10000)) return 1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        bridgeMs.push_back(double(t.nsecsElapsed() - atWorkstation) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(bridgeMs.begin(), bridgeMs.end());
    std::printf("state change, panel to subscriber: median %.1f ms, 99th percentile %.1f ms (%zu changes)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.size());
    std::printf("  of which workstation to subscriber: median %.2f ms, 99th percentile %.2f ms\n",
                bridgeMs[bridgeMs.size() / 2], bridgeMs[bridgeMs.size() * 99 / 100]);

    // 3. CPU at rest, 30 s each, bridge on, off and on again, the panel streaming as ever.
    const auto restCpu = [&s] {
        const double before = bench::cpuSecondsOf(QCoreApplication::applicationPid());
        QElapsedTimer t;
        t.start();
        s.realPace([] { return false; }, 30000);
        return 100.0 * (bench::cpuSecondsOf(QCoreApplication::applicationPid()) - before) / (double(t.elapsed()) / 1000.0);
    };
    const double on = restCpu();
    s.bridge.stop();
    const double off = restCpu();
    std::printf(
        "process CPU at rest (share of one core): bridge on %.3f %%, off %.3f %%, difference %.3f %%\n", on,
        off, on - off);
    s.bridge.start(settings, QStringLiteral("Bench"));
    if (!s.fast([&] { return s.bridge.connected(); })) return 1;

    // 2. 10,000 events while the broker is away.
    broker.stop();
    if (!s.fast([&] { return !s.bridge.connected(); })) return 1;
    const int passes = s.passes;
    s.console(QStringLiteral("events add 10000"));
    if (!s.fast([&] { return s.passes > passes && !s.ws.events.passRunning(); })) return 1;
    const int subscribed = sub.subscriptions();
    if (!broker.start()) return 1;
    s.realPace([&] { return sub.subscriptions() > subscribed; }, 20000);
    const std::size_t had = sub.payloadsOf(QStringLiteral("tolvex/bench/event")).size();
    const int acknowledged = s.bridge.eventsPublished();
    QElapsedTimer t;
    t.start();
    if (!s.fast([&] { return s.bridge.eventsPublished() >= acknowledged + 10000; }, 300000)) {
        std::printf("events: only %d of 10,000 acknowledged\n", s.bridge.eventsPublished() - acknowledged);
        return 1;
    }
    const double seconds = double(t.elapsed()) / 1000.0;
    s.realPace([&] { return sub.payloadsOf(QStringLiteral("tolvex/bench/event")).size() >= had + 10000; },
               20000);
    std::printf(
        "10,000 events after the broker's outage: %.2f s (subscriber got %zu); broker memory %ld kB now, "
        "peak %ld kB\n",
        seconds, sub.payloadsOf(QStringLiteral("tolvex/bench/event")).size() - had,
        bench::statusKb(broker.pid(), "VmRSS"), bench::statusKb(broker.pid(), "VmHWM"));
    s.bridge.stop();
    return 0;
}
