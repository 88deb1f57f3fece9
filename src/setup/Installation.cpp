/*
 * Carries out an installation from a payload folder into a target folder. readList() has to
 * succeed first: it indexes the payload's resources and parses the list that copyFiles() walks.
 * run() then chains the steps, copying each file through writeFile(), renaming the modules and
 * setting the switch on the installed program. The order matters, since the renaming works on
 * files the copying has just put in the target.
 */
#include "Installation.h"

#include "AtomicFile.h"
#include "LanguageSwitch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <utility>

namespace tolvex {

namespace {

// The programs and the event-text library must be runnable; everything else is data.
bool isExecutableObject(const QByteArray& bytes)
{
    // The literal is split because "E" is a hexadecimal digit and would otherwise be read as part
    // of the "\x7f" escape.
    return bytes.startsWith(QByteArrayLiteral("\x7f"
                                              "ELF"));
}

bool isInside(const QString& path, const QString& folder)
{
    // Canonical paths have their links resolved and are empty for a path that does not exist,
    // which counts as outside. The added "/" keeps "/opt/Tolvex2" from passing as a part of
    // "/opt/Tolvex".
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !root.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')));
}

} // namespace

Installation::Installation(QString payloadFolder, QString target)
    : payloadFolder_(std::move(payloadFolder)), target_(QDir::cleanPath(std::move(target)))
{
}

QString Installation::defaultTarget()
{
    if (::geteuid() == 0) return QStringLiteral("/opt/Korda/Tolvex");
    return QDir::homePath() + QStringLiteral("/.local/opt/Korda/Tolvex");
}

void Installation::setTarget(const QString& folder)
{
    target_ = QDir::cleanPath(folder);
}

QString Installation::programFile() const
{
    return QDir(target_).filePath(kProgramFile);
}

bool Installation::readList()
{
    resources_.clear();
    // The index has to be filled before the list itself can be found, because resourcePath() looks
    // it up there: "file.lst" becomes "file_lst". A name not in the index gives an empty path, and
    // opening that fails.
    const QDir payload(payloadFolder_);
    for (const QString& name : payload.entryList(QDir::Files))
        resources_.insert(name.toLower(), payload.filePath(name));
    QFile file(resourcePath(PayloadList::kListFile));
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("The installer carries no list of files.");
        return false;
    }
    list_ = PayloadList::parse(file.readAll());
    error_ = list_.error;
    return list_.ok();
}

QString Installation::resourcePath(const QString& line) const
{
    return resources_.value(PayloadList::resourceName(line).toLower());
}

bool Installation::createTarget() const
{
    return QDir().mkpath(target_) && targetExists();
}

bool Installation::targetExists() const
{
    return QFileInfo(target_).isDir();
}

bool Installation::writeFile(const QString& line)
{
    QFile resource(resourcePath(line));
    if (!resource.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = resource.readAll();

    const QString path = QDir(target_).filePath(line);
    // The folder is created before it is checked, since isInside() can only resolve a folder that
    // exists. For "help/index.html" that is the "help" folder in the target.
    const QString folder = QFileInfo(path).absolutePath();
    // A subfolder, or a link in its place, must not lead the files out of the target folder.
    if (!QDir().mkpath(folder) || !isInside(folder, target_)) return false;
    // A link in a file's place is replaced, not written through.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) return false;
    if (!writeFileAtomically(path, bytes)) return false;
    // Data files end up as 0644 and ELF files as 0755, decided by the content and not by the name.
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (isExecutableObject(bytes)) permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return QFile::setPermissions(path, permissions);
}

bool Installation::copyFiles(const std::function<void(int)>& progress)
{
    // A list never read has no error either, so the check for an empty list is what makes copying
    // fail in that case.
    bool copied = list_.ok() && !list_.files.isEmpty();
    int written = 0;
    for (const QString& line : list_.files) {
        if (!copied || !writeFile(line)) {
            copied = false;
            break;
        }
        ++written;
        if (progress) progress(written);
    }
    // The copy of the list is only carried along; it never stays, whatever happened.
    QFile::remove(QDir(target_).filePath(PayloadList::kListFile));
    return copied;
}

bool Installation::renameModules() const
{
    const QDir target(target_);
    // QFile::rename() does not overwrite, so modules of an earlier installation must go first. A
    // file that is not there is no failure, so the results are ignored.
    for (const QString& old : {kStaleHelpFile, kLanguageModuleName, kTextsModuleName})
        QFile::remove(target.filePath(old));
    // Both renames are tried before the results are combined; a failure of the first does not keep
    // the second from running.
    const bool language =
        QFile::rename(target.filePath(kLanguageModule), target.filePath(kLanguageModuleName));
    const bool texts = QFile::rename(target.filePath(kTextsModule), target.filePath(kTextsModuleName));
    return language && texts;
}

bool Installation::writeSwitch() const
{
    return LanguageSwitch::write(programFile());
}

Installation::Result Installation::run(const std::function<void(int)>& progress)
{
    if (!copyFiles(progress)) return CopyFailed;
    Result result = Success;
    if (!renameModules()) result = ModuleNotRenamed;
    // The switch is written even when a module could not be renamed. If both steps fail,
    // SwitchNotWritten is the result reported.
    if (!writeSwitch()) result = SwitchNotWritten;
    return result;
}

QString Installation::failureText(Result result)
{
    switch (result) {
    case ModuleNotRenamed:
        return QStringLiteral("Errors encountered during installing Russian language version.");
    case CopyFailed:
        return QStringLiteral("Errors encountered during copying.");
    case SwitchNotWritten:
        return QStringLiteral("Errors encountered during creating registry keys.");
    case Success:
        break;
    }
    return {};
}

} // namespace tolvex
