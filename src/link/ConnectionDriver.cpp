#include "ConnectionDriver.h"

#include "LinkSession.h"


namespace tolvex {

ConnectionDriver::ConnectionDriver(LinkSession& session, ConnectionHost& host, QObject* parent)
    : QObject(parent), session_(session), host_(host)
{
}

QString ConnectionDriver::linkLossText()
{
    return tr("Brak łączności z centralą.\rSprawdź: \r - numer portu komunikacji z centralą,\r"
              " - przewód łączący malnipulator LCD z komputerem,\r"
              " - załączenie opcji \"komunikacja RS\" malipulatora");
}

bool ConnectionDriver::loggedIn() const
{
    return host_.loggedInUser() >= 0;
}

bool ConnectionDriver::linkUp() const
{
    return session_.keypadPortOpen() || host_.modemPortOpen() || session_.ipLink();
}

void ConnectionDriver::connectionStep()
{
    const bool modemState = session_.linkState() == LinkState::Modem;

    // 1. The diagnostics window's timer line.
    diagnosticsTimerText = QStringLiteral("Tmr:%1 %2 User: %3")
                               .arg(session_.responseTimerActive() ? 1 : 0)
                               .arg(session_.responseTimerInterval())
                               .arg(host_.loggedInUser());

    // 2. The link's name under the link button.
    if (session_.offline())
        linkName = QStringLiteral("0");
    else if (session_.ipLink())
        linkName = QStringLiteral("IP");
    else if (host_.modemPortOpen())
        linkName = QStringLiteral("M");
    else
        linkName = session_.keypadPort().portName.mid(3, 3);

    // 3. The TCP/IP link owns the connection: the keypad port must not stay open beside it.
    if (session_.ipLink() && session_.keypadPortOpen())
        session_.closeKeypadPort();

    // 4. Login prompt.
    const bool modemUp = host_.modemPortOpen() &&
                         (session_.linkState() == LinkState::Success || session_.linkState() == LinkState::Online);
    const bool promptLink = (session_.ipLink() && host_.tcpClientRunning()) || session_.keypadPortOpen() || modemUp;
    if (!loggedIn() && !modemState && !host_.systemsDialogShowing() && !host_.passwordWindowShowing() &&
        promptLink) {
        Q_EMIT passwordWindowWanted();
        if (pendingPassword_) {
            const QString code = *pendingPassword_;
            pendingPassword_.reset();
            Q_EMIT passwordSubmitted(code);
        }
    }

    // 5. No link: nothing to drive.
    if (!linkUp()) {
        session_.stopResponseTimer();
        linkIndicatorUp_ = false;
        return;
    }

    // What the link asks next before the main choice: the identification while the panel is
    // unknown, a queued keypad command once it is known, the modem's own question before a login.
    if (loggedIn() && !session_.panelIdentified()) {
        session_.startResponseTimer(); // its expiry asks for the identification
    } else if (loggedIn() && session_.panelIdentified() && session_.pendingCommand()) {
        session_.askKeypad();
    } else if (!loggedIn() && session_.modemLink() && !modemState) {
        session_.askKeypad();
    }

    // A link is up: its button shows it even before the first message.
    linkIndicatorUp_ = true;

    // Link-loss watch: only on the keypad link before the panel is identified.
    if (session_.keypadPortOpen() && !modemState && !session_.panelIdentified()) {
        const std::uint16_t position = session_.ring().writePos();
        if (position == lastRingWrite) {
            if (noAnswerTicks > 0)
                --noAnswerTicks;
            if (noAnswerTicks == 1) {
                noAnswerTicks = 0;
                Q_EMIT errorRaised(linkLossText());
                return;
            }
        } else {
            noAnswerTicks = 100;
            lastRingWrite = position;
        }
    }

    // Nothing more is asked of the panel before an operator is logged in.
    if (!loggedIn())
        return;

    // The user buttons follow the operator's rights.
    Q_EMIT userButtonsRefreshDue();

    // Only the keypad link paces itself by the keypad's ready reports.
    if (session_.modemLink() || session_.ipLink())
        session_.releaseKeypadPacing();
    diagnosticsRsText = QStringLiteral("RsNotReady=%1").arg(session_.keypadBusy());

    // A message still waits to be written, or the keypad window is busy: nothing new now.
    if (session_.keypadBusy() != 0 || host_.keypadWindowBusy())
        return;

    // The main choice waits while a user's record or locks are being read.
    if (session_.linkState() != LinkState::UsersGetLocks && session_.linkState() != LinkState::UsersRead &&
        session_.panelIdentified())
        mainChoice();

    // What the windows show: the busy cursor, the event reading controls, the scheduled checks.
    busyCursor = !host_.everythingLoaded();
    const int gauge = host_.gaugeKind();
    const bool idleState = session_.linkState() == LinkState::Stop || session_.linkState() == LinkState::Success ||
                           session_.linkState() == LinkState::Online;
    eventReadingControlsEnabled = idleState && gauge != 3;
    if (gauge != 3 && ++idleTicks_ % 30 == 0)
        Q_EMIT scheduledTimeCheckDue();

    // Keep-alive: every send clears ticksSinceSend, so this fires only after 15 quiet ticks.
    if (!modemState && session_.panelIdentified()) {
        if (session_.quietTick(kKeepAliveTicks)) Q_EMIT troublesRefreshDue();
    }
}

void ConnectionDriver::mainChoice()
{
    const std::uint32_t rights = host_.operatorRights();
    const int selected = host_.selectedUser();
    const int self = host_.loggedInUser();
    const LinkState state = session_.linkState();

    if ((rights & kRightManageUsers) && selected > 0 && selected != self &&
        host_.userRecordNeedsRead(selected)) {
        host_.readUserRecord(selected);
    } else if (selected > 0 && selected <= 241 + host_.areaCount() &&
               host_.userLocksNeedRead(selected)) {
        host_.readUserLocks(selected);
    } else if (state == LinkState::Stop || state == LinkState::Success || state == LinkState::Online) {
        const int gauge = host_.gaugeKind();
        if (gauge == 1) {
            host_.requestNextBlock();
        } else if (gauge == 3) {
            host_.requestNextEventBlock();
        } else {
            session_.startResponseTimer();
            if (!host_.planNextStage()) {
                if ((rights & kRightReadEvents) && !host_.eventAutoRead())
                    Q_EMIT eventReadingDue();
                else if (!session_.modemLink())
                    session_.stopResponseTimer();
            }
        }
    } else {
        session_.startResponseTimer();
    }
}

} // namespace tolvex
