/*
 * Turns the bytes of a fetched update text into its news, version and download address, and builds
 * the addresses involved. A fetched body goes through updateTextLines() and then
 * parseUpdateText(), which does not check what it finds: the version goes to isNewerVersion() and
 * the address to downloadUrl() before use. The functions share no state.
 */
#include "UpdateText.h"

#include "Cp1250.h"

#include <QStringDecoder>

#include <utility>

namespace tolvex {

namespace {

const QString kInfoSection = QStringLiteral("INFO");
const QString kUrlSection = QStringLiteral("URL");
const QString kVersionKey = QStringLiteral("ver");
const QString kUrlKey = QStringLiteral("url");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool webAddress(const QUrl& url)
{
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

UpdateText parseUpdateText(const QStringList& lines)
{
    UpdateText text;
    QString section;
    bool versionSeen = false;
    bool urlSeen = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // A missing closing bracket takes the rest of the line, so "[URL" still opens URL; "[
            // URL ]" takes the five characters between the brackets and trims them.
            section = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Position 0 means an empty key, so "=x" is dropped like a line without "=".
        if (eq <= 0 || section.isEmpty()) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.isEmpty()) continue;
        if (sameName(section, kInfoSection)) {
            // The key is not looked at here, so repeated keys each add a line; an empty value adds
            // a lone blank.
            if (text.info.size() < UpdateText::kMaxInfoLines)
                text.info << QLatin1Char(' ') + value.mid(1, UpdateText::kMaxInfoChars);
        } else if (sameName(section, kUrlSection)) {
            // Keys occur once; should one repeat, the first counts, as the desktop reads it.
            if (sameName(key, kVersionKey) && !std::exchange(versionSeen, true)) text.version = value;
            if (sameName(key, kUrlKey) && !std::exchange(urlSeen, true)) text.url = value;
        }
    }
    return text;
}

QStringList updateTextLines(const QByteArray& body)
{
    // Stateless makes a character cut off at the end of the body an error too, which leads to the
    // code page 1250 reading below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) text = cp1250::decode(body);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // The pairs go first; replacing lone CRs first would make two line ends of each CR LF and add
    // empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Just one line end is taken off: "a" followed by two of them still gives "a" and an empty
    // line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

bool isNewerVersion(const QString& ownVersion, const QString& serverVersion)
{
    // QByteArray compares its bytes as unsigned values, and a beginning as the lesser.
    return cp1250::encode(ownVersion) < cp1250::encode(serverVersion);
}

QString updateFileName(const QString& languageCode)
{
    if (languageCode == QLatin1String("PL")) return QStringLiteral("Tolvex.txt");
    if (languageCode == QLatin1String("DEU")) return QStringLiteral("Tolvexde.txt");
    return QStringLiteral("Tolvexen.txt");
}

std::optional<QUrl> updateFileUrl(const QString& serverAddress, const QString& fileName)
{
    QString address = serverAddress.trimmed();
    if (address.isEmpty()) return std::nullopt;
    if (!address.contains(QStringLiteral("://"))) address.prepend(QStringLiteral("http://"));
    QUrl url(address, QUrl::StrictMode);
    if (!webAddress(url) || url.hasQuery() || url.hasFragment()) return std::nullopt;
    QString path = url.path();
    // Trailing slashes go so that the joined path has single ones: "/x//" becomes "/x", then
    // "/x/Uaktualniacze/" and the file name.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/Uaktualniacze/") + fileName);
    return url;
}

std::optional<QUrl> downloadUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!webAddress(url)) return std::nullopt;
    return url;
}

} // namespace tolvex
