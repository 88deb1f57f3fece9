/*
 * Looks a numeric result up in one table of Polish sentences and returns the match either as
 * written or translated. resultText and resultMessage differ only in the flag they hand to textOf,
 * so they share both the table and the fallback for a code it does not list. serviceBlockedText
 * does not use the table and goes straight to the translator.
 */
#include "ResultCodes.h"

#include "ByteText.h"

#include <QCoreApplication>

namespace tolvex {

namespace {

struct ResultEntry
{
    int result;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks a string for extraction. The lookup happens later in textOf, whose
// context must match the one named here, or the Polish source text comes back untranslated.
constexpr ResultEntry kResultTexts[] = {
    {0, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Operacja wykonana.")},
    {1, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Złe hasło dostępu do centrali.")},
    {2, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Brak uprawnienia do wykonania tej operacji.")},
    {3, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Wybrany użytkownik nie istnieje.")},
    {4, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Wybrany użytkownik już istnieje.")},
    {5, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd danych - złe hasło edytowanego użytkownika.")},
    {6, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd danych - złe hasło telefoniczne.")},
    {7, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd danych - za szerokie uprawnienia.")},
    {8, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd danych (np. czas istnienia użytkownika).")},
    {129, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd komunikacji: zła suma CRC")},
    {130, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd komunikacji: złe parametry.")},
    {131, QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd komunikacji: użytkownik nie ma prawa odczytu.")},
};

constexpr char kUnknownResult[] = QT_TRANSLATE_NOOP("tolvex::ResultCodes", "Błąd komunikacji: kod ");

// The text of a result code as written, or translated for the operator.
QString textOf(int result, bool translate)
{
    const auto text = [translate](const char* source) {
        return translate ? QCoreApplication::translate("tolvex::ResultCodes", source)
                         : QString::fromUtf8(source);
    };
    for (const ResultEntry& entry : kResultTexts) {
        if (entry.result == result) return text(entry.text);
    }
    // Only the low byte goes into the text: 300 (0x12C) reaches hexText as 0x2C, and -1 as 0xFF.
    return text(kUnknownResult) + hexText(static_cast<std::uint64_t>(result & 0xFF));
}

} // namespace

QString resultText(int result)
{
    return textOf(result, false);
}

QString resultMessage(int result)
{
    return textOf(result, true);
}

QString serviceBlockedText()
{
    return QCoreApplication::translate("tolvex::ResultCodes", "Dostęp serwisu został zablokowany.");
}

} // namespace tolvex
