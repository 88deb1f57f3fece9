#include "Cp1250.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <unordered_map>

namespace tolvex::cp1250 {
namespace {

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, std::uint8_t> fromUnicode;

    Tables()
    {
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no WINDOWS-1250 converter");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            if (r == static_cast<std::size_t>(-1) || outLeft != 2)
                toUnicode[b] = static_cast<char16_t>(b); // undefined in the code page
            else
                toUnicode[b] = static_cast<char16_t>(out[0] | (out[1] << 8));
        }
        iconv_close(cd);
        for (int b = 255; b >= 0; --b)
            fromUnicode[toUnicode[b]] = static_cast<std::uint8_t>(b);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

QChar toUnicode(std::uint8_t byte)
{
    return QChar(tables().toUnicode[byte]);
}

QString decode(std::span<const std::uint8_t> bytes)
{
    const auto& t = tables().toUnicode;
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::uint8_t b : bytes)
        *out++ = QChar(t[b]);
    return s;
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
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(fromUnicode(text[i]));
    return out;
}

} // namespace tolvex::cp1250
