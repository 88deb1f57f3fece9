// The server's texts in its three languages, as the window and the log show them.

#include "ServerFixture.h"

namespace tolvex::test {
namespace {

class ServerLanguageTest : public ServerFixture
{
};

TEST_F(ServerLanguageTest, StatusAndLogTextsFollowTheLanguage)
{
    struct Case
    {
        int language;
        QString noConnections, portClosed, noDataYet, portOpenedLine, portActive, panelSilent, connected,
            busyLine, refusalLine, disconnected;
    };
    const Case cases[]{
        {0, "No connections", "closed", "no data received", "Port COM1 opened", "active",
         "no data from panel", "Connected IP: 127.0.0.1", "Server Busy! IP: 127.0.0.1 Disconnected",
         "IP: 127.0.0.1 Bad login - Access denied", "Disconnected"},
        {1, "Brak połaczeń", "zamknięty", "brak danych", "Port COM1 otwarty", "aktywny", "brak danych",
         "Połączony IP: 127.0.0.1", "Serwer zajęty! IP: 127.0.0.1 Rozłączony",
         "IP: 127.0.0.1 Niepoprawny dostęp - odłączam.", "Rozłączony"},
        {2, "Keine Verbindung", "Geschlossen", "Keine Daten empfangen", "Port COM1 offen", "aktiv",
         "Keine Daten", "Verbunden IP: 127.0.0.1", "Server besetzt! IP: 127.0.0.1 Getrennt",
         "IP: 127.0.0.1 Zugriff verweigert.", "Getrennt"},
        // Any other stored value is Polish.
        {7, "Brak połaczeń", "zamknięty", "brak danych", "Port COM1 otwarty", "aktywny", "brak danych",
         "Połączony IP: 127.0.0.1", "Serwer zajęty! IP: 127.0.0.1 Rozłączony",
         "IP: 127.0.0.1 Niepoprawny dostęp - odłączam.", "Rozłączony"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        lines.clear();
        settings.DPRT = freeTcpPort();
        settings.LNG = c.language;
        start(false);
        EXPECT_EQ(server->clientStatusText(), c.noConnections);
        EXPECT_EQ(server->portStatusText(), c.portClosed);
        EXPECT_EQ(server->dataStatusText(), c.noDataYet);

        timers.advanceBy(1000);
        EXPECT_TRUE(logHas(QStringLiteral(" : ") + c.portOpenedLine));
        EXPECT_EQ(server->portStatusText(), c.portActive);
        EXPECT_EQ(server->dataStatusText(), c.panelSilent);

        auto client = connectClient(QStringLiteral("wrong"));
        EXPECT_EQ(server->clientStatusText(), c.connected);
        RelayTestClient busy(QStringLiteral("wrong"));
        ASSERT_TRUE(busy.connectTo(static_cast<quint16>(settings.DPRT)));
        EXPECT_EQ(busy.greeting(), QByteArray("Server Busy!\r\n"));
        client->sendRequest();
        EXPECT_EQ(client->rawMessage(), QByteArray("Bad login"));
        EXPECT_TRUE(spinUntil([&] { return !server->clientConnected(); }));
        EXPECT_TRUE(logHas(QStringLiteral(" : ") + c.busyLine)) << logText().toStdString();
        EXPECT_TRUE(logHas(QStringLiteral(" : ") + c.refusalLine)) << logText().toStdString();
        EXPECT_EQ(server->clientStatusText(), c.disconnected);
        server.reset();
        port.close();
    }
}

TEST_F(ServerLanguageTest, ChangingTheLanguageRenamesTheCurrentState)
{
    start();
    auto client = connectClient();
    server->setLanguage(slGerman);
    EXPECT_EQ(server->clientStatusText(), QStringLiteral("Verbunden IP: 127.0.0.1"));
    EXPECT_EQ(server->portStatusText(), QStringLiteral("aktiv"));
    EXPECT_EQ(server->texts().restart, QStringLiteral("Neustart des Servers"));
    server->setLanguage(slPolish);
    EXPECT_EQ(server->texts().requestCountLabel, QStringLiteral("Licznik transmisji:"));
    EXPECT_EQ(server->texts().serialGroup, QStringLiteral("Połączenia z Ridan/ALTRINA"));
}

} // namespace
} // namespace tolvex::test
