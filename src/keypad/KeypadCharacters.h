#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

namespace tolvex {

// The keypad language's special characters: eight byte codes that the LCD draws as symbols
// (0 to 3 the arrows up, left, right, down; 4 to 6 signs; 7 the language's choice letter shown
// inverted) instead of letters. Language numbers above 16 use the table of language 0.
inline constexpr int kKeypadLanguageCount = 17;

// The symbol (0..7) that `code` stands for in `language`, or -1 for an ordinary character.
int keypadSymbol(int language, std::uint8_t code);
// The language's choice letter ("T" for Polish).
QChar keypadChoiceLetter(int language);
// The language names of the panel identification: 0 "PL" ... 8 "HU"; empty for the others.
QString keypadLanguageName(int language);

} // namespace tolvex
