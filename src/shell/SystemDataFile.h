#pragma once

#include "PanelImage.h"
#include "SystemRecord.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tolvex {

class SystemModel;

// The system data file "Std.dat" in a system's folder: the whole system (panel image with the
// workstation fields, the list of maps) as one checked record, read and written whole.
//
// The core shows no message boxes: every routine hands back the system's own error text, and
// the caller shows it when it was asked to show errors.
class SystemDataFile
{
public:
    static inline const QString kFileName = QStringLiteral("Std.dat");

    // Address of the panel type in the panel image.
    static constexpr std::size_t kPanelTypeAddress = 0xC800;

    enum class ReadFailure
    {
        None,
        Unreadable, // missing, unreadable, or not exactly one record long
        BadCheck,   // one record long, but its check value does not match
    };

    struct ReadResult
    {
        std::optional<SystemRecord> record; // present only for a checked record
        ReadFailure failure = ReadFailure::None;
        QString error; // "Nie udało się otworzyć pliku." ... for an unreadable file
    };

    struct WriteResult
    {
        bool ok = false;
        QString error; // "Nie udało się zapisać danych." on failure
    };

    struct LoadResult
    {
        bool ok = false;
        QString error;
        // True when the file could not be read at all: the names of partitions, zones and
        // modules must then be read from the panel again. A record that fails its check leaves
        // that mark as it was, so this stays false.
        bool namesMustBeRead = false;
        // The maps to open as windows, in table order: only entries with a number and a name.
        std::vector<MapEntry> maps;
    };

    static ReadResult readRecord(const QString& path);
    // Writes the record with a freshly computed check value, creating the folder when missing.
    static WriteResult writeRecord(const QString& path, const SystemRecord& record);

    // The panel image of another system's checked data file, without opening that system.
    // False, with image untouched, when the file cannot be read or fails its check.
    static bool readPanelImage(const QString& path, PanelImage& image);

    // Reads fileName from systemFolder into the model: the panel image is copied and the panel
    // type stored at 0xC800 selected. A refused file leaves the model untouched.
    static LoadResult loadSystem(const QString& systemFolder, const QString& fileName, SystemModel& model);

    // Writes the model's panel image and the maps (entry i = maps[i]; at most 128) into fileName
    // in systemFolder, creating the folder when missing. Only meant while a system is open; the
    // caller checks that.
    static WriteResult storeSystem(const QString& systemFolder, const QString& fileName,
                                   const SystemModel& model, std::span<const MapEntry> maps);

    // A folder holds a system when its "Std.dat" is one record that passes its check.
    static bool isSystemFolder(const QString& folder);

    static QString unreadableFileText();
    static QString loadFailedText(const QString& fileName);
    static QString writeFailedText();
};

} // namespace tolvex
