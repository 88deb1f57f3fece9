/*
 * Builds the relay server's three language tables and hands out the one for a stored language
 * number. Each builder fills a ServerTexts field by field; serverTexts() keeps one finished table
 * per language for the life of the program and returns it by reference. The window fetches the
 * table again after a language change, so nothing in a table has to change once it is built.
 */
#include "ServerTexts.h"

namespace tolvex {

namespace {

// A field that gets no value here stays an empty QString and shows as a blank caption, with no
// error from the compiler. A new field in ServerTexts therefore needs a line in all three
// builders.
ServerTexts english()
{
    ServerTexts t;
    t.activeBox = QStringLiteral("Server Active");
    t.serverGroup = QStringLiteral("Server");
    t.serverPortLabel = QStringLiteral("Server port:");
    t.accessCodeLabel = QStringLiteral("Server access code:");
    t.statusLabel = QStringLiteral("Status:");
    t.requestCountLabel = QStringLiteral("Request count:");
    t.noConnections = QStringLiteral("No connections");
    t.serialGroup = QStringLiteral("Ridan/ALTRINA connection");
    t.comPortLabel = QStringLiteral("Port COM");
    t.portClosed = QStringLiteral("closed");
    t.noDataYet = QStringLiteral("no data received");
    t.busy = QStringLiteral("Server Busy!");
    t.refusal = QStringLiteral("Bad login - Access denied");
    t.connected = QStringLiteral("Connected");
    t.disconnected = QStringLiteral("Disconnected");
    t.restart = QStringLiteral("Server Restart");
    // The prefix ends with a space and the two log texts after it begin with one, so a name can
    // stand between them without further blanks. Keep these spaces when editing.
    t.portLinePrefix = QStringLiteral("Port ");
    t.portOpenedLog = QStringLiteral(" opened");
    t.portClosedLog = QStringLiteral(" closed");
    t.portActive = QStringLiteral("active");
    // Spelled as the server has always shown it; operators and their scripts know this text.
    t.portNotAvailable = QStringLiteral("not avaiable");
    t.panelSending = QStringLiteral("receiving data from panel");
    t.panelSilent = QStringLiteral("no data from panel");
    t.notConnected = QStringLiteral("Not connected");
    return t;
}

// The literals hold letters outside ASCII, so this source must stay in the encoding the compiler
// expects, or the captions come out garbled.
ServerTexts polish()
{
    ServerTexts t;
    t.activeBox = QStringLiteral("Serwer włączony");
    t.serverGroup = QStringLiteral("Serwer");
    t.serverPortLabel = QStringLiteral("Port serwera:");
    t.accessCodeLabel = QStringLiteral("Hasło serwera:");
    t.statusLabel = QStringLiteral("Stan:");
    t.requestCountLabel = QStringLiteral("Licznik transmisji:");
    t.noConnections = QStringLiteral("Brak połaczeń");
    t.serialGroup = QStringLiteral("Połączenia z Ridan/ALTRINA");
    t.comPortLabel = QStringLiteral("Port COM");
    t.portClosed = QStringLiteral("zamknięty");
    t.noDataYet = QStringLiteral("brak danych");
    t.busy = QStringLiteral("Serwer zajęty!");
    t.refusal = QStringLiteral("Niepoprawny dostęp - odłączam.");
    t.connected = QStringLiteral("Połączony");
    t.disconnected = QStringLiteral("Rozłączony");
    t.restart = QStringLiteral("Restart serwera");
    t.portLinePrefix = QStringLiteral("Port ");
    t.portOpenedLog = QStringLiteral(" otwarty");
    t.portClosedLog = QStringLiteral(" zamknięty");
    t.portActive = QStringLiteral("aktywny");
    t.portNotAvailable = QStringLiteral("niedostępny");
    t.panelSending = QStringLiteral("odbieram dane");
    t.panelSilent = QStringLiteral("brak danych");
    t.notConnected = QStringLiteral("Nie połączony");
    return t;
}

ServerTexts german()
{
    ServerTexts t;
    t.activeBox = QStringLiteral("Server aktiv.");
    t.serverGroup = QStringLiteral("Server");
    t.serverPortLabel = QStringLiteral("Port des Servers:");
    t.accessCodeLabel = QStringLiteral("Kennwort des Servers:");
    t.statusLabel = QStringLiteral("Status:");
    t.requestCountLabel = QStringLiteral("Übertragungszähler:");
    t.noConnections = QStringLiteral("Keine Verbindung");
    t.serialGroup = QStringLiteral("Verbindungen mit Ridan/ALTRINA");
    t.comPortLabel = QStringLiteral("COM-Port");
    t.portClosed = QStringLiteral("Geschlossen");
    t.noDataYet = QStringLiteral("Keine Daten empfangen");
    t.busy = QStringLiteral("Server besetzt!");
    t.refusal = QStringLiteral("Zugriff verweigert.");
    t.connected = QStringLiteral("Verbunden");
    t.disconnected = QStringLiteral("Getrennt");
    t.restart = QStringLiteral("Neustart des Servers");
    t.portLinePrefix = QStringLiteral("Port ");
    t.portOpenedLog = QStringLiteral(" offen");
    t.portClosedLog = QStringLiteral(" geschlossen");
    t.portActive = QStringLiteral("aktiv");
    t.portNotAvailable = QStringLiteral("unzugänglich");
    t.panelSending = QStringLiteral("Datenempfang");
    t.panelSilent = QStringLiteral("Keine Daten");
    t.notConnected = QStringLiteral("Nicht verbunden");
    return t;
}

} // namespace

// The reference stays valid until the program ends. A caller that holds on to it keeps the old
// language after a switch, because the other language is another object.
const ServerTexts& serverTexts(int language)
{
    // All three tables are built on the first call; later calls only compare the number. C++
    // guarantees that local statics are initialized once, even with several threads.
    static const ServerTexts en = english();
    static const ServerTexts pl = polish();
    static const ServerTexts de = german();
    // 0 gives English and 2 German, while 1, 7 or -1 all fall through to Polish, so no stored
    // number is left without a table.
    if (language == slEnglish) return en;
    if (language == slGerman) return de;
    return pl;
}

} // namespace tolvex
