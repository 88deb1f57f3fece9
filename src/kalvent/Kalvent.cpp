#include "Kalvent.h"

#include <cstddef>
#include <cstdint>

// Plain C++ without Qt or the C++ library's containers on purpose: the library is carried
// beside the program as a file of its own, and a translator's edition must build from this file
// and its texts file alone.
//
// Two editions are built from this file: the Polish one from EventTexts.inc in code page 1250,
// and with KALVENT_CYRILLIC the Russian one from EventTexts.ru.inc in code page 1251, the code
// page the program reads when its own texts are Russian or Ukrainian.

namespace {

enum Variant : bool
{
    K = false, // the event itself
    R = true,  // its end or restore
};

struct Entry
{
    std::uint8_t group;
    Variant variant;
    std::uint16_t code;
    std::int16_t kind;
    const char* text;
};

constexpr Entry kEntries[] = {
#ifdef KALVENT_CYRILLIC
#include "EventTexts.ru.inc"
#else
#include "EventTexts.inc"
#endif
};

constexpr char kUnknownText[] = "????";
constexpr std::size_t kMaxTextLength = 255;

// The letters above ASCII that the texts may use, with their bytes in the edition's code page.
// The texts are written in UTF-8 so that the table stays readable; they are converted when a
// buffer is filled.
struct Letter
{
    char32_t codePoint;
    unsigned char byte;
};

#ifdef KALVENT_CYRILLIC
// А..я lie in one run from 0xC0; these are the others (Ё, ё, the Ukrainian letters and №).
constexpr char32_t kFirstRunLetter = U'А';
constexpr char32_t kLastRunLetter = U'я';
constexpr unsigned char kFirstRunByte = 0xC0;
constexpr Letter kLetters[] = {
    {U'Ё', 0xA8}, {U'ё', 0xB8}, {U'Є', 0xAA}, {U'є', 0xBA}, {U'І', 0xB2}, {U'і', 0xB3},
    {U'Ї', 0xAF}, {U'ї', 0xBF}, {U'Ґ', 0xA5}, {U'ґ', 0xB4}, {U'№', 0xB9},
};
#else
// No run: every letter is in the table.
constexpr char32_t kFirstRunLetter = 1;
constexpr char32_t kLastRunLetter = 0;
constexpr unsigned char kFirstRunByte = 0;
constexpr Letter kLetters[] = {
    {U'ą', 0xB9}, {U'ć', 0xE6}, {U'ę', 0xEA}, {U'ł', 0xB3}, {U'ń', 0xF1}, {U'ó', 0xF3},
    {U'ś', 0x9C}, {U'ź', 0x9F}, {U'ż', 0xBF}, {U'Ą', 0xA5}, {U'Ć', 0xC6}, {U'Ę', 0xCA},
    {U'Ł', 0xA3}, {U'Ń', 0xD1}, {U'Ó', 0xD3}, {U'Ś', 0x8C}, {U'Ź', 0x8F}, {U'Ż', 0xAF},
};
#endif

constexpr char32_t kBadCharacter = 0xFFFFFFFF;

// The code point that starts at text[i], advancing i past it. Anything that is not well-formed
// UTF-8 of at most three bytes (every character of code pages 1250 and 1251 fits in three) is
// kBadCharacter.
constexpr char32_t nextCodePoint(const char* text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int follow = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        follow = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2;
        cp = lead & 0x0F;
    } else {
        return kBadCharacter;
    }
    for (int n = 0; n < follow; ++n) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return kBadCharacter; // also stops at the terminating zero
        ++i;
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp;
}

// The edition's code page byte of a code point, or -1 when the tables above do not hold it.
constexpr int codePageByte(char32_t cp)
{
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    if (cp >= kFirstRunLetter && cp <= kLastRunLetter)
        return kFirstRunByte + static_cast<int>(cp - kFirstRunLetter);
    for (const Letter& letter : kLetters) {
        if (letter.codePoint == cp) return letter.byte;
    }
    return -1;
}

// How many bytes the text takes in the edition's code page, or -1 when a character cannot be
// converted.
constexpr int encodedLength(const char* text)
{
    int length = 0;
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (codePageByte(nextCodePoint(text, i)) < 0) return -1;
        ++length;
    }
    return length;
}

constexpr bool containsUnknownMark(const char* text)
{
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '?' && text[i + 1] == '?' && text[i + 2] == '?' && text[i + 3] == '?') return true;
    }
    return false;
}

constexpr bool validKind(std::int16_t kind)
{
    return (kind >= 0 && kind <= 13) || kind == 30 || kind == 32;
}

// The checks a translator's edition must pass, made while it is built instead of when the
// program shows a wrong or cut text.
constexpr bool allTextsFit()
{
    for (const Entry& e : kEntries) {
        const int length = encodedLength(e.text);
        if (length < 0 || length > static_cast<int>(kMaxTextLength) || containsUnknownMark(e.text))
            return false;
    }
    return true;
}

constexpr bool allKeysValid()
{
    for (const Entry& e : kEntries) {
        if (e.group == 1 || e.group > 7 || e.code > 1023 || !validKind(e.kind)) return false;
    }
    return true;
}

constexpr bool allKeysUnique()
{
    constexpr std::size_t count = sizeof kEntries / sizeof kEntries[0];
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            if (kEntries[a].group == kEntries[b].group && kEntries[a].variant == kEntries[b].variant &&
                kEntries[a].code == kEntries[b].code)
                return false;
        }
    }
    return true;
}

static_assert(allTextsFit(), "the texts file: a text is longer than 255 characters, contains \"????\" "
                             "or a character that the edition's code page does not hold");
static_assert(allKeysValid(), "the texts file: a group is not 0 or 2..7, a code is above 1023 or a "
                              "kind is not one of 0..13, 30, 32");
static_assert(allKeysUnique(), "the texts file: an event (group, K/R, code) is given twice");

#ifdef KALVENT_CYRILLIC
// A translated edition describes exactly the events of the Polish one, in its order and with its
// source kinds: a line lost or a kind changed in translation would show events as "????" or read
// their sources wrongly.
constexpr Entry kPolishEntries[] = {
#include "EventTexts.inc"
};

constexpr bool sameEventsAsPolish()
{
    constexpr std::size_t count = sizeof kEntries / sizeof kEntries[0];
    if (count != sizeof kPolishEntries / sizeof kPolishEntries[0]) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& a = kEntries[i];
        const Entry& b = kPolishEntries[i];
        if (a.group != b.group || a.variant != b.variant || a.code != b.code || a.kind != b.kind)
            return false;
    }
    return true;
}

static_assert(sameEventsAsPolish(), "EventTexts.ru.inc: the events (group, K/R, code, kind) are not those of "
                                    "EventTexts.inc in the same order");
#endif

const char* findText(std::uint8_t group, Variant variant, std::uint16_t code, std::int16_t* kind)
{
    for (const Entry& e : kEntries) {
        if (e.code == code && e.group == group && e.variant == variant) {
            if (kind != nullptr) *kind = e.kind;
            return e.text;
        }
    }
    return kUnknownText;
}

void fill(std::uint8_t group, Variant variant, std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    if (buffer == nullptr) return;
    const char* text = findText(group, variant, code, kind);
    std::size_t length = 0;
    std::size_t i = 0;
    while (text[i] != '\0' && length < kMaxTextLength) {
        const int byte = codePageByte(nextCodePoint(text, i));
        buffer[1 + length++] = static_cast<unsigned char>(byte < 0 ? '?' : byte);
    }
    buffer[0] = static_cast<unsigned char>(length);
}

} // namespace

KALVENT_EXPORT void ZdarzK000(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(0, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK010(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(2, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK011(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(3, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK100(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(4, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK101(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(5, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK110(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(6, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdarzK111(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(7, K, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe000(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(0, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe010(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(2, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe011(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(3, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe100(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(4, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe101(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(5, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe110(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(6, R, code, kind, buffer);
}

KALVENT_EXPORT void ZdaRe111(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    fill(7, R, code, kind, buffer);
}
