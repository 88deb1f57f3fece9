#pragma once

// A real mosquitto broker for tests: on 127.0.0.1 at a free port, with a configuration written
// into its own temporary folder (anonymous, or a password file with allow_anonymous false, or
// TLS with given certificate files), started as a child process and stopped by the test. The
// same broker can be stopped and started again on its port (a broker restart).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace tolvex::test {

class MosquittoBroker
{
public:
    static inline const QString kProgram = QStringLiteral("/usr/sbin/mosquitto");

    struct Config
    {
        // A password file with this user (allow_anonymous false) when user is set.
        QString user;
        QString password;
        // TLS on the listener when set.
        QString caFile;
        QString certFile;
        QString keyFile;
        // Clients must show a certificate signed by caFile.
        bool requireCertificate = false;
    };

    static bool available() { return QFileInfo(kProgram).isExecutable(); }

    MosquittoBroker() = default;
    explicit MosquittoBroker(Config config) : config_(std::move(config)) {}
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    int port() const { return port_; }
    QString folder() const { return dir_.path(); }

    // Writes the configuration (once) and starts the broker; true once it accepts connections.
    bool start()
    {
        if (port_ == 0 && !configure()) return false;
        process_.setProgram(kProgram);
        process_.setArguments({QStringLiteral("-c"), dir_.filePath(QStringLiteral("mosquitto.conf"))});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
        if (!process_.waitForStarted(5000)) return false;
        // Ready when the port answers; a broker that exits meanwhile (bad configuration) fails.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (process_.state() != QProcess::Running) return false;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
            if (probe.waitForConnected(200)) return true;
            QThread::msleep(20);
        }
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    qint64 pid() const { return process_.processId(); }
    QByteArray output() { return process_.readAll(); }

private:
    bool configure()
    {
        if (!dir_.isValid()) return false;
        {
            // A free port: the system's choice for a listener opened and closed at once.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
            port_ = probe.serverPort();
        }
        QByteArray conf = "listener " + QByteArray::number(port_) + " 127.0.0.1\n";
        conf += "persistence false\nlog_dest stderr\nlog_type error\nlog_type warning\n";
        conf += "max_packet_size 2000000\nmax_queued_messages 100000\n";
        // Started as root the broker would switch to its own account, which cannot read the
        // test's private folder: it stays with the test's account.
        if (const passwd* account = ::getpwuid(::geteuid()))
            conf += QByteArray("user ") + account->pw_name + "\n";
        if (!config_.user.isEmpty()) {
            const QString passwords = dir_.filePath(QStringLiteral("passwords"));
            const int rc = QProcess::execute(
                QStringLiteral("/usr/bin/mosquitto_passwd"),
                {QStringLiteral("-b"), QStringLiteral("-c"), passwords, config_.user, config_.password});
            if (rc != 0) return false;
            conf += "allow_anonymous false\npassword_file " + QFile::encodeName(passwords) + "\n";
        } else {
            conf += "allow_anonymous true\n";
        }
        if (!config_.caFile.isEmpty()) {
            conf += "cafile " + QFile::encodeName(config_.caFile) + "\n";
            conf += "certfile " + QFile::encodeName(config_.certFile) + "\n";
            conf += "keyfile " + QFile::encodeName(config_.keyFile) + "\n";
            if (config_.requireCertificate) conf += "require_certificate true\n";
        }
        QFile file(dir_.filePath(QStringLiteral("mosquitto.conf")));
        return file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size();
    }

    Config config_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

} // namespace tolvex::test
