#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tolvex {

// The program names serial ports the way its stored records do: "COM1", "COM2", ... (a port
// record keeps at most 6 characters of the name, and other data is keyed on the port's digit).
// On Linux each such name stands for a device path: an explicit entry of the settings group
// "ports" (for example COM5=/dev/ttyUSB0), else COMn is /dev/ttyS<n-1>. A name that is
// already a path (it begins with "/") is used as it is.
class PortNameMap
{
public:
    PortNameMap() = default;
    explicit PortNameMap(QMap<QString, QString> entries) : entries_(std::move(entries)) {}

    const QMap<QString, QString>& entries() const { return entries_; }

    // The device path behind a port name; empty for a name that is neither mapped, nor a
    // COM name with a number, nor a path.
    QString devicePath(const QString& portName) const;

    // The port list offered to the operator: COM1-COM4 always, every mapped name, and each
    // detected USB serial device that has no name yet under the next free COM number (the new
    // entries are added to this map, so the caller stores them). Sorted alphabetically
    // (COM10 before COM2), without duplicates. detectedDevices are device paths such as
    // /dev/ttyUSB0; pass systemSerialDevices() in the program.
    QStringList availablePorts(const QStringList& detectedDevices);

    // /dev/ttyUSB* and /dev/ttyACM* present on this machine, sorted.
    static QStringList systemSerialDevices();

    // The number n of a "COMn" name (case-insensitive), 0 when the name has another form.
    static int comNumber(const QString& portName);

private:
    QMap<QString, QString> entries_;
};

} // namespace tolvex
