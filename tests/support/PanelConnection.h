#pragma once

// A workstation's link to a real `panelsim` process over a pseudo-terminal: the serial
// device, the session, the model and the live state wired as the program wires them, with
// a minimal stand-in for the panel identification (the identification window arrives later).
// No driver is needed: each response time-out of the session asks the keypad again.

#include "DiagnosticsLog.h"
#include "LinkMessage.h"
#include "LiveState.h"
#include "SerialPortDevice.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "TimerService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <functional>

namespace tolvex::e2e {

class PanelConnection
{
public:
    explicit PanelConnection(const QStringList& panelArguments)
        : session(clock, log, port), live(model)
    {
        panel.setProgram(QStringLiteral(TOLVEX_PANELSIM));
        panel.setArguments(QStringList{"--pty"} + panelArguments);
        panel.start();
        if (!panel.waitForStarted(10000) || !waitFor([this] { return panel.canReadLine(); }))
            return;
        ptyPath = QString::fromLocal8Bit(panel.readLine()).trimmed();
        port.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM3", ptyPath}}));

        session.setRouteHandler(LinkRoute::StateMessages,
                                [this](const LinkMessage& m, int bodyLength) { live.onStateMessage(m, bodyLength); });
        session.setRouteHandler(LinkRoute::Keypad, [this](const LinkMessage& m, int) {
            if (m.command() == 34 && m.size() >= 5) {
                identification = m;
                session.assumePanelIdentified();
                session.markPanelIdentified(QString::fromLatin1(reinterpret_cast<const char*>(m.bytes().data()) + 2, 3));
                model.selectPanelType(static_cast<std::uint8_t>(m.byte(1) - '0'));
            }
        });
    }

    ~PanelConnection()
    {
        session.closeKeypadPort();
        if (panel.state() != QProcess::NotRunning) {
            panel.terminate();
            if (!panel.waitForFinished(5000))
                panel.kill();
        }
    }

    bool connect()
    {
        if (ptyPath.isEmpty() || !session.connectKeypad(QStringLiteral("COM3")))
            return false;
        session.askKeypad();
        return true;
    }

    void command(const QByteArray& line) { panel.write(line + '\n'); }

    // Runs the event loop until the condition holds; false after the guard time, so a broken
    // link fails the test instead of hanging it.
    static bool waitFor(const std::function<bool()>& condition, int guardMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        // The wake-up timer lets the loop look at the condition and the guard without spinning:
        // between events the process sleeps, which the idle measurement relies on.
        QTimer wake;
        wake.start(50);
        while (!condition()) {
            if (t.elapsed() > guardMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice port;
    LinkSession session;
    SystemModel model;
    LiveState live;
    QProcess panel;
    QString ptyPath;
    LinkMessage identification;
};

} // namespace tolvex::e2e
