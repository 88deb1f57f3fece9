/*
 * Converts between single-byte text and QString with two lookup tables per code page, one indexed
 * by byte and one keyed by UTF-16 unit. iconv fills them when a code page is first used, which
 * throws if it has no such converter; afterwards they are only read. The cp1250 and cp1251
 * functions differ just in the tables they use.
 */
#include "Cp1250.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tolvex {
namespace {

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, std::uint8_t> fromUnicode;

    explicit Tables(const char* codePage)
    {
        // Naming the byte order keeps iconv from writing a byte order mark, which would take up
        // the two bytes expected for the character.
        iconv_t cd = iconv_open("UTF-16LE", codePage);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv has no converter for ") + codePage);
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            // Returns the converter to its initial state, so a byte that failed cannot affect the
            // next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // With 4 bytes of room, 2 left means exactly one UTF-16 unit was written. In code page
            // 1250 the byte 0xB9 gives 05 01, which combines to 0x0105, the letter "ą".
            if (r == static_cast<std::size_t>(-1) || outLeft != 2)
                toUnicode[b] = static_cast<char16_t>(b); // undefined in the code page
            else
                toUnicode[b] = static_cast<char16_t>(out[0] | (out[1] << 8));
        }
        iconv_close(cd);
        // Counts down so that, should two bytes share a character, the lower byte is stored last
        // and wins.
        for (int b = 255; b >= 0; --b)
            fromUnicode[toUnicode[b]] = static_cast<std::uint8_t>(b);
    }
};

QString decodeWith(const Tables& tables, std::span<const std::uint8_t> bytes)
{
    const auto& t = tables.toUnicode;
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::uint8_t b : bytes)
        *out++ = QChar(t[b]);
    return s;
}

QByteArray encodeWith(const Tables& tables, QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto it = tables.fromUnicode.find(text[i].unicode());
        out[i] = static_cast<char>(it == tables.fromUnicode.end() ? '?' : it->second);
    }
    return out;
}

const Tables& tables()
{
    static const Tables t("WINDOWS-1250");
    return t;
}

const Tables& cyrillicTables()
{
    static const Tables t("WINDOWS-1251");
    return t;
}

} // namespace

namespace cp1250 {

QChar toUnicode(std::uint8_t byte)
{
    return QChar(tables().toUnicode[byte]);
}

QString decode(std::span<const std::uint8_t> bytes)
{
    return decodeWith(tables(), bytes);
}

QString decode(const QByteArray& bytes)
{
    return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())));
}

std::uint8_t fromUnicode(QChar ch)
{
    const auto& m = tables().fromUnicode;
    auto it = m.find(ch.unicode());
    return it == m.end() ? static_cast<std::uint8_t>('?') : it->second;
}

QByteArray encode(QStringView text)
{
    return encodeWith(tables(), text);
}

} // namespace cp1250

namespace cp1251 {

QString decode(std::span<const std::uint8_t> bytes)
{
    return decodeWith(cyrillicTables(), bytes);
}

QByteArray encode(QStringView text)
{
    return encodeWith(cyrillicTables(), text);
}

} // namespace cp1251

} // namespace tolvex
