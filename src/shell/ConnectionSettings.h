#pragma once

#include "PanelLayout.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tolvex {

class SystemModel;

// The per-system settings of the three links, as the systems and connection settings dialogs
// hold them while they are open. They live in the system's panel image (workstation fields at
// 0xC100..0xC600, the identifiers, link flags and rings at the panel type's own addresses) and
// so in its "Std.dat".
struct ConnectionSettings
{
    static inline const QString kDefaultServerAddress = QStringLiteral("127.0.0.1");
    static constexpr int kMaxServerPort = 65535;
    static constexpr std::uint8_t kExternalModemBit = 2;
    static constexpr std::uint8_t kDoubleCallBit = 4;
    static constexpr int kMinRings = 1;
    static constexpr int kMaxRings = 9;
    // Server keys: the Ethernet module takes 12 characters, the relay server 24.
    static constexpr int kModuleKeyLength = 12;
    static constexpr int kRelayKeyLength = 24;
    static constexpr int kIdentifierLength = 10;

    bool relayServer = false; // 0xC100: the server is the relay server program, not the module
    QString serverAddress = kDefaultServerAddress;
    QString serverKey;
    QString eventTextFile;
    int serverPort = workstation::kDefaultServerPort;
    QString telephoneNumber;
    // Ten hexadecimal digits each, as shown and typed.
    QString computerIdentifier;
    QString panelIdentifier;
    bool externalModem = false;
    bool doubleCall = false;
    int rings = kMinRings;
    // Loaded with the settings, never written by store().
    PanelType panelType = kAltrina128;
    QString systemName;

    bool operator==(const ConnectionSettings&) const = default;

    // A new system's settings: server 127.0.0.1:8090 with the default key, relay flag clear,
    // everything else empty; the modem options (external modem, double call, rings) are kept
    // from `current`.
    static ConnectionSettings newSystem(const QString& defaultKey, const ConnectionSettings& current);

    // Every field from a model whose panel type is the one its image stores.
    static ConnectionSettings load(const SystemModel& model);
    // Writes every field but the panel type and the system name into the model's image. An
    // identifier of fewer than 10 characters is not written (the stored one stays); a negative
    // port is stored as its absolute value, at most 65535.
    void store(SystemModel& model) const;

    // From the data file at path; nothing when it cannot be read or fails its check.
    static std::optional<ConnectionSettings> loadFile(const QString& path);
    // Reads the data file at path, writes the settings into its panel image (with the panel type
    // the file stores) and writes it back. False with the system's error text when the file
    // cannot be read or written; the file then stays as it was.
    bool storeFile(const QString& path, QString* error = nullptr) const;

    // Who may see a masked field in clear. Service user 255 always; the server key when it is
    // empty, twelve blanks, the program's initial key or the default key of new systems (both
    // are shipped defaults, no secret, and a new system's key must stay viewable); an identifier
    // when it is empty, all zero ("0000000000") or at most one character long.
    static constexpr int kServiceUser = 255;
    static bool keyViewAllowed(int user, const QString& key, const QString& initialKey, const QString& defaultKey);
    static bool identifierViewAllowed(int user, const QString& identifier);
};

} // namespace tolvex
