#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated panel program on a pseudo-terminal of its own, stopped with the test. The
// including target defines TOLVEX_PANELSIM as the program's path.
class PanelsimProcess
{
public:
    ~PanelsimProcess() { stop(); }

    // The pty path the panel serves on (its first line of output), or empty when it did not start.
    QString start(const QStringList& arguments)
    {
        process.start(QStringLiteral(TOLVEX_PANELSIM), QStringList{QStringLiteral("--pty")} + arguments);
        if (!process.waitForStarted(10000)) return {};
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000)) return {};
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(1000);
    }

    QProcess process;
};
