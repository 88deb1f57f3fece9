#pragma once

#include <QString>

namespace tolvex {

// The program's texts are written in Polish, the source language of its translations, and go
// through Qt's translator where they are shown: tr() in the windows, a class's Q_DECLARE_TR_FUNCTIONS
// in code without QObject. Without a translator installed every text stays exactly as written.
//
// A text kept in a constant cannot be translated when the constant is made (the translator is
// installed later, when the program starts), so it is marked with QT_TRANSLATE_NOOP(context, ...)
// for lupdate and handed to translated() with the same context where it is shown.
QString translated(const char* context, const QString& source);
QString translated(const char* context, const char* source);

// The program's language resource "PL": the maker's code of the language the program's texts are
// in ("PL" as written, "RU" in the Russian translation). It chooses the code page of the
// event-text library's descriptions and the update text on the server.
QString programLanguage();

// Whether the program's language is written in Cyrillic ("UA" or "RU"): the event-text library of
// that edition gives its descriptions in code page 1251, and the event list draws them in a font
// that holds Cyrillic letters.
bool cyrillicLanguage();

} // namespace tolvex
