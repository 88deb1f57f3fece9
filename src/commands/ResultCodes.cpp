#include "ResultCodes.h"

#include "ByteText.h"

namespace tolvex {

QString resultText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("Operacja wykonana.");
    case 1:
        return QStringLiteral("Złe hasło dostępu do centrali.");
    case 2:
        return QStringLiteral("Brak uprawnienia do wykonania tej operacji.");
    case 3:
        return QStringLiteral("Wybrany użytkownik nie istnieje.");
    case 4:
        return QStringLiteral("Wybrany użytkownik już istnieje.");
    case 5:
        return QStringLiteral("Błąd danych - złe hasło edytowanego użytkownika.");
    case 6:
        return QStringLiteral("Błąd danych - złe hasło telefoniczne.");
    case 7:
        return QStringLiteral("Błąd danych - za szerokie uprawnienia.");
    case 8:
        return QStringLiteral("Błąd danych (np. czas istnienia użytkownika).");
    case 129:
        return QStringLiteral("Błąd komunikacji: zła suma CRC");
    case 130:
        return QStringLiteral("Błąd komunikacji: złe parametry.");
    case 131:
        return QStringLiteral("Błąd komunikacji: użytkownik nie ma prawa odczytu.");
    default:
        break;
    }
    return QStringLiteral("Błąd komunikacji: kod ") + hexText(static_cast<std::uint64_t>(result & 0xFF));
}

QString serviceBlockedText()
{
    return QStringLiteral("Dostęp serwisu został zablokowany.");
}

} // namespace tolvex
