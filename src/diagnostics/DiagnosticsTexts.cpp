/*
 * Turns codes, addresses and raw bytes into the text of the diagnostics log and dump, and turns
 * what the operator typed back into numbers. The functions keep no state between calls, so their
 * order does not matter. The address and byte parsers return an empty optional for input they
 * refuse, and the caller pairs that with the matching sentence; parseCardQuery() brings its own
 * sentence because either of its two fields can be wrong.
 */
#include "DiagnosticsTexts.h"

#include "ByteText.h"
#include "CardProtocol.h"
#include "Cp1250.h"
#include "LinkMessage.h"

#include <QCoreApplication>

#include <array>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct DiagnosticsTexts
{
    Q_DECLARE_TR_FUNCTIONS(DiagnosticsTexts)
};
} // namespace

namespace tolvex::diagnostics {

namespace {

// ServiceBench.cpp divides the rounded address by a block size of its own, also 32; if the two
// differ, the address shown and the block asked for no longer match.
constexpr std::uint16_t kBlockBytes = 32;
constexpr std::size_t kDumpLineBytes = 16;
constexpr int kAddressDigits = 4;
constexpr int kLastCardValue = 255;

struct NamedCodes
{
    int first;
    int last;
    const char16_t* name;
};

// Pairs of codes share a name: the panel sends the two halves of a zone list under neighbouring
// codes.
constexpr std::array kNames{
    NamedCodes{0, 1, u"We Nar"},
    NamedCodes{2, 3, u"We Sab"},
    NamedCodes{4, 5, u"We Alarm"},
    NamedCodes{6, 7, u"We Al. Sab."},
    NamedCodes{8, 9, u"We Pam.Al."},
    NamedCodes{10, 11, u"We Pam.Sab."},
    NamedCodes{12, 13, u"We Blokada"},
    NamedCodes{14, 15, u"We BN"},
    NamedCodes{16, 17, u"We DN"},
    NamedCodes{18, 25, u"Stan stref"},
    NamedCodes{27, 27, u"We AL/AlSab 65..128"},
    NamedCodes{28, 28, u"We Nar/Tamper 65..128"},
    NamedCodes{29, 29, u"We Pal/Psab 65..128"},
    NamedCodes{32, 32, u"ustawienia LCD"},
    NamedCodes{34, 34, u"Wersja"},
    NamedCodes{80, 80, u"Ca_Read_0"},
    NamedCodes{81, 81, u"Ca_Read_1"},
    NamedCodes{82, 82, u"Ca_Read_2"},
    NamedCodes{83, 83, u"Ca_Read_3"},
    NamedCodes{86, 86, u"Ca_Read_X"},
    NamedCodes{96, 96, u"UsersGetSelf"},
    NamedCodes{97, 97, u"UsersGetList"},
    NamedCodes{98, 98, u"UsersRead"},
    NamedCodes{99, 99, u"UsersGetLocks"},
    NamedCodes{112, 112, u"Suspend"},
    NamedCodes{113, 113, u"Biper"},
    NamedCodes{114, 114, u"Ca_LcdCls"},
    NamedCodes{115, 115, u"Ca_Letter"},
    NamedCodes{116, 116, u"Ca_LetterNoCls"},
    NamedCodes{117, 117, u"Ca_LcdChar"},
    NamedCodes{118, 118, u"Ledy"},
    NamedCodes{119, 119, u"Terminal ON"},
    NamedCodes{120, 120, u"Terminal OFF"},
    NamedCodes{121, 121, u"Ca_WriteLine"},
    NamedCodes{122, 122, u"Ca_WriteChoiceN"},
    NamedCodes{123, 123, u"Ca_WriteChoiceT"},
    NamedCodes{124, 124, u"Ca_WriteLine1"},
    NamedCodes{125, 125, u"Ca_WriteLine2"},
    NamedCodes{126, 126, u"Ca_WriteScreen"},
};

constexpr int kSummaryCode = 26;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString receivedMessageName(int code)
{
    // The first matching range wins, so ranges must not overlap. Code 20 lies in 18 to 25 and
    // gives "Stan stref"; code 30 lies in a gap and falls through.
    for (const NamedCodes& n : kNames)
        if (code >= n.first && code <= n.last) return QString::fromUtf16(n.name);
    return QStringLiteral("???");
}

std::optional<QString> receivedMessageLine(const QString& prefix, int code)
{
    if (code == kSummaryCode) return std::nullopt;
    return prefix + QStringLiteral(": ") + hexText(static_cast<std::uint64_t>(code)) + QLatin1Char(' ') +
           receivedMessageName(code);
}

QString addressText(std::uint16_t address)
{
    return hexText(address).rightJustified(kAddressDigits, QLatin1Char('0'));
}

QString blockDumpText(std::uint16_t address, std::span<const std::uint8_t> data)
{
    QStringList lines;
    for (std::size_t at = 0; at < data.size(); at += kDumpLineBytes) {
        // The last row takes only what is left, since subspan() must not reach past the data: for
        // 20 bytes the second row starts at 16 and holds 4.
        const auto row = data.subspan(at, std::min(kDumpLineBytes, data.size() - at));
        QString line = addressText(static_cast<std::uint16_t>(address + at)) + QLatin1Char(':');
        QString characters;
        for (const std::uint8_t b : row) {
            line += QLatin1Char(' ') + hexText(b);
            const QChar c = cp1250::toUnicode(b);
            // The byte is tested as well as the character, so a code below 0x20 becomes the dot
            // whatever it maps to.
            characters += c.isPrint() && b >= 0x20 ? c : QChar(u'·');
        }
        lines << line + QStringLiteral("  ") + characters;
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<std::uint16_t> parseBlockAddress(QStringView text)
{
    const QStringView digits = text.trimmed();
    // Four digits at most keep the value within 0xFFFF, so the cast at the end loses nothing.
    if (digits.isEmpty() || digits.size() > kAddressDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (const QChar c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    // 7DE8 is 32232, which leaves 8 after division by 32, so 32224, or 7DE0, comes back.
    return static_cast<std::uint16_t>(value - value % kBlockBytes);
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(QStringView text)
{
    std::vector<std::uint8_t> bytes;
    // The first digit of a byte while it waits for its second, or -1 between bytes. For "54" the 5
    // is kept, then the 4 makes 5 * 16 + 4 = 84.
    int high = -1;
    for (const QChar c : text) {
        if (isBlank(c)) {
            // A blank may separate bytes, never the two digits of one.
            if (high >= 0) return std::nullopt;
            continue;
        }
        const int d = hexDigitValue(c);
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
        high = -1;
    }
    // A digit still waiting here means the last byte was cut in half, as in "54 1". The size limit
    // is tested on bytes, not on typed characters.
    if (high >= 0 || bytes.empty() || bytes.size() > LinkMessage::kMaxSize) return std::nullopt;
    return bytes;
}

CardQueryParse parseCardQuery(QStringView modeText, QStringView valueText)
{
    const QStringView mode = modeText.trimmed();
    if (mode.size() != 1 || mode[0] < QLatin1Char(cardMode::kOwnership) ||
        mode[0] > QLatin1Char(cardMode::kReaderArm))
        return {std::nullopt, DiagnosticsTexts::tr("Tryb UsersProxDev to jeden znak od 0 do 6.")};
    bool ok = false;
    const int value = valueText.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > kLastCardValue)
        return {std::nullopt, DiagnosticsTexts::tr("Numer użytkownika lub czytnika to liczba od 0 do 255.")};
    // The mode goes on as the code of the typed character, so "3" is passed as 51, not 3.
    return {CardQuery{static_cast<std::uint8_t>(mode[0].unicode()), value}, QString()};
}

QString badAddressText()
{
    return DiagnosticsTexts::tr("Adres to od 1 do 4 cyfr szesnastkowych (0-9, A-F), np. 7DE0.");
}

QString badHexText()
{
    return DiagnosticsTexts::tr("Wpisz bajty szesnastkowo, po dwie cyfry 0-9, A-F na bajt (np. 54 01 FF), "
                                "najwyżej 255 bajtów. Nic nie wysłano.");
}

QString badCodeText()
{
    return DiagnosticsTexts::tr("Hasło to od 1 do 8 cyfr.");
}

} // namespace tolvex::diagnostics
