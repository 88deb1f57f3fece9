#pragma once

#include <QString>

#include <functional>

namespace tolvex {

// Export and import of a system's data file and map files through an archive folder, so that a
// system set up on one workstation can be carried to another.
//
// Only the system's own fixed file names are ever read or written: the data file and, for map
// numbers 1, 2, 3 ... 255, the five files of each number, stopping after 25 consecutive numbers
// without any file. A name found in an archive never becomes part of a path: an entry is used
// only when it equals one of those fixed names (regardless of case, as archives made on Windows
// may spell them otherwise), is a regular file and not a symbolic link.
namespace systemArchive {

inline constexpr int kHighestMapNumber = 255;
inline constexpr int kStopAfterEmptyNumbers = 25;

// Told the name of each file before it is copied; returning false cancels the copy, which then
// ends as a failure ("Anuluj" of the small "Zapisuje..." window).
using Progress = std::function<bool(const QString& fileName)>;

struct Result
{
    bool ok = false;
    bool cancelled = false;
    QString message;       // the report for the operator, success or failure
    QString archiveFolder; // export: the folder written
};

// The system name as the archive folder's name: every character outside printable ASCII and each
// of \ / * ? " < > | becomes "_". A name made only of dots (or none at all) would name the chosen
// folder itself or its parent, so its characters become "_" too.
QString archiveFolderName(const QString& systemName);
// The chosen folder + the archive folder's name.
QString archiveFolderPath(const QString& chosenFolder, const QString& systemName);

// Copies the data file and the map files of systemFolder into the archive folder under
// chosenFolder, creating it when missing ("Utworzenie katalogu \"…\" nie udało się." when that
// fails). Files of a map number that the system no longer has are removed from the archive, so
// an old export does not come back on import. On failure the files this export wrote are deleted
// again and the message is "Eksport danych nie udał się."; on success "Zapisano dane w katalogu: "
// + the archive folder.
Result exportSystem(const QString& systemFolder, const QString& chosenFolder, const QString& systemName,
                    const Progress& progress = {});

// Copies the archive's data file and map files into systemFolder (created when missing). Within
// the map numbers looked at, a file of the system that the archive does not hold is deleted, so
// each map is exactly what the archive holds (its one picture, of the archive's kind). Every
// file is first copied into a staging folder beside the system's files and checked (the data file
// must be one record that passes its check value); only a complete copy replaces the system's
// files, so a failed or cancelled import leaves the system as it was ("Import danych nie udał
// się."). An empty archive folder gives "Nie wybrano archiwum.". On success the message is
// "Zapisano dane systemu: " + systemName; the caller then loads the system's data file.
Result importSystem(const QString& archiveFolder, const QString& systemFolder, const QString& systemName,
                    const Progress& progress = {});

QString exportDoneText(const QString& archiveFolder);
QString exportFailedText();
QString noArchiveText();
QString importDoneText(const QString& systemName);
QString importFailedText();
QString createFolderFailedText(const QString& folder);
// "Eksportować mapy systemu alarmowego \"<name>\" ?"
QString exportQuestionText(const QString& systemName);

} // namespace systemArchive

} // namespace tolvex
