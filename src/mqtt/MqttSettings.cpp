/*
 * Moves the bridge's settings to and from the settings store and works out the topic prefix in
 * effect. Loading overwrites a default object key by key and storing writes the same keys, so the
 * two lists must stay in step. The prefix is judged only on use, with topicId supplying the
 * fallback.
 */
#include "MqttSettings.h"

#include "OwnerOnlyFile.h"
#include "SettingsStore.h"

namespace tolvex {

MqttSettings MqttSettings::load(const SettingsStore& store)
{
    MqttSettings s;
    const QString& sub = kSubkey;
    s.enabled = store.readBool(sub, QStringLiteral("enabled"), s.enabled);
    if (store.contains(sub, QStringLiteral("host")))
        s.host = store.readText(sub, QStringLiteral("host")).trimmed();
    const int port = store.readInt(sub, QStringLiteral("port"), s.port);
    s.port = port >= 1 && port <= 65535 ? port : kDefaultPort;
    s.caFile = store.readText(sub, QStringLiteral("cafile"));
    s.certFile = store.readText(sub, QStringLiteral("certfile"));
    s.keyFile = store.readText(sub, QStringLiteral("keyfile"));
    s.user = store.readText(sub, QStringLiteral("user"));
    s.password = store.readText(sub, QStringLiteral("password"));
    s.prefix = store.readText(sub, QStringLiteral("prefix")).trimmed();
    s.discovery = store.readBool(sub, QStringLiteral("discovery"), s.discovery);
    s.commands = store.readBool(sub, QStringLiteral("commands"), s.commands);
    return s;
}

void MqttSettings::store(SettingsStore& store) const
{
    const QString& sub = kSubkey;
    store.writeBool(sub, QStringLiteral("enabled"), enabled);
    store.writeText(sub, QStringLiteral("host"), host);
    store.writeInt(sub, QStringLiteral("port"), port);
    store.writeText(sub, QStringLiteral("cafile"), caFile);
    store.writeText(sub, QStringLiteral("certfile"), certFile);
    store.writeText(sub, QStringLiteral("keyfile"), keyFile);
    store.writeText(sub, QStringLiteral("user"), user);
    store.writeText(sub, QStringLiteral("password"), password);
    store.writeText(sub, QStringLiteral("prefix"), prefix);
    store.writeBool(sub, QStringLiteral("discovery"), discovery);
    store.writeBool(sub, QStringLiteral("commands"), commands);
    // Flushed first, because makeOwnerOnly works on the file by its path.
    store.sync();
    // The password is in the file now: nobody but its owner reads it.
    makeOwnerOnly(store.filePath());
}

QString MqttSettings::topicPrefix(const QString& systemName) const
{
    // The topics add their own slash, so "home/" is cut to "home"; a lone "/" becomes empty and
    // takes the fallback below.
    QString p = prefix;
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // Wildcards and the empty level would make every topic of the bridge invalid.
    if (p.isEmpty() || p.contains(QLatin1Char('#')) || p.contains(QLatin1Char('+')))
        return QStringLiteral("tolvex/") + topicId(systemName);
    return p;
}

QString topicId(const QString& name)
{
    // The letters that decomposition does not strip (ł has no combining mark).
    QString plain = name.toLower();
    // Done after toLower, so that Ł is caught too.
    plain.replace(QChar(0x0142), QLatin1Char('l'));
    plain = plain.normalized(QString::NormalizationForm_KD);
    QString id;
    // A separator is only remembered here and written before the next kept character: "Dom - Łódź
    // 2" gives "dom_lodz_2", with nothing leading or trailing.
    bool gap = false;
    for (const QChar c : plain) {
        // Marks are skipped without setting gap; otherwise "łódź" would become "lo_dz".
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (gap && !id.isEmpty()) id += QLatin1Char('_');
            gap = false;
            id += c;
        } else {
            gap = true;
        }
    }
    return id.isEmpty() ? QStringLiteral("system") : id;
}

} // namespace tolvex
