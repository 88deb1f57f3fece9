// The bridge against a real mosquitto broker: the workstation logged in to the simulated panel in
// virtual time, the bridge publishing on the broker, and a real subscriber (libmosquitto on its own
// thread) checking what arrives: discovery, state changes, troubles, events once each in order
// across a broker restart and a link drop, and commands the panel checks.
#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventTextLibrary.h"
#include "MosquittoBroker.h"
#include "MqttBridge.h"
#include "PanelCommand.h"
#include "PanelRequestHandler.h"
#include "QtApp.h"
#include "ResultCodes.h"
#include "TestSubscriber.h"
#include "Workstation.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

const QString kPrefix = QStringLiteral("tolvex/dom_testowy");

QJsonObject jsonOf(const std::optional<QByteArray>& payload)
{
    return payload ? QJsonDocument::fromJson(*payload).object() : QJsonObject();
}

struct BridgeStation
{
    BridgeStation() : panel(timers, options())
    {
        ensureApplication();
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });
    }

    static PanelOptions options()
    {
        PanelOptions o;
        o.eventHistory = 10;
        o.eventPendingSeconds = 0;
        return o;
    }

    MqttSettings settings(int port, bool commands = false) const
    {
        MqttSettings s;
        s.enabled = true;
        s.port = port;
        s.commands = commands;
        return s;
    }

    void console(const QString& line)
    {
        const PanelCommandResult r = applyPanelCommand(panel.state(), line, &panel.requests().recorder());
        ASSERT_EQ(r.outcome, PanelCommandResult::Outcome::applied)
            << line.toStdString() << ": " << r.text.toStdString();
    }

    // The virtual clock moves on 100 ms a turn and the event loop serves the broker's socket,
    // until done() holds; a hung broker ends the wait after a minute instead of hanging the test.
    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer real;
        real.start();
        while (!done()) {
            if (real.elapsed() > 60000) return false;
            timers.advanceBy(100);
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        return true;
    }

    bool connectAndRead()
    {
        if (!ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345"))) return false;
        const int before = passes;
        return runUntil([&] { return passes > before && !ws.events.passRunning(); });
    }

    bool logHas(const QString& text) const
    {
        for (const QString& line : log.lines())
            if (line.contains(text)) return true;
        return false;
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

class MqttBridgeBroker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MosquittoBroker::available()) GTEST_SKIP() << "mosquitto is not installed";
        ASSERT_TRUE(broker.start()) << broker.output().toStdString();
    }

    MosquittoBroker broker;
};

TEST_F(MqttBridgeBroker, DiscoveryStateAndTroublesReachASubscriber)
{
    BridgeStation s;
    TestSubscriber sub(broker.port());
    ASSERT_TRUE(sub.connected());
    ASSERT_TRUE(s.bridge.start(s.settings(broker.port()), QStringLiteral("Dom Testowy")));
    ASSERT_TRUE(s.connectAndRead());
    // The bar's troubles timer, as the program and the headless bridge run it.
    Timer troublesPoll(s.timers, 3000, [&s] { s.ws.troubles.pollTroubles(); });
    troublesPoll.start();

    const QString zone1 = QStringLiteral("homeassistant/binary_sensor/tolvex_dom_testowy/zone_1/config");
    const QString partition1 =
        QStringLiteral("homeassistant/alarm_control_panel/tolvex_dom_testowy/partition_1/config");
    ASSERT_TRUE(s.runUntil([&] { return sub.last(zone1).has_value() && sub.last(partition1).has_value(); }));
    EXPECT_TRUE(sub.has(kPrefix + QStringLiteral("/availability"), "online"));
    const QJsonObject panelConfig = jsonOf(sub.last(partition1));
    EXPECT_EQ(panelConfig.value("name").toString(), s.ws.model.partitionName(1).trimmed());
    EXPECT_EQ(panelConfig.value("command_topic").toString(), kPrefix + QStringLiteral("/partition/1/set"));
    EXPECT_EQ(jsonOf(sub.last(zone1)).value("state_topic").toString(),
              kPrefix + QStringLiteral("/zone/1/state"));
    // A zone number the panel does not use is removed.
    const QString unused = QStringLiteral("homeassistant/binary_sensor/tolvex_dom_testowy/zone_128/config");
    ASSERT_TRUE(sub.last(unused).has_value());
    EXPECT_TRUE(sub.last(unused)->isEmpty());
    EXPECT_TRUE(sub.has(kPrefix + QStringLiteral("/partition/1/state"), "disarmed"));

    const QString zone5 = kPrefix + QStringLiteral("/zone/5/state");
    const QString state1 = kPrefix + QStringLiteral("/partition/1/state");
    s.console(QStringLiteral("alarm 5"));
    ASSERT_TRUE(s.runUntil(
        [&] { return jsonOf(sub.last(zone5)).value("alarm").toBool() && sub.has(state1, "triggered"); }));
    s.console(QStringLiteral("clear 1"));
    s.console(QStringLiteral("arm 1 2"));
    ASSERT_TRUE(s.runUntil([&] { return sub.has(state1, "armed_home"); }));
    s.console(QStringLiteral("disarm 1"));
    ASSERT_TRUE(s.runUntil([&] { return sub.has(state1, "disarmed"); }));

    s.console(QStringLiteral("trouble mains 0 on"));
    const QString troubles = kPrefix + QStringLiteral("/troubles");
    ASSERT_TRUE(s.runUntil([&] { return !jsonOf(sub.last(troubles)).value("current").toArray().isEmpty(); }));

    // Only changes are published (the panel may report the arming before its mode).
    const std::vector<QByteArray> states = sub.payloadsOf(state1);
    EXPECT_EQ(std::adjacent_find(states.begin(), states.end()), states.end());
    std::vector<QByteArray> seen;
    for (const QByteArray& st : states)
        if (st == "triggered" || st == "armed_home") seen.push_back(st);
    EXPECT_EQ(seen, (std::vector<QByteArray>{"triggered", "armed_home"}));
    for (const auto& m : sub.messages())
        if (m.topic == state1) {
            EXPECT_FALSE(m.retained) << "live messages, the retained copy stays on the broker";
        }
}

// The addresses of the events the subscriber got, in the order it got them.
std::vector<int> eventAddresses(const TestSubscriber& sub)
{
    std::vector<int> out;
    for (const QByteArray& p : sub.payloadsOf(kPrefix + QStringLiteral("/event")))
        out.push_back(QJsonDocument::fromJson(p).object().value("address").toInt());
    return out;
}

TEST_F(MqttBridgeBroker, EventsArePublishedOnceEachInOrderAcrossABrokerRestartAndALinkDrop)
{
    BridgeStation s;
    TestSubscriber sub(broker.port());
    ASSERT_TRUE(sub.connected());
    ASSERT_TRUE(s.bridge.start(s.settings(broker.port()), QStringLiteral("Dom Testowy")));
    ASSERT_TRUE(s.connectAndRead());
    ASSERT_TRUE(s.runUntil([&] { return s.bridge.connected(); }));
    EXPECT_TRUE(eventAddresses(sub).empty()) << "the history before the bridge is not sent";
    const auto archivedAddresses = [&s] {
        std::vector<int> out;
        for (const EventRecord& r : EventArchive::read(s.ws.archivePath()).records)
            if (!isMarker(r)) out.push_back(r.address);
        return out;
    };
    const std::size_t history = archivedAddresses().size();

    s.console(QStringLiteral("events add 3"));
    ASSERT_TRUE(s.runUntil([&] { return eventAddresses(sub).size() == 3; }));

    // The broker goes away; the panel's events are archived meanwhile and sent afterwards.
    broker.stop();
    ASSERT_TRUE(s.runUntil([&] { return !s.bridge.connected(); }));
    const int passes = s.passes;
    s.console(QStringLiteral("events add 4"));
    ASSERT_TRUE(s.runUntil([&] { return s.passes > passes && !s.ws.events.passRunning(); }));
    const int subscribed = sub.subscriptions();
    ASSERT_TRUE(broker.start());
    // The subscriber is back before the bridge, or it would miss what the bridge sends at once.
    ASSERT_TRUE(spinUntil([&] { return sub.subscriptions() > subscribed; }, 20000));
    ASSERT_TRUE(s.runUntil([&] { return eventAddresses(sub).size() == 7; }));

    // The panel link drops; what the panel wrote meanwhile comes with the next connection.
    s.ws.endConnection(false);
    s.console(QStringLiteral("events add 2"));
    ASSERT_TRUE(s.connectAndRead());
    ASSERT_TRUE(s.runUntil([&] { return eventAddresses(sub).size() >= 9; }));
    // A while more: nothing is sent twice.
    const int more = s.passes + 1;
    ASSERT_TRUE(s.runUntil([&] { return s.ws.startEventPassIfIdle(); }));
    ASSERT_TRUE(s.runUntil([&] { return s.passes >= more && !s.ws.events.passRunning(); }));

    // Everything archived after the history, the panel's own entries of the new connection among
    // them, in archive order and once.
    const std::vector<int> archived = archivedAddresses();
    ASSERT_GE(archived.size(), history + 9);
    const std::vector<int> expected(archived.begin() + static_cast<std::ptrdiff_t>(history), archived.end());
    EXPECT_EQ(eventAddresses(sub), expected);
    EXPECT_TRUE(s.runUntil([&] { return s.bridge.eventsPublished() == static_cast<int>(expected.size()); }))
        << "every one acknowledged, none counted twice";
}

TEST_F(MqttBridgeBroker, CommandsCarryTheirCodeAndThePanelChecksIt)
{
    BridgeStation s;
    TestSubscriber sub(broker.port());
    ASSERT_TRUE(sub.connected());
    ASSERT_TRUE(s.bridge.start(s.settings(broker.port(), true), QStringLiteral("Dom Testowy")));
    ASSERT_TRUE(s.connectAndRead());
    ASSERT_TRUE(s.runUntil([&] { return s.bridge.connected(); }));

    const QString set1 = kPrefix + QStringLiteral("/partition/1/set");
    const QString state1 = kPrefix + QStringLiteral("/partition/1/state");
    const QString result = kPrefix + QStringLiteral("/command/result");
    const auto resultOf = [&](const char* id) -> QJsonObject {
        for (const QByteArray& p : sub.payloadsOf(result)) {
            const QJsonObject o = QJsonDocument::fromJson(p).object();
            if (o.value("id").toString() == QLatin1String(id)) return o;
        }
        return {};
    };

    ASSERT_TRUE(sub.publish(set1, R"({"action":"ARM_AWAY","code":"1111","id":"arm"})"));
    ASSERT_TRUE(s.runUntil([&] { return !resultOf("arm").isEmpty() && sub.has(state1, "armed_away"); }));
    EXPECT_EQ(resultOf("arm").value("result").toInt(), kResultOk);
    EXPECT_TRUE(s.panel.state().partitionFlag(1, PartitionFlag::Armed));

    ASSERT_TRUE(sub.publish(set1, R"({"action":"DISARM","code":"9999","id":"wrong"})"));
    ASSERT_TRUE(s.runUntil([&] { return !resultOf("wrong").isEmpty(); }));
    EXPECT_EQ(resultOf("wrong").value("result").toInt(), kResultWrongCode);
    EXPECT_EQ(resultOf("wrong").value("text").toString(), resultText(kResultWrongCode));
    EXPECT_TRUE(s.panel.state().partitionFlag(1, PartitionFlag::Armed)) << "the panel refused the code";

    // A retained command runs as it arrives, but never again from the broker's store.
    ASSERT_TRUE(sub.publish(set1, R"({"action":"DISARM","code":"1111","id":"kept"})", true));
    ASSERT_TRUE(s.runUntil([&] { return !resultOf("kept").isEmpty() && sub.has(state1, "disarmed"); }));
    s.bridge.stop();
    ASSERT_TRUE(s.bridge.start(s.settings(broker.port(), true), QStringLiteral("Dom Testowy")));
    ASSERT_TRUE(s.runUntil([&] { return s.logHas(QStringLiteral("pominięto zachowane")); }));
    sub.publish(set1, QByteArray(), true);
    EXPECT_EQ(sub.payloadsOf(result).size(), 3U) << "arm, wrong, kept: nothing replayed";

    // A megabyte is no command.
    ASSERT_TRUE(sub.publish(set1, QByteArray(1 << 20, '{')));
    ASSERT_TRUE(s.runUntil([&] { return s.logHas(QStringLiteral("za długie")); }));

    // Nobody logged in at the workstation: ignored, with a line in the log.
    s.ws.login.resetLogin();
    ASSERT_TRUE(sub.publish(set1, R"({"action":"ARM_AWAY","code":"1111","id":"nobody"})"));
    ASSERT_TRUE(s.runUntil([&] { return s.logHas(QStringLiteral("nikt nie jest zalogowany")); }));
    EXPECT_FALSE(s.panel.state().partitionFlag(1, PartitionFlag::Armed));

    EXPECT_TRUE(resultOf("nobody").isEmpty());
    for (const QString& line : s.log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("1111"))) << line.toStdString();
}

} // namespace
