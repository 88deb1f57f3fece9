/*
 * Splits the installer's list into file paths and a version, and checks each path before any is
 * handed out. The files are stored last, so a refused list has none.
 */
#include "PayloadList.h"

#include <QRegularExpression>

namespace tolvex {

PayloadList PayloadList::parse(const QByteArray& text)
{
    PayloadList list;
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    // The list's writer may end the last line too.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    // Splitting an empty text still gives one empty line, hence the test for two:
    // "tolvex\r\n1.0\r\n" leaves "tolvex" as the file and "1.0" as the version.
    if (lines.size() < 2) {
        list.error = QStringLiteral("The list of files is empty.");
        return list;
    }
    list.version = lines.takeLast();
    for (const QString& line : lines) {
        if (line.isEmpty() || !staysInside(line)) {
            list.error =
                QStringLiteral("The list of files names a file outside the target folder: \"%1\".").arg(line);
            return list;
        }
    }
    list.files = lines;
    return list;
}

QString PayloadList::resourceName(const QString& line)
{
    QString name = line;
    // "help/index-1.html" becomes "help_index_1_html".
    for (QChar& ch : name) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('-') || ch == QLatin1Char('.') ||
            ch == QLatin1Char('/') || ch == QLatin1Char('\\'))
            ch = QLatin1Char('_');
    }
    return name;
}

bool PayloadList::staysInside(const QString& line)
{
    if (line.startsWith(QLatin1Char('/')) || line.startsWith(QLatin1Char('\\')) ||
        line.contains(QLatin1Char('\0')))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole parts are compared, so "a..b" passes while "help/../x" is refused.
    const QStringList parts = line.split(separators);
    return !parts.contains(QStringLiteral(".."));
}

} // namespace tolvex
