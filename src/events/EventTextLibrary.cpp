#include "EventTextLibrary.h"

#include "Cp1250.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <span>

namespace tolvex {
namespace {

constexpr std::array<const char*, EventTextLibrary::kExportCount> kExportNames = {
    "ZdarzK000", "ZdarzK010", "ZdarzK011", "ZdarzK100", "ZdarzK101", "ZdarzK110", "ZdarzK111",
    "ZdaRe000",  "ZdaRe010",  "ZdaRe011",  "ZdaRe100",  "ZdaRe101",  "ZdaRe110",  "ZdaRe111",
};

// How a candidate looks in the messages: the system's search by name is shown as the file name it
// looks for.
QString shownName(const QString& candidate)
{
    return candidate == QLatin1String("kalvent") ? QStringLiteral("libkalvent.so (ścieżka systemowa)")
                                                 : QDir::toNativeSeparators(candidate);
}

const QString& unknownText()
{
    static const QString text = QStringLiteral("????");
    return text;
}

} // namespace

const std::array<const char*, EventTextLibrary::kExportCount>& EventTextLibrary::exportNames()
{
    return kExportNames;
}

int EventTextLibrary::exportIndex(int eventClass, bool restore)
{
    if (eventClass < 0 || eventClass > 7) return -1;
    // There is no "001" pair: class 1 (partition alarms) is described by the "000" exports.
    const int digits = eventClass <= 1 ? 0 : eventClass - 1;
    return digits + (restore ? 7 : 0);
}

QStringList EventTextLibrary::searchPath(const QString& explicitPath)
{
    QStringList candidates;
    if (!explicitPath.isEmpty()) candidates << explicitPath;
    if (QCoreApplication::instance() != nullptr)
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkalvent.so"));
    candidates << QStringLiteral("kalvent");
    return candidates;
}

EventTextLibrary::CodePage EventTextLibrary::programCodePage()
{
    return cyrillicLanguage() ? CodePage::Cp1251 : CodePage::Cp1250;
}

EventTextLibrary EventTextLibrary::load(const QString& explicitPath, CodePage codePage)
{
    return loadFirst(searchPath(explicitPath), codePage);
}

EventTextLibrary EventTextLibrary::loadFirst(const QStringList& candidates, CodePage codePage)
{
    EventTextLibrary result;
    result.codePage_ = codePage;
    QString unloadable; // the first file that exists but would not load, with the system's reason
    for (const QString& candidate : candidates) {
        QLibrary library(candidate);
        if (!library.load()) {
            if (unloadable.isEmpty() && candidate.contains(u'/') && QFileInfo::exists(candidate)) {
                unloadable = QStringLiteral("Biblioteki tekstów zdarzeń %1 nie można załadować (%2), więc "
                                            "zdarzenia są opisane tylko klasą i kodem.")
                                 .arg(shownName(candidate), library.errorString());
            }
            continue;
        }
        // The first file that loads is the library the installation meant, so a file that lacks a
        // function is reported rather than passed over for another one further down the search.
        Exports exports{};
        for (std::size_t i = 0; i < kExportCount; ++i) {
            exports[i] = reinterpret_cast<TextFunction>(library.resolve(kExportNames[i]));
            if (exports[i] == nullptr) {
                result.loadError_ =
                    QStringLiteral("Biblioteka tekstów zdarzeń %1 nie zawiera funkcji %2, więc "
                                   "zdarzenia są opisane tylko klasą i kodem.")
                        .arg(QDir::toNativeSeparators(library.fileName()), QLatin1String(kExportNames[i]));
                library.unload();
                return result;
            }
        }
        return fromExports(exports, library.fileName(), codePage);
    }
    if (!unloadable.isEmpty()) {
        result.loadError_ = unloadable;
    } else {
        QStringList shown;
        for (const QString& candidate : candidates)
            shown << shownName(candidate);
        result.loadError_ =
            QStringLiteral("Nie znaleziono biblioteki tekstów zdarzeń libkalvent.so (szukano: %1), "
                           "więc zdarzenia są opisane tylko klasą i kodem.")
                .arg(shown.join(QStringLiteral(", ")));
    }
    return result;
}

EventTextLibrary EventTextLibrary::fromExports(const Exports& exports, const QString& fileName,
                                               CodePage codePage)
{
    EventTextLibrary result;
    result.fileName_ = fileName;
    result.codePage_ = codePage;
    const auto missing = std::find(exports.begin(), exports.end(), nullptr);
    if (missing != exports.end()) {
        result.loadError_ =
            QStringLiteral("Biblioteka tekstów zdarzeń nie zawiera funkcji %1, więc zdarzenia są "
                           "opisane tylko klasą i kodem.")
                .arg(QLatin1String(kExportNames[static_cast<std::size_t>(missing - exports.begin())]));
        return result;
    }
    result.exports_ = exports;
    result.loaded_ = true;
    result.loadError_.clear();
    return result;
}

EventText EventTextLibrary::describe(int eventClass, bool restore, std::uint16_t code) const
{
    const int index = exportIndex(eventClass, restore);
    if (!loaded_ || index < 0) return {unknownText(), 0};
    // The library writes only what it knows: a kind it leaves alone stays 0 and a text it does not
    // write stays empty.
    TextBuffer buffer{};
    std::int16_t kind = 0;
    exports_[static_cast<std::size_t>(index)](code, &kind, buffer.data());
    return readText(buffer, kind, codePage_);
}

EventText EventTextLibrary::readText(const TextBuffer& buffer, std::int16_t kind, CodePage codePage)
{
    // The length byte cannot exceed 255, so the text always ends inside the buffer.
    const std::size_t length = std::min<std::size_t>(buffer[0], kBufferSize - 1);
    const auto bytes = std::span(buffer).subspan(1, length);
    return {codePage == CodePage::Cp1251 ? cp1251::decode(bytes) : cp1250::decode(bytes),
            knownKind(kind) ? kind : 0};
}

bool EventTextLibrary::knownKind(int kind)
{
    return (kind >= 0 && kind <= 13) || kind == 30 || kind == 32;
}

} // namespace tolvex
