#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvex {

// What the event-text library says about one event code: its description and the source kind by
// which the program reads the event's source bytes (0..13, 30 or 32; anything else is 0).
struct EventText
{
    QString text;
    int kind = 0;
};

// The event-text library Kalvent ("libkalvent.so"), bound once when the program starts. The
// descriptions of events come from it, not from the program, so that a translated or newer
// library changes them without a new program. Without the library (or with one that lacks one of
// its fourteen functions) the program still runs: every description is "????", which the
// formatting shows as the event's class and code.
//
// A value: it holds only the fourteen function addresses, never unloads the library, and can be
// copied and shared freely.
class EventTextLibrary
{
public:
    // Every export has this shape: the 10-bit code, the source kind (set to 0 before the call),
    // and a 256-byte length-prefixed text (set to empty before the call).
    using TextFunction = void (*)(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
    static constexpr std::size_t kExportCount = 14;
    using Exports = std::array<TextFunction, kExportCount>;
    static constexpr std::size_t kBufferSize = 256;
    using TextBuffer = std::array<std::uint8_t, kBufferSize>;

    // The export names in the order of Exports: ZdarzK000, ZdarzK010 .. ZdarzK111, then ZdaRe000
    // .. ZdaRe111.
    static const std::array<const char*, kExportCount>& exportNames();
    // Which export describes an event: classes 2..7 have their own, classes 0 and 1 share the
    // "000" pair; the "ZdaRe" half when the event ends a state. -1 for a class outside 0..7.
    static int exportIndex(int eventClass, bool restore);

    // The code page of the texts in the buffer: 1250 in the Polish edition, 1251 in the Russian
    // (or Ukrainian) one. The library cannot say which edition it is, so the program reads the
    // code page of its own language: 1251 when its language resource reads "RU" or "UA".
    enum class CodePage
    {
        Cp1250,
        Cp1251,
    };
    static CodePage programCodePage();

    // Not loaded: every description is "????".
    EventTextLibrary() = default;

    // The program's search: explicitPath when given, then "libkalvent.so" in the program's folder
    // (when a QCoreApplication exists), then the system's library search for "kalvent".
    static QStringList searchPath(const QString& explicitPath = {});
    static EventTextLibrary load(const QString& explicitPath = {}, CodePage codePage = programCodePage());
    // Tries the candidates in order; the first file that loads is the library, complete or not.
    static EventTextLibrary loadFirst(const QStringList& candidates, CodePage codePage = programCodePage());
    // A library made of functions already in the process (tests, a built-in edition); loaded only
    // when none is missing.
    static EventTextLibrary fromExports(const Exports& exports, const QString& fileName = {},
                                        CodePage codePage = programCodePage());

    bool loaded() const { return loaded_; }
    CodePage codePage() const { return codePage_; }
    // The file that was loaded, for the diagnostics.
    const QString& fileName() const { return fileName_; }
    // Empty when loaded; otherwise one Polish sentence saying why not, for the caller to log once.
    const QString& loadError() const { return loadError_; }

    // The library's description of an event. Exactly one call into the library; "????" when not
    // loaded or for a class outside 0..7.
    EventText describe(int eventClass, bool restore, std::uint16_t code) const;

    // Reads what an export left in the buffer: at most the length byte's count of characters,
    // which always lie inside the 256 bytes, and only a source kind the program knows.
    static EventText readText(const TextBuffer& buffer, std::int16_t kind,
                              CodePage codePage = CodePage::Cp1250);
    static bool knownKind(int kind);

private:
    Exports exports_{};
    bool loaded_ = false;
    CodePage codePage_ = CodePage::Cp1250;
    QString fileName_;
    QString loadError_ = QStringLiteral("Biblioteka tekstów zdarzeń nie została załadowana.");
};

} // namespace tolvex
