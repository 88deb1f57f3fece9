#pragma once

#include <QString>

namespace tolvex {

// The relay server's window and log texts in one language. The operator picks the language in
// the server's own window ("LNG"); the wire texts "Hello!", "Server Busy!" and "Bad login" are
// part of the protocol and never translated.
struct ServerTexts
{
    QString activeBox;
    QString serverGroup;
    QString serverPortLabel;
    QString accessCodeLabel;
    QString statusLabel;
    QString requestCountLabel;
    QString noConnections;
    QString serialGroup;
    QString comPortLabel;
    QString portClosed;
    QString noDataYet;
    QString busy;
    QString refusal;
    QString connected;
    QString disconnected;
    QString restart;
    QString portLinePrefix;
    QString portOpenedLog;
    QString portClosedLog;
    QString portActive;
    QString portNotAvailable;
    QString panelSending;
    QString panelSilent;
    QString notConnected;
};

// Language indices as stored: 0 English, 2 German, any other value Polish.
enum ServerLanguage : int
{
    slEnglish = 0,
    slPolish = 1,
    slGerman = 2
};

const ServerTexts& serverTexts(int language);

} // namespace tolvex
