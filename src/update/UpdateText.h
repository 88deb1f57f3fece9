#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tolvex {

// The small INI text the maker's web server publishes about the newest program:
//   [INFO]  lines of news, in file order (each value's first character is a marker, not shown)
//   [URL]   ver = the newest version's text ("1.04.200"), url = where "Pobierz" leads
// Read as the desktop reads INI files: sections in square brackets, key=value lines, keys and
// section names compared without regard to case, values trimmed of surrounding blanks; lines
// before the first section, comments (";") and lines without "=" carry nothing.
struct UpdateText
{
    // At most this many news lines are shown; the rest of the section is dropped.
    static constexpr int kMaxInfoLines = 255;
    // A news line shows at most this many characters of its value.
    static constexpr int kMaxInfoChars = 255;

    // The news lines as the window shows them: a blank, then the value without its first
    // character ("1=-Nowa funkcja" shows " Nowa funkcja").
    QStringList info;
    // "ver" and "url" of section "URL" (the first of each); empty when missing.
    QString version;
    QString url;
};

UpdateText parseUpdateText(const QStringList& lines);

// The lines of a fetched answer: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), otherwise code page 1250, the program's own text encoding. Lines end with CR LF, LF
// or CR; a last line break does not start another line.
QStringList updateTextLines(const QByteArray& body);

// Whether the server offers a newer program: the own version text is less than the server's in
// a plain comparison of the two texts, byte by byte as unsigned values, a text that is the
// beginning of the other being the lesser. So 1.04.136 < 1.04.200, but not 1.04.1 (a beginning
// of 1.04.136) and not an empty server version.
bool isNewerVersion(const QString& ownVersion, const QString& serverVersion);

// The file the server keeps for the language of the program's texts: "Tolvex.txt" for "PL",
// "Tolvexde.txt" for "DEU", "Tolvexen.txt" for any other.
QString updateFileName(const QString& languageCode);

// The address of the update file: the server address (a setting; "http://" is assumed when it
// names no scheme), the path "/Uaktualniacze/" and the file name. Nothing for an address that
// is not an http or https address with a host.
std::optional<QUrl> updateFileUrl(const QString& serverAddress, const QString& fileName);

// A download address the program may hand to the desktop's browser: an http or https address
// with a host; nothing for anything else (a file, a program, a malformed text).
std::optional<QUrl> downloadUrl(const QString& address);

} // namespace tolvex
