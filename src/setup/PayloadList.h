#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvex {

// The installer's list of what it carries, the resource "file_lst": lines separated by CR LF,
// every line but the last the path of one file relative to the target folder (a subfolder part
// separated by "/"), the last line the version text of the welcome page.
struct PayloadList
{
    // The resource that holds the list; it is also the resource of the list's own line
    // "file.lst", which is written with the other files and removed after copying.
    static inline const QString kListResource = QStringLiteral("file_lst");
    static inline const QString kListFile = QStringLiteral("file.lst");

    QStringList files;
    QString version;
    // Empty when the list could be used.
    QString error;

    bool ok() const { return error.isEmpty(); }

    // A list with an empty line, no version, or a line that could lead out of the target folder
    // is refused whole: nothing of it is installed.
    static PayloadList parse(const QByteArray& text);

    // The resource a file line is stored under: every blank, "-", "." and path separator ("/",
    // and "\" of the lists written elsewhere) replaced by "_". Resource names compare without
    // regard to case.
    static QString resourceName(const QString& line);

    // A line stays inside the target folder: relative, and no part of it is "..".
    static bool staysInside(const QString& line);
};

} // namespace tolvex
