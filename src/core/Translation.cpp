/*
 * Looks each text up in Qt's translators at the moment of the call, so a result follows the
 * translator installed then; the language code is itself fetched as a translatable text, "PL"
 * without one.
 */
#include "Translation.h"

#include <QCoreApplication>

namespace tolvex {

QString translated(const char* context, const QString& source)
{
    return QCoreApplication::translate(context, source.toUtf8().constData());
}

QString translated(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

QString programLanguage()
{
    return QCoreApplication::translate("tolvex::Language", "PL",
                                       "the maker's code of the language the texts are in");
}

bool cyrillicLanguage()
{
    const QString language = programLanguage();
    return language == QLatin1String("RU") || language == QLatin1String("UA");
}

} // namespace tolvex
