// The event-text library as the program binds it: the texts and kinds it answers and the
// contract every export keeps for any code.

#include "EventFixture.h"

#include <QLibrary>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

using namespace tolvex;

namespace {

class Kalvent : public testing::Test
{
protected:
    static void SetUpTestSuite() { library = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_PATH)); }
    void SetUp() override { ASSERT_TRUE(library.loaded()) << library.loadError().toStdString(); }

    static inline EventTextLibrary library;
};

struct KnownText
{
    int eventClass;
    bool restore;
    int code;
    QString text;
    int kind;
};

TEST_F(Kalvent, DescribesEventsAndTheirEnds)
{
    const std::vector<KnownText> cases = {
        {0, false, 1, "Alarm z wejścia", 32},
        {1, false, 1, "Alarm z wejścia", 32}, // class 1 shares the "000" pair
        {0, true, 1, "Koniec alarmu z wejścia", 32},
        {1, false, 27, "Alarm w strefie", 5},
        {2, false, 1, "Załączenie czuwania", 2},
        {2, true, 1, "Wyłączenie czuwania", 2},
        {3, false, 1, "Blokada wejścia", 32},
        {4, false, 2, "Nieznana karta", 8},
        {5, false, 1, "Awaria zasilania AC", 4},
        {5, true, 1, "Powrót zasilania AC", 4},
        {5, false, 11, "Zagłuszanie radiowe", 4},
        {6, false, 4, "Dodanie użytkownika", 7},
        {7, true, 2, "Monitorowanie przywrócone", 11},
    };
    for (const KnownText& c : cases) {
        const EventText text = library.describe(c.eventClass, c.restore, static_cast<std::uint16_t>(c.code));
        EXPECT_EQ(text.text, c.text) << c.eventClass << (c.restore ? " ZdaRe " : " ZdarzK ") << c.code;
        EXPECT_EQ(text.kind, c.kind) << c.eventClass << " " << c.code;
    }
}

TEST_F(Kalvent, CodesTheProgramTreatsSpeciallyAreKnownWithTheKindsTheyNeed)
{
    // The restart entry the event reader stops at.
    EXPECT_FALSE(library.describe(5, false, 621).text.contains(QStringLiteral("????")));
    // Sources the program builds itself: output switching is read as kind 0, and the remote
    // program and the IP address replace whatever source the kind gives.
    for (const int code : {95, 96, 50, 411}) {
        const EventText text = library.describe(6, false, static_cast<std::uint16_t>(code));
        EXPECT_FALSE(text.text.contains(QStringLiteral("????"))) << code;
        EXPECT_EQ(text.kind, 0) << code;
    }
}

TEST_F(Kalvent, UnknownCodesAndMissingEndsGiveQuestionMarksAndKindZero)
{
    const std::vector<std::pair<int, bool>> unknown = {{0, false}, {2, true}, {5, true}, {7, false}};
    for (const auto& [eventClass, restore] : unknown) {
        for (const int code : {0, 1000, 1023}) {
            const EventText text = library.describe(eventClass, restore, static_cast<std::uint16_t>(code));
            EXPECT_TRUE(text.text.contains(QStringLiteral("????"))) << eventClass << " " << code;
            EXPECT_EQ(text.kind, 0);
        }
    }
    // Quick arming has no end of its own.
    EXPECT_EQ(library.describe(2, true, 4).text, QStringLiteral("????"));
}

// Both editions: the Polish one and the Russian one in code page 1251.
TEST_F(Kalvent, EveryExportKeepsTheContractForEveryCode)
{
    using CodePage = EventTextLibrary::CodePage;
    for (const auto& [path, codePage] : {std::pair{TOLVEX_KALVENT_PATH, CodePage::Cp1250},
                                         std::pair{TOLVEX_KALVENT_RU_PATH, CodePage::Cp1251}}) {
        QLibrary raw(QString::fromUtf8(path));
        ASSERT_TRUE(raw.load()) << path;
        for (const char* name : EventTextLibrary::exportNames()) {
            const auto function = reinterpret_cast<EventTextLibrary::TextFunction>(raw.resolve(name));
            ASSERT_NE(function, nullptr) << name;
            std::vector<int> codes(2048);
            std::iota(codes.begin(), codes.end(), 0); // the 10-bit codes and past them
            codes.push_back(0xFFFF);
            for (const int code : codes) {
                // Bytes past the text are marked, so a text that runs past its length byte shows.
                std::array<unsigned char, 256> buffer;
                buffer.fill(0xEE);
                std::int16_t kind = 0;
                function(static_cast<std::uint16_t>(code), &kind, buffer.data());
                const std::size_t length = buffer[0];
                ASSERT_GT(length, 0u) << name << " " << code;
                if (length < 255) {
                    ASSERT_EQ(buffer[length + 1], 0xEE) << name << " " << code;
                }
                const QString text = EventTextLibrary::readText(buffer, kind, codePage).text;
                if (text.contains(QStringLiteral("????"))) {
                    ASSERT_EQ(kind, 0) << name << " " << code;
                    continue;
                }
                ASSERT_LE(code, 1023) << name << ": the code has 10 bits";
                ASSERT_TRUE(EventTextLibrary::knownKind(kind)) << name << " " << code << " kind " << kind;
                // A '?' in a known text is a character the conversion to the code page lost.
                ASSERT_FALSE(text.contains(u'?')) << name << " " << code << ": " << text.toStdString();
                ASSERT_EQ(text, text.trimmed()) << name << " " << code;
            }
            // Null arguments are survived, not written through.
            function(1, nullptr, nullptr);
            std::array<unsigned char, 256> buffer{};
            function(1, nullptr, buffer.data());
        }
    }
}

// The Russian edition describes every event the Polish one does, with the same source kind, in
// Russian, and its bytes are code page 1251.
TEST_F(Kalvent, TheRussianEditionDescribesTheSameEventsInCyrillic)
{
    const EventTextLibrary russian =
        EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_RU_PATH), EventTextLibrary::CodePage::Cp1251);
    ASSERT_TRUE(russian.loaded()) << russian.loadError().toStdString();
    const QRegularExpression cyrillic(QStringLiteral("[А-яЁё]"));
    const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    for (int eventClass = 0; eventClass < 8; ++eventClass) {
        for (const bool restore : {false, true}) {
            for (int code = 0; code < 1024; ++code) {
                const auto c = static_cast<std::uint16_t>(code);
                const EventText pl = library.describe(eventClass, restore, c);
                const EventText ru = russian.describe(eventClass, restore, c);
                const bool known = !pl.text.contains(QStringLiteral("????"));
                ASSERT_EQ(!ru.text.contains(QStringLiteral("????")), known)
                    << eventClass << " " << restore << " " << code;
                ASSERT_EQ(ru.kind, pl.kind) << eventClass << " " << restore << " " << code;
                if (!known) continue;
                ASSERT_TRUE(ru.text.contains(cyrillic)) << ru.text.toStdString();
                ASSERT_FALSE(ru.text.contains(polishLetters)) << ru.text.toStdString();
            }
        }
    }
    const std::vector<KnownText> cases = {
        {0, false, 2, "Саботаж зоны", 32},        {1, false, 27, "Тревога в разделе", 5},
        {2, false, 1, "Постановка на охрану", 2}, {2, true, 1, "Снятие с охраны", 2},
        {3, false, 1, "Обход зоны", 32},          {5, false, 1, "Неисправность питания AC", 4},
    };
    for (const KnownText& c : cases)
        EXPECT_EQ(russian.describe(c.eventClass, c.restore, static_cast<std::uint16_t>(c.code)).text, c.text);

    // The bytes themselves: "П" is 0xCF in code page 1251 (and no letter at all in 1250's reading).
    QLibrary raw(QStringLiteral(TOLVEX_KALVENT_RU_PATH));
    ASSERT_TRUE(raw.load());
    const auto arming = reinterpret_cast<EventTextLibrary::TextFunction>(raw.resolve("ZdarzK010"));
    ASSERT_NE(arming, nullptr);
    std::array<unsigned char, 256> buffer{};
    std::int16_t kind = 0;
    arming(1, &kind, buffer.data());
    EXPECT_EQ(static_cast<qsizetype>(buffer[0]), QStringLiteral("Постановка на охрану").size());
    EXPECT_EQ(buffer[1], 0xCF);
}

} // namespace
