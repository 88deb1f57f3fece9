/*
 * Reads and writes typed values in one INI file through a common lookup. A typed read asks
 * findKey() for the stored key, then judges the type QSettings hands back before trusting the
 * value; the typed writers all end in write(), which first drops other spellings of the name.
 * Names pass through escapedName() on both sides, so a change there cuts off values already
 * stored. The port map instead works directly on the keys of its own group. Lookup and port map
 * both move the group cursor of the shared settings_ and must put it back, because the other calls
 * use full keys.
 */
#include "SettingsStore.h"

#include <algorithm>

namespace tolvex {

namespace {

// QSettings reads both "/" and "\" in a key as group separators; a window title such as
// "Wejścia/wyjścia" must stay one value name, so both (and the escape character itself) are
// written as %XX.
QString escapedName(const QString& name)
{
    // "%" is escaped too, so that two names cannot meet in one key: "a/b" becomes "a%2Fb", while a
    // name that is already "a%2Fb" becomes "a%252Fb".
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar ch : name) {
        if (ch == QLatin1Char('%'))
            escaped += QStringLiteral("%25");
        else if (ch == QLatin1Char('/'))
            escaped += QStringLiteral("%2F");
        else if (ch == QLatin1Char('\\'))
            escaped += QStringLiteral("%5C");
        else
            escaped += ch;
    }
    return escaped;
}

// The main values have no group, so their key carries no leading separator: "UDP" alone, but
// "pos/UDP" under "pos".
QString fullKey(const QString& subkey, const QString& key)
{
    return subkey.isEmpty() ? key : subkey + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath) : settings_(filePath, QSettings::IniFormat) {}

QString SettingsStore::filePath() const
{
    return settings_.fileName();
}

QStringList SettingsStore::matchingKeys(const QString& subkey, const QString& name) const
{
    // The registry's default value (an empty name) has no place in a settings file; such a
    // value is simply not kept.
    if (name.isEmpty()) return {};
    const QString key = escapedName(name);
    // A file edited by hand can hold several spellings. With "UDP" and "udp" both stored, a search
    // for "udp" gives "udp" first and "UDP" after it, so reads prefer the exact one while write()
    // and remove() reach both.
    QStringList found;
    if (settings_.contains(fullKey(subkey, key))) found.append(fullKey(subkey, key));
    settings_.beginGroup(subkey);
    const QStringList keys = settings_.childKeys();
    // The group must be closed before returning: callers pass the full keys found here to value()
    // and remove(), which would otherwise be taken relative to the subkey.
    settings_.endGroup();
    for (const QString& k : keys) {
        if (k != key && k.compare(key, Qt::CaseInsensitive) == 0) found.append(fullKey(subkey, k));
    }
    return found;
}

QString SettingsStore::findKey(const QString& subkey, const QString& name) const
{
    const QStringList keys = matchingKeys(subkey, name);
    return keys.isEmpty() ? QString() : keys.front();
}

void SettingsStore::write(const QString& subkey, const QString& name, const QVariant& value)
{
    if (name.isEmpty()) return;
    // A value stored under another spelling of the same name is the same value: replace it.
    const QString key = fullKey(subkey, escapedName(name));
    // Storing "udp" over an existing "UDP" removes "UDP" first; left in place, it would come back
    // as the value once "udp" was removed.
    for (const QString& old : matchingKeys(subkey, name)) {
        if (old != key) settings_.remove(old);
    }
    settings_.setValue(key, value);
}

QString SettingsStore::readText(const QString& subkey, const QString& name) const
{
    const QString key = findKey(subkey, name);
    if (key.isEmpty()) return {};
    const QVariant value = settings_.value(key);
    return value.canConvert<QString>() ? value.toString() : QString();
}

void SettingsStore::writeText(const QString& subkey, const QString& name, const QString& text)
{
    write(subkey, name, text);
}

std::size_t SettingsStore::readBinary(const QString& subkey, const QString& name,
                                      std::span<std::uint8_t> buffer) const
{
    // Cleared before any early return, so a missing, mistyped or short value never leaves old
    // bytes in the caller's buffer.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const QString key = findKey(subkey, name);
    if (key.isEmpty()) return 0;
    const QVariant value = settings_.value(key);
    // The INI format marks byte arrays, so their type survives the file; plain text under this
    // name is refused.
    if (value.typeId() != QMetaType::QByteArray) return 0;
    const QByteArray stored = value.toByteArray();
    // With 12 bytes stored and a buffer of 8, the first 8 are copied; with 4 stored, 4 are copied
    // and the rest stays zero.
    const std::size_t count = std::min(buffer.size(), static_cast<std::size_t>(stored.size()));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(stored.constData()), count, buffer.begin());
    return count;
}

void SettingsStore::writeBinary(const QString& subkey, const QString& name,
                                std::span<const std::uint8_t> data)
{
    write(subkey, name,
          QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

int SettingsStore::readInt(const QString& subkey, const QString& name, int defaultValue) const
{
    const QString key = findKey(subkey, name);
    if (key.isEmpty()) return defaultValue;
    const QVariant value = settings_.value(key);
    // A number set in this session is still an Int, but one loaded from the file comes back as
    // text, so both forms have to be accepted.
    if (value.typeId() == QMetaType::Int) return value.toInt();
    if (value.typeId() != QMetaType::QString) return defaultValue;
    bool ok = false;
    // The whole trimmed text must be a number within the range of int: " 12 " gives 12, while
    // "12a" or an overflowing number gives the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

void SettingsStore::writeInt(const QString& subkey, const QString& name, int value)
{
    write(subkey, name, value);
}

bool SettingsStore::readBool(const QString& subkey, const QString& name, bool defaultValue) const
{
    const QString key = findKey(subkey, name);
    if (key.isEmpty()) return defaultValue;
    const QVariant value = settings_.value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return defaultValue;
    // After loading from the file a bool is text. The words are tried first, then a number: "TRUE"
    // and "2" give true, "0" gives false, and "yes" gives the default.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : defaultValue;
}

void SettingsStore::writeBool(const QString& subkey, const QString& name, bool value)
{
    write(subkey, name, value);
}

bool SettingsStore::contains(const QString& subkey, const QString& name) const
{
    return !findKey(subkey, name).isEmpty();
}

void SettingsStore::remove(const QString& subkey, const QString& name)
{
    // Every spelling goes; removing just the exact key would let another one answer the next read.
    for (const QString& key : matchingKeys(subkey, name))
        settings_.remove(key);
}

void SettingsStore::sync()
{
    settings_.sync();
}

ProtocolConfig SettingsStore::protocolConfig() const
{
    const QString group = QStringLiteral("protocol");
    // An override that is not stored reaches withOverrides() as an empty text.
    return ProtocolConfig::defaults().withOverrides(readText(group, QStringLiteral("scrambler")),
                                                    readText(group, QStringLiteral("request_marker")),
                                                    readText(group, QStringLiteral("module_marker")));
}

namespace {
const QString kPortsGroup = QStringLiteral("ports");
}

PortNameMap SettingsStore::portNameMap() const
{
    QMap<QString, QString> entries;
    settings_.beginGroup(kPortsGroup);
    // Inside the group the names are relative, so they can be passed to value() as they are.
    // Upper-casing makes "com5" and "COM5" one entry, and the later one in the list wins.
    for (const QString& name : settings_.childKeys()) {
        const QString path = settings_.value(name).toString().trimmed();
        // Only the COM names the stored records can hold; anything else in the group is ignored.
        if (PortNameMap::comNumber(name) > 0 && !path.isEmpty())
            entries.insert(name.toUpper(), path);
    }
    settings_.endGroup();
    return PortNameMap(entries);
}

void SettingsStore::storePortNameMap(const PortNameMap& map)
{
    settings_.beginGroup(kPortsGroup);
    // An empty key removes everything in the current group, so ports no longer in the map do not
    // linger beside the new entries.
    settings_.remove(QString());
    for (auto it = map.entries().cbegin(); it != map.entries().cend(); ++it)
        settings_.setValue(it.key(), it.value());
    settings_.endGroup();
}

} // namespace tolvex
