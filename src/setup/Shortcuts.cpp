/*
 * Finds the desktop and menu folders and writes a desktop entry that starts the program. The
 * folders come from the environment first, then from the user's configuration or a fixed default
 * under the home folder. create() takes the folder from its caller, builds the text with
 * desktopEntry(), and marks the written file executable.
 */
#include "Shortcuts.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tolvex {

namespace {

QString absoluteFromEnvironment(const char* name)
{
    // A relative path is treated as if the variable were not set, so the caller goes on to its
    // next choice.
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// XDG_DESKTOP_DIR="$HOME/Bureau" in ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs.
QString desktopFromUserDirs()
{
    QString config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    static const QRegularExpression entry(QStringLiteral("^\\s*XDG_DESKTOP_DIR\\s*=\\s*\"([^\"]*)\""));
    // The first matching line decides. Commented lines do not match, because only blanks may stand
    // before the name.
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(file.readLine()));
        if (!match.hasMatch()) continue;
        QString path = match.captured(1);
        // "$HOME" is five characters long, so "$HOME/Bureau" keeps "/Bureau" after the home
        // folder. Another relative path gives no folder at all.
        if (path.startsWith(QStringLiteral("$HOME")))
            path = QDir::homePath() + path.mid(5);
        else if (!path.startsWith(QLatin1Char('/')))
            return {};
        // The rules give $HOME itself for a desktop the user turned off.
        return QDir::cleanPath(path) == QDir::homePath() ? QString() : QDir::cleanPath(path);
    }
    return {};
}

// A string value of a desktop entry: the escapes the format reads.
QString escapedValue(const QString& text)
{
    QString escaped;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (ch == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += ch;
    }
    return escaped;
}

// The program as the one quoted argument of Exec: blanks and the reserved characters of a path
// survive, and a "%" is not taken for a field code.
QString execArgument(const QString& path)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar ch : path) {
        // Two layers of escaping are needed, because a reader undoes the string escapes before the
        // quoting of Exec. A "$" becomes "\$" here and "\\$" after escapedValue(); a backslash
        // ends up as four.
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // "100%" is written as "100%%", which the launcher turns back into a single "%".
        if (ch == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += ch;
    }
    quoted += QLatin1Char('"');
    return escapedValue(quoted);
}

} // namespace

QString Shortcuts::desktopFolder()
{
    QString folder = absoluteFromEnvironment("XDG_DESKTOP_DIR");
    // An empty answer from user-dirs.dirs, also given when the desktop is set to the home folder
    // itself, leads on to "Desktop" under the home folder.
    if (folder.isEmpty()) folder = desktopFromUserDirs();
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/Desktop");
    return folder;
}

QString Shortcuts::menuFolder()
{
    QString data = absoluteFromEnvironment("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/applications/") + kMenuGroup;
}

QString Shortcuts::desktopEntry(const QString& programFile)
{
    const QFileInfo program(programFile);
    const QString folder = program.absolutePath();
    // The four values are filled in by one arg() call. With chained calls, a folder named "a%2b"
    // would have its "%2" replaced by the next value.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=Tolvex\n"
                          "Comment=Administration and supervision of Altrina alarm control panels\n"
                          "Exec=%1\n"
                          "Path=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Utility;X-%4;\n")
        .arg(execArgument(program.absoluteFilePath()), escapedValue(folder),
             escapedValue(QDir(folder).filePath(kIconFile)), kMenuGroup);
}

bool Shortcuts::create(const QString& folder, const QString& programFile)
{
    const QString path = QDir(folder).filePath(kFileName);
    // The permissions are set after writing, since the file must exist by then. If that step fails
    // the result is false, but the entry stays in the folder.
    if (!writeFileAtomically(path, desktopEntry(programFile).toUtf8())) return false;
    // Desktops start only entries that are marked executable from the desktop folder.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
}

} // namespace tolvex
