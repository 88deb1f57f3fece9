// The client's way onto a broker: a broker with a password file and no anonymous access takes the
// right password and refuses a wrong one; a TLS broker that asks for client certificates (made
// here with OpenSSL) takes the client with the CA file and its certificate; the last will says
// "offline" when the bridge vanishes without a goodbye.
#include "DiagnosticsLog.h"
#include "EventTextLibrary.h"
#include "FakeLinkPort.h"
#include "MosquittoBroker.h"
#include "MqttBridge.h"
#include "MqttClient.h"
#include "QtApp.h"
#include "TestSubscriber.h"
#include "Workstation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The client's clock in virtual time beside the real socket: each turn 100 ms and the loop.
bool runClientUntil(VirtualTimerService& timers, const std::function<bool()>& done)
{
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > 30000) return false;
        timers.advanceBy(100);
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    return true;
}

class MqttConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MosquittoBroker::available()) GTEST_SKIP() << "mosquitto is not installed";
        ensureApplication();
    }

    VirtualTimerService timers;
};

TEST_F(MqttConnection, APasswordBrokerTakesTheRightPasswordOnly)
{
    MosquittoBroker::Config config;
    config.user = QStringLiteral("tolvex");
    config.password = QStringLiteral("s3cret");
    MosquittoBroker broker(config);
    ASSERT_TRUE(broker.start()) << broker.output().toStdString();

    MqttClient::Options o;
    o.port = broker.port();
    o.user = QStringLiteral("tolvex");
    o.password = QStringLiteral("wrong");
    MqttClient refused(timers);
    ASSERT_TRUE(refused.start(o));
    ASSERT_TRUE(runClientUntil(timers, [&] { return !refused.lastError().isEmpty(); }));
    EXPECT_FALSE(refused.isConnected());
    refused.stop();

    TestSubscriber sub(broker.port(), "tolvex", "s3cret");
    ASSERT_TRUE(sub.connected());
    o.password = QStringLiteral("s3cret");
    o.willTopic = QStringLiteral("t/availability");
    MqttClient client(timers);
    ASSERT_TRUE(client.start(o));
    ASSERT_TRUE(runClientUntil(timers, [&] { return client.isConnected(); }))
        << client.lastError().toStdString();
    EXPECT_EQ(client.protocolVersion(), 5);
    client.publish(QStringLiteral("t/availability"), "online", 1, true);
    ASSERT_TRUE(spinUntil([&] { return sub.has(QStringLiteral("t/availability"), "online"); }));
}

TEST_F(MqttConnection, TheLastWillSaysOfflineWhenTheBridgeVanishes)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    TestSubscriber watcher(broker.port());
    ASSERT_TRUE(watcher.connected());
    MqttClient::Options o;
    o.port = broker.port();
    o.clientId = QStringLiteral("tolvex-will-test");
    o.willTopic = QStringLiteral("t/availability");
    o.willPayload = "offline";
    MqttClient first(timers);
    ASSERT_TRUE(first.start(o));
    ASSERT_TRUE(runClientUntil(timers, [&] { return first.isConnected(); }));
    first.publish(QStringLiteral("t/availability"), "online", 1, true);
    ASSERT_TRUE(spinUntil([&] { return watcher.has(QStringLiteral("t/availability"), "online"); }));
    // A connection with the same client id takes over: the broker drops the first without a
    // goodbye, as when its process is killed, and publishes its will.
    MqttClient second(timers);
    MqttClient::Options o2 = o;
    o2.willTopic.clear();
    ASSERT_TRUE(second.start(o2));
    ASSERT_TRUE(
        runClientUntil(timers, [&] { return watcher.has(QStringLiteral("t/availability"), "offline"); }));
    first.stop();
    second.stop();
}

// A CA, a server certificate for 127.0.0.1 and a client certificate, made with the openssl
// command (EC keys: quick to make).
struct TestCertificates
{
    bool make()
    {
        const auto run = [this](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile ext(path("server.ext"));
        if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") <= 0)
            return false;
        ext.close();
        return run(QStringList{"req", "-x509"} + ec +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                               "/CN=Tolvex test CA"}) &&
               run(QStringList{"req"} + ec +
                   QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
               run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}) &&
               run(QStringList{"req"} + ec +
                   QStringList{"-keyout", "client.key", "-out", "client.csr", "-subj", "/CN=tolvex"}) &&
               run({"x509", "-req", "-in", "client.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "client.pem", "-days", "2"});
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(MqttConnection, ATlsBrokerTakesTheClientWithItsCertificate)
{
    TestCertificates certs;
    ASSERT_TRUE(certs.make());
    MosquittoBroker::Config config;
    config.caFile = certs.path("ca.pem");
    config.certFile = certs.path("server.pem");
    config.keyFile = certs.path("server.key");
    config.requireCertificate = true;
    MosquittoBroker broker(config);
    ASSERT_TRUE(broker.start()) << broker.output().toStdString();

    TestSubscriber sub(broker.port(), {}, {},
                       TestSubscriber::Tls{QFile::encodeName(certs.path("ca.pem")),
                                           QFile::encodeName(certs.path("client.pem")),
                                           QFile::encodeName(certs.path("client.key"))});
    ASSERT_TRUE(sub.connected());

    // The bridge itself, with only the settings to go by.
    DiagnosticsLog log;
    FakeLinkPort port(timers);
    Workstation ws(timers, log, port);
    EventTextLibrary texts;
    MqttBridge bridge(ws, texts, timers);
    MqttSettings s;
    s.port = broker.port();
    s.caFile = certs.path("ca.pem");
    s.certFile = certs.path("client.pem");
    s.keyFile = certs.path("client.key");
    ASSERT_TRUE(bridge.start(s, QStringLiteral("Biuro")));
    ASSERT_TRUE(runClientUntil(timers, [&] { return bridge.connected(); }))
        << bridge.statusLine().toStdString();
    ASSERT_TRUE(spinUntil([&] { return sub.has(QStringLiteral("tolvex/biuro/availability"), "online"); }));
    EXPECT_TRUE(bridge.statusLine().contains(QStringLiteral("połączono")))
        << bridge.statusLine().toStdString();

    // Without the client certificate the broker refuses the connection.
    bridge.stop();
    s.certFile.clear();
    s.keyFile.clear();
    ASSERT_TRUE(bridge.start(s, QStringLiteral("Biuro")));
    ASSERT_TRUE(runClientUntil(timers, [&] { return !bridge.client().lastError().isEmpty(); }));
    EXPECT_FALSE(bridge.connected());
    EXPECT_TRUE(spinUntil([&] { return sub.has(QStringLiteral("tolvex/biuro/availability"), "offline"); }))
        << "the clean stop said goodbye";
}

} // namespace
