#pragma once

#include "PayloadList.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tolvex {

// One installation without windows: the payload carried by the installer (a folder of named
// resources, ":/payload" in the program, any folder in tests), the target folder, and the steps
// that copy the files, put the language modules in place and set the language switch.
//
// On this platform the list names the Linux files: the programs "tolvex" and "morvelsrv", the
// help pages under "help/", the Russian modules "Tolvex.ru" and "Kalvent.ru", which take the
// names the program loads, "Tolvex.qm" and "libkalvent.so".
class Installation
{
public:
    // The result of an installation; a later failure overrides an earlier one.
    enum Result : std::int16_t
    {
        Success = 1,
        CopyFailed = -333,
        ModuleNotRenamed = -444,
        SwitchNotWritten = -222,
    };

    static inline const QString kPayloadFolder = QStringLiteral(":/payload");
    static inline const QString kProgramFile = QStringLiteral("tolvex");
    // Left by older editions of the help; removed before the modules take their names.
    static inline const QString kStaleHelpFile = QStringLiteral("211.XXX");
    // The modules as carried, and the names the program loads them by.
    static inline const QString kLanguageModule = QStringLiteral("Tolvex.ru");
    static inline const QString kLanguageModuleName = QStringLiteral("Tolvex.qm");
    static inline const QString kTextsModule = QStringLiteral("Kalvent.ru");
    static inline const QString kTextsModuleName = QStringLiteral("libkalvent.so");

    static inline const QString kCopyingLine = QStringLiteral("Copy files to target folder...");
    static inline const QString kSuccessLine = QStringLiteral("Morvel installed successfully.");
    static inline const QString kFailedLine = QStringLiteral("Setup failed.");

    Installation(QString payloadFolder, QString target);

    // ~/.local/opt/Korda/Tolvex for a user, /opt/Korda/Tolvex for root.
    static QString defaultTarget();

    // Reads the list from the payload. False, with error(), when it is missing or refused.
    bool readList();
    const PayloadList& list() const { return list_; }
    QString error() const { return error_; }

    QString target() const { return target_; }
    void setTarget(const QString& folder);
    QString programFile() const;

    // The target folder with every missing parent; true when it exists afterwards.
    bool createTarget() const;
    bool targetExists() const;

    // Writes every listed file in order, replacing existing ones, and removes the copy of the
    // list. `progress` is told the number of files written so far. Stops at the first failure.
    bool copyFiles(const std::function<void(int)>& progress = {});
    // Removes the old modules and gives the new ones the names the program loads.
    bool renameModules() const;
    // Sets the language switch of the installed program.
    bool writeSwitch() const;

    // Copying, renaming and the switch, and the result code. A copy that failed ends the
    // installation there: the modules and the switch would belong to a program not installed.
    Result run(const std::function<void(int)>& progress = {});

    // The line the text area shows under the copying line when an installation failed.
    static QString failureText(Result result);

private:
    QString resourcePath(const QString& line) const;
    bool writeFile(const QString& line);

    QString payloadFolder_;
    QString target_;
    PayloadList list_;
    // Resource names in lower case -> the resource's path.
    QHash<QString, QString> resources_;
    QString error_;
};

} // namespace tolvex
