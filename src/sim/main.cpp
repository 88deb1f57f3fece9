// panelsim: a simulated Altrina panel behind one LCD keypad's RS-232 socket, served on a
// pseudo-terminal (the workstation opens its path as a serial port), over TCP, or as the
// Ethernet module Lanbo with the TCP/IP link's enciphered relay protocol; or the panel's
// telephone modem on a pseudo-terminal (--modem). Live state is scripted with text commands on
// standard input; see panelsim --help.

#include "ConsoleInput.h"
#include "HayesModem.h"
#include "LanboEndpoint.h"
#include "ModemCommand.h"
#include "PanelCommand.h"
#include "PanelModemSession.h"
#include "PanelSimArguments.h"
#include "PtyEndpoint.h"
#include "SimulatedPanel.h"
#include "StopSignals.h"
#include "TcpEndpoint.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace tolvex;

namespace {

// The span borrows the array's storage, so it is valid only while the array lives unchanged. The
// callers below pass it straight into a receive() call made while their array parameter is still
// alive.
std::span<const std::uint8_t> bytesOf(const QByteArray& a)
{
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

// Each line is flushed at once: standard output to a pipe is block buffered, and a program waiting
// there for the path or the port would otherwise wait until the buffer filled or the process
// ended.
void printLine(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

} // namespace

// Exit status 2 means unusable arguments and 1 an endpoint that could not be opened; help gives 0.
// The locals are destroyed in reverse order, so endpoints go before the panel their lambdas refer
// to, and the panel before its timers.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const PanelSimParse parsed = parsePanelSimArguments(QCoreApplication::arguments());
    if (!parsed.error.isEmpty()) {
        printLine(stderr, QStringLiteral("panelsim: ") + parsed.error);
        return 2;
    }
    const PanelSimArguments& args = parsed.arguments;
    if (args.help) {
        std::fputs(panelSimHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // A background start from an interactive shell keeps the terminal as standard input; reading
    // it would stop the process. Ignored, the read fails instead and the console is given up.
    std::signal(SIGTTIN, SIG_IGN);
    // A stop request ends the event loop instead of the process, so main returns normally and the
    // destructors of the endpoints run.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, [] { QCoreApplication::quit(); });

    EventLoopTimerService timers;
    SimulatedPanel panel(timers, args.panel);

    // Built in every run but opened only by one of the two blocks that use it; unopened, it has no
    // connections.
    PtyEndpoint pty;
    if (args.pty) {
        if (!pty.open()) {
            printLine(stderr, QStringLiteral("panelsim: ") + pty.errorText());
            return 1;
        }
        QObject::connect(&panel, &SimulatedPanel::bytesOut, &pty, &PtyEndpoint::write);
        QObject::connect(&pty, &PtyEndpoint::bytesIn, &panel,
                         [&panel](const QByteArray& b) { panel.receive(bytesOf(b)); });
        // Printed after open() succeeded, so whoever reads the line can open the path straight
        // away.
        printLine(stdout, pty.slavePath());
    }

    // The modem on the pseudo-terminal, the panel's modem side behind its connection.
    HayesModem modem(timers, args.modemOptions);
    PanelModemSession modemSession(timers, panel, modem, args.callBack);
    if (args.modem) {
        if (!pty.open()) {
            printLine(stderr, QStringLiteral("panelsim: ") + pty.errorText());
            return 1;
        }
        // Here the pseudo-terminal is wired to the modem and not to the panel: typed bytes go to
        // modem.receive(), and the panel is reached through modemSession.
        QObject::connect(&modem, &HayesModem::bytesOut, &pty, &PtyEndpoint::write);
        QObject::connect(&pty, &PtyEndpoint::bytesIn, &modem,
                         [&modem](const QByteArray& b) { modem.receive(bytesOf(b)); });
        printLine(stdout, pty.slavePath());
    }

    TcpEndpoint tcp;
    // The option's presence selects the mode, not its value, so a given port of 0 still listens.
    // The number printed below is read back from the endpoint instead of being taken from the
    // argument.
    if (args.listenPort) {
        if (!tcp.listen(QHostAddress::LocalHost, *args.listenPort)) {
            printLine(stderr, QStringLiteral("panelsim: ") + tcp.errorText());
            return 1;
        }
        // Each endpoint enabled adds its own connection to the panel's one bytesOut signal and
        // feeds the same receive().
        QObject::connect(&panel, &SimulatedPanel::bytesOut, &tcp, &TcpEndpoint::write);
        QObject::connect(&tcp, &TcpEndpoint::bytesIn, &panel,
                         [&panel](const QByteArray& b) { panel.receive(bytesOf(b)); });
        printLine(stdout, QString::number(tcp.serverPort()));
    }

    LanboEndpoint lanbo(args.lanbo);
    if (args.lanboPort) {
        if (!lanbo.listen(QHostAddress::LocalHost, *args.lanboPort)) {
            printLine(stderr, QStringLiteral("panelsim: ") + lanbo.errorText());
            return 1;
        }
        QObject::connect(&panel, &SimulatedPanel::bytesOut, &lanbo, &LanboEndpoint::write);
        QObject::connect(&lanbo, &LanboEndpoint::bytesIn, &panel,
                         [&panel](const QByteArray& b) { panel.receive(bytesOf(b)); });
        // Reported on standard error, which leaves standard output to the paths and port numbers a
        // calling program reads.
        QObject::connect(&lanbo, &LanboEndpoint::requestRefused, &app, [] {
            printLine(stderr, QStringLiteral("panelsim: a request without the request marker (another key?); "
                                             "connection closed"));
        });
        printLine(stdout, QString::number(lanbo.serverPort()));
    }

    // Stays null when standard input is not to be read; the simulator then runs without scripted
    // commands.
    std::unique_ptr<ConsoleInput> console;
    if (args.readStdin && ConsoleInput::standardInputCarriesCommands()) {
        console = std::make_unique<ConsoleInput>(0);
        // The end of the input ends the simulator too, so a script that closes its pipe stops it.
        QObject::connect(console.get(), &ConsoleInput::closed, &app, [] { QCoreApplication::quit(); });
        QObject::connect(console.get(), &ConsoleInput::lineRead, &app, [&](const QString& line) {
            // The modem gets the first look at a line. An empty result means the line was not
            // taken, and it goes to the panel; without --modem the result stays empty and the
            // panel gets every line.
            std::optional<PanelCommandResult> modemResult;
            if (args.modem) modemResult = applyModemCommand(modem, line);
            PanelCommandResult r = modemResult
                                       ? *modemResult
                                       : applyPanelCommand(panel.state(), line, &panel.requests().recorder(),
                                                           &panel.requests().users());
            // The modem's help is appended before the switch prints, so both parts come out as one
            // text.
            if (args.modem && r.outcome == PanelCommandResult::Outcome::help) r.text += modemCommandHelp();
            switch (r.outcome) {
            case PanelCommandResult::Outcome::quit:
                QCoreApplication::quit();
                break;
            case PanelCommandResult::Outcome::help:
                std::fputs(r.text.toLocal8Bit().constData(), stderr);
                break;
            case PanelCommandResult::Outcome::error:
                printLine(stderr, QStringLiteral("panelsim: ") + r.text);
                break;
            // The remaining outcomes print nothing: no message means the command was accepted.
            default:
                break;
            }
        });
    }

    return app.exec();
}
