/*
 * Translates stored COM names into Linux device paths and assigns names to newly detected devices.
 * Lookup tries explicit entries first, then literal paths, then the numbered ttyS rule, so an
 * entry can override either of the others. Listing the ports also changes the map: new devices get
 * entries, which later lookups then resolve.
 */
#include "PortNameMap.h"

#include <QDir>

#include <algorithm>
#include <set>

namespace tolvex {

int PortNameMap::comNumber(const QString& portName)
{
    if (portName.size() < 4 || !portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    // 0 means no usable number, so callers test for a positive result; COM0, COM1000 and COM5x all
    // give 0.
    return ok && n > 0 && n < 1000 ? n : 0;
}

QString PortNameMap::devicePath(const QString& portName) const
{
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it.key().compare(portName, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    const int n = comNumber(portName);
    return n > 0 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
}

QStringList PortNameMap::availablePorts(const QStringList& detectedDevices)
{
    std::set<int> usedNumbers{1, 2, 3, 4};
    QStringList names{"COM1", "COM2", "COM3", "COM4"};
    QStringList mappedPaths;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        names << it.key();
        mappedPaths << it.value();
        if (const int n = comNumber(it.key()))
            usedNumbers.insert(n);
    }
    for (const QString& device : detectedDevices) {
        if (mappedPaths.contains(device))
            continue;
        int n = 5;
        // With COM5 and COM7 taken, two new devices get COM6 and COM8.
        while (usedNumbers.count(n))
            ++n;
        usedNumbers.insert(n);
        const QString name = QStringLiteral("COM%1").arg(n);
        entries_.insert(name, device);
        mappedPaths << device;
        names << name;
    }
    // std::unique removes only neighbouring duplicates, so sorting must come first; a mapped COM1
    // is in the list twice until then.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QStringList PortNameMap::systemSerialDevices()
{
    QStringList devices;
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({"ttyUSB*", "ttyACM*"}, QDir::System | QDir::Files, QDir::Name))
        devices << dev.filePath(name);
    return devices;
}

} // namespace tolvex
