#pragma once

#include "ConnectionSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tolvex {

class SettingsStore;

// The alarm systems beside the program and the ways to reach them, as the systems dialog lists
// them. A system is a direct subfolder of the program folder whose "Std.dat" reads whole and
// passes its check; its display name is the system name of its panel image.
class SystemsCatalog
{
public:
    static inline const QString kNewSystemEntry =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Nowy system"));
    static inline const QString kUnnamedSystem = QStringLiteral(" - - - - ");
    static inline const QString kOfflineEntry =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Bez połączenia"));
    static inline const QString kTcpIpEntry =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Połączenie TCP/IP"));
    static inline const QString kModemEntry =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Modem"));
    static inline const QString kNewSystemPrefix = QStringLiteral("Cstm_");
    static inline const QString kLastResortFolder = QStringLiteral("tmp");
    static constexpr int kMaxNewSystemNumber = 65000;
    // Under the program key: byte 0 the systems list index, byte 1 the connection list index.
    static inline const QString kLastChoiceValue = QStringLiteral("pol");

    static inline const QString kNoNameText =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Brak nazwy."));
    static inline const QString kCreateFailedText =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsCatalog", "Nie udało się utworzyć pliku."));

    struct Entry
    {
        QString displayName;
        QString folder; // the folder's name, not its path

        bool operator==(const Entry&) const = default;
    };

    enum class ConnectionKind
    {
        Serial,
        Offline,
        TcpIp,
        Modem,
    };

    struct LastChoice
    {
        int system = 0;
        int connection = 0;
    };

    struct CreateResult
    {
        bool ok = false;
        QString folder;
        QString error; // "Brak nazwy." or "Nie udało się utworzyć pliku."
    };

    explicit SystemsCatalog(QString programFolder);

    const QString& programFolder() const { return programFolder_; }

    // Lists the systems again: in the order the file system gives the subfolders, then
    // "Nowy system" with the next free "Cstm_" folder.
    void rebuild();
    const QList<Entry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // The index of the last entry, "Nowy system".
    int newSystemIndex() const { return count() - 1; }
    bool isNewSystem(int index) const { return index >= 0 && index == newSystemIndex(); }
    // The first entry with this display name regardless of case, or with this folder; -1 when none.
    int indexOfName(const QString& name) const;
    int indexOfFolder(const QString& folder) const;
    // The path of a listed folder; empty for an index outside the list.
    QString folderPath(int index) const;

    // "Cstm_" + the smallest n >= 1 in upper-case hexadecimal with an even number of digits for
    // which taken() is false, trying up to 65000; "tmp" when all are taken.
    static QString newSystemFolder(const std::function<bool(const QString&)>& taken);

    // The serial ports (sorted, without duplicates), then "Bez połączenia",
    // "Połączenie TCP/IP", "Modem".
    static QStringList connectionList(QStringList ports);
    static ConnectionKind connectionKind(const QString& entry);

    static LastChoice readLastChoice(const SettingsStore& store);
    static void writeLastChoice(SettingsStore& store, LastChoice choice);
    // The index to select for a stored one: itself when inside the list, else the first entry
    // (-1 for an empty list).
    static int restoredIndex(int stored, int count);

    // Creates a system named `name` with the given connection settings in the next free folder:
    // panel type Altrina 128, the name as the system name, an otherwise all-zero panel image.
    // An empty name is refused; a folder that already holds a data file is never overwritten.
    CreateResult createSystem(const QString& name, const ConnectionSettings& settings) const;

    // Deletes every file of the listed system's folder and then the folder; whether it is gone.
    // "Nowy system" and indexes outside the list are not deleted.
    bool deleteSystem(int index) const;
    static QString deleteQuestion(const QString& displayName);

    // The display name of the system whose data file is at path; empty when it is not a system.
    static std::optional<QString> systemName(const QString& dataFilePath);

private:
    QString programFolder_;
    QList<Entry> entries_;
};

} // namespace tolvex
