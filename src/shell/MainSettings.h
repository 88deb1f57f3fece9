#pragma once

#include "FontRecord.h"
#include "PortSettingsRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tolvex {

class SettingsStore;

// The program's main settings: the values kept directly under the program's settings key, read
// once at start (before anything is shown) and written at exit, after the options dialog and by
// "Zapisz rozmiary/położenie"; plus the few program settings an administrator may change in the
// settings file (the two server keys and the shutdown command of the exclusive mode), which the
// program reads but never writes.
//
// load() takes each value on its own: a value that is missing or of the wrong type leaves the
// member as it was, so the members' initial values are the defaults. The two defaults that
// depend on the desktop ("Font": the bar's own font, "prn_name": the default printer) are set
// by the program before load(); the core cannot know them.
struct MainSettings
{
    // Value names as stored.
    static inline const QString kPortRS = QStringLiteral("PortRS");
    static inline const QString kModemRS = QStringLiteral("ModemRS");
    static inline const QString kShow = QStringLiteral("Show");
    static inline const QString kShowEvClr = QStringLiteral("ShowEvClr");
    static inline const QString kEvARd = QStringLiteral("EvARd");
    static inline const QString kEvARdTmr = QStringLiteral("EvARdTmr");
    static inline const QString kAuto = QStringLiteral("Auto");
    // Read as "UDP", written as "udp": value names are one value regardless of case.
    static inline const QString kUdpRead = QStringLiteral("UDP");
    static inline const QString kUdpWritten = QStringLiteral("udp");
    static inline const QString kExclusive = QStringLiteral("Exclusive");
    static inline const QString kSe = QStringLiteral("Se");
    static inline const QString kExIm = QStringLiteral("ExIm");
    static inline const QString kWc = QStringLiteral("Wc");
    static inline const QString kMa = QStringLiteral("Ma");
    static inline const QString kEM = QStringLiteral("EM");
    static inline const QString kPW = QStringLiteral("PW");
    static inline const QString kTkd = QStringLiteral("tkd");
    static inline const QString kFont = QStringLiteral("Font");
    static inline const QString kWydrB = QStringLiteral("wydr_b");
    static inline const QString kWydrHh = QStringLiteral("wydr_hh");
    static inline const QString kPrnTime = QStringLiteral("prn_time");
    static inline const QString kPrnName = QStringLiteral("prn_name");

    // The administrator's program settings: subkey "keys" with "default" and "initial", subkey
    // "exclusive" with "shutdown". An empty value counts as missing.
    static inline const QString kKeysGroup = QStringLiteral("keys");
    static inline const QString kDefaultKeyName = QStringLiteral("default");
    static inline const QString kInitialKeyName = QStringLiteral("initial");
    static inline const QString kExclusiveGroup = QStringLiteral("exclusive");
    static inline const QString kShutdownName = QStringLiteral("shutdown");

    static inline const QString kDefaultServerKey = QStringLiteral("5150426373");
    static inline const QString kInitialServerKey = QStringLiteral("Q7W2E9R4T6Y1");
    static inline const QString kDefaultShutdownCommand = QStringLiteral("systemctl poweroff");

    static constexpr int kDefaultEventReadSeconds = 15;
    static constexpr std::uint8_t kDefaultPrintoutHours = 24;

    // "PortRS": the keypad port; "ModemRS": the modem port. Both pass through the forcing
    // rules below on every load.
    PortSettingsRecord keypadPort = keypadPortDefaults();
    PortSettingsRecord modemPort = modemPortDefaults();
    bool barVisible = true;                            // "Show": the bar is visible
    bool eventsInColour = false;                      // "ShowEvClr": events in colours
    bool autoEventRead = false;                          // "EvARd": automatic event reading
    int autoEventReadSeconds = kDefaultEventReadSeconds;     // "EvARdTmr": its period in seconds
    bool autoConnect = false;                    // "Auto"
    bool tcpIpLinkCurrent = false;                            // "UDP": the TCP/IP link is the current link
    bool exclusive = false;                      // "Exclusive"
    bool serviceMenuAlwaysOn = true;                              // "Se": menu "Serwis" always offered
    bool mapExportImportAlwaysOn = true;                            // "ExIm": map export and import always offered
    bool konfigoImportAlwaysOn = true;                              // "Wc": import of Konfigo data always offered
    bool mapsMenuAlwaysOn = true;                              // "Ma": "Mapy" always offered
    bool externalModem = false;                             // "EM": external modem of the system used last
    bool doubleCall = false;                             // "PW": double call of the system used last
    bool accessEventsOnly = false;                            // "tkd": event text file with access-control events only
    std::optional<FontRecord> font;              // "Font": empty until stored or set by the program
    std::uint8_t continuousPrintoutPort = 0;                      // "wydr_b": port of the continuous printout (0 none)
    std::uint8_t dailyPrintoutHours = kDefaultPrintoutHours; // "wydr_hh": hours of the daily printout
    QString dailyPrintoutTime;                             // "prn_time": hours:minutes of the daily printout
    QString dailyPrintoutPrinter;                             // "prn_name": printer of the daily printout

    QString defaultServerKey = kDefaultServerKey;
    QString initialServerKey = kInitialServerKey;
    QString shutdownCommand = kDefaultShutdownCommand;

    void load(const SettingsStore& store);
    // Writes the main values (not the administrator's program settings). Write failures are
    // not reported: the program works on without its settings.
    void save(SettingsStore& store) const;

    // "Com2" with the line settings the keypad link always uses.
    static PortSettingsRecord keypadPortDefaults();
    // An all-zero record with the modem line's forced bytes.
    static PortSettingsRecord modemPortDefaults();

    // The keypad link runs at fixed line settings whatever a record says: 1 stop bit, 4800
    // bit/s, no parity, 8 data bits, DTR on, RTS off, closed. Only the port name and the modem
    // part carry over.
    static void forceKeypadLine(PortSettingsRecord& record);
    // The modem line: 8 data bits, DTR and RTS on, closed; the rest as stored.
    static void forceModemLine(PortSettingsRecord& record);
};

} // namespace tolvex
