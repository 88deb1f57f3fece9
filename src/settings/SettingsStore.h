#pragma once

#include "PortNameMap.h"
#include "ProtocolConfig.h"

#include <QSettings>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// The program's one settings store: typed values in subkeys, kept in the installation's
// settings file (ProgramPaths::settingsFilePath()). A subkey is a group path ("" for the main
// values, "pos", "pos/<system folder>", "TXT1", "protocol"); value names are the program's short
// fixed names or window titles.
//
// As in the registry the program was first written for, value names are compared without
// regard to case ("UDP" and "udp" are one value), reads tolerate missing or mistyped values
// (the default stays) and write failures are not reported: the settings are a convenience, the
// program works on without them. A value name may contain "/" or "\" (window titles do); it
// never turns into a subkey.
class SettingsStore
{
public:
    explicit SettingsStore(const QString& filePath);

    QString filePath() const;

    // The text stored, or empty when missing.
    QString readText(const QString& subkey, const QString& name) const;
    void writeText(const QString& subkey, const QString& name, const QString& text);

    // Zero-fills the buffer, then copies as many stored bytes as fit. Returns the number of bytes
    // copied (0 when the value is missing or not binary).
    std::size_t readBinary(const QString& subkey, const QString& name, std::span<std::uint8_t> buffer) const;
    void writeBinary(const QString& subkey, const QString& name, std::span<const std::uint8_t> data);

    int readInt(const QString& subkey, const QString& name, int defaultValue) const;
    void writeInt(const QString& subkey, const QString& name, int value);

    bool readBool(const QString& subkey, const QString& name, bool defaultValue) const;
    void writeBool(const QString& subkey, const QString& name, bool value);

    bool contains(const QString& subkey, const QString& name) const;
    void remove(const QString& subkey, const QString& name);

    // Writes pending changes to the file (also done when the store is destroyed).
    void sync();

    // The protocol constants in effect: the compiled defaults with the overrides of the
    // "protocol" subkey ("scrambler", "request_marker", "module_marker") that have the right
    // form.
    ProtocolConfig protocolConfig() const;

    // The serial port names of the "ports" subkey (for example COM5=/dev/ttyUSB0), and storing
    // them back after availablePorts() has named newly found adapters.
    PortNameMap portNameMap() const;
    void storePortNameMap(const PortNameMap& map);

private:
    // The stored keys of a value, matched without regard to case, the exact spelling first.
    QStringList matchingKeys(const QString& subkey, const QString& name) const;
    // The key to read: the first of matchingKeys(), empty when there is none.
    QString findKey(const QString& subkey, const QString& name) const;
    void write(const QString& subkey, const QString& name, const QVariant& value);

    // QSettings keeps a group cursor even for reads; it is no part of the store's state.
    mutable QSettings settings_;
};

} // namespace tolvex
