/*
 * Checks the rules between an update file and what the program offers, without a network or a
 * window. Received bytes are split into lines, the lines are parsed into news, version and
 * address, the version is compared with the program's own, and the address is passed on or
 * refused. Tables hold one input per row with its expected result. The last test takes the update
 * choices through a settings file in a temporary directory.
 */
#include "UpdateText.h"
#include "SettingsStore.h"
#include "UpdateSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tolvex {
namespace {

// Goes through UTF-8 so that the table rows can be written as plain literals.
QStringList textLinesOf(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

TEST(UpdateTextRules, ReadsNewsVersionAndAddressAsTheDesktopReadsIniFiles)
{
    // One file and what must come out of it. The text in `what` names the rule and is printed when
    // the row fails.
    struct Case
    {
        const char* what;
        QStringList lines;
        QStringList info;
        QString version;
        QString url;
    };
    const Case cases[] = {
        {"the first character of each value is a marker; a value of one character shows a lone blank",
         textLinesOf({"[INFO]", "1=-Nowa funkcja", "2=xAbc", "3=x", "4=", "[URL]", "ver=1.04.200",
                      "url=https://example.com/t.tar.gz"}),
         textLinesOf({" Nowa funkcja", " Abc", " ", " "}), "1.04.200", "https://example.com/t.tar.gz"},
        {"sections and keys without regard to case, values trimmed",
         textLinesOf({"  [info] ", "  1 =  -Abc  ", "[Url]", "VER = 1.04.200 ", "Url=  http://a.pl/b "}),
         textLinesOf({" Abc"}), "1.04.200", "http://a.pl/b"},
        {"lines before a section, comments and lines without '=' carry nothing",
         textLinesOf({"ver=9.99.999", "[INFO]", "; a comment", "no equals sign", "=no key", "1=-A"}),
         textLinesOf({" A"}), "", ""},
        {"only the first '=' divides key and value",
         textLinesOf({"[INFO]", "1=-a=b", "[URL]", "url=http://a.pl/?x=1"}), textLinesOf({" a=b"}), "",
         "http://a.pl/?x=1"},
        {"the first of a repeated key counts",
         textLinesOf({"[URL]", "ver=1.04.150", "VER=1.04.300"}),
         {},
         "1.04.150",
         ""},
        {"news in file order, over repeated sections",
         textLinesOf({"[INFO]", "b=-2", "[URL]", "[INFO]", "a=-1"}), textLinesOf({" 2", " 1"}), "", ""},
        {"a section whose name only begins like INFO is another section",
         textLinesOf({"[INFOX]", "1=-A", "[URLS]", "ver=1.04.200"}),
         {},
         "",
         ""},
        {"no sections at all", textLinesOf({"Not Found"}), {}, "", ""},
    };
    // The three parts are compared one by one, so a failing row shows which part went wrong. A
    // part the file does not give comes out empty: without an [URL] section both version and
    // address are empty texts.
    for (const Case& c : cases) {
        const UpdateText t = parseUpdateText(c.lines);
        EXPECT_EQ(t.info, c.info) << c.what;
        EXPECT_EQ(t.version, c.version) << c.what;
        EXPECT_EQ(t.url, c.url) << c.what;
    }
}

TEST(UpdateTextRules, ShowsAtMost255NewsLinesOfAtMost255Characters)
{
    // 300 numbered lines and one long one make 301 news lines. The first 255 are kept, numbers 0
    // to 254, so the long line falls away here and has to be parsed again on its own.
    QStringList lines{QStringLiteral("[INFO]")};
    for (int i = 0; i < 300; ++i)
        lines << QString::number(i) + QStringLiteral("=-") + QString::number(i);
    lines << QStringLiteral("long=-") + QString(300, QLatin1Char('w'));
    const UpdateText t = parseUpdateText(lines);
    ASSERT_EQ(t.info.size(), UpdateText::kMaxInfoLines);
    EXPECT_EQ(t.info.first(), QStringLiteral(" 0"));
    EXPECT_EQ(t.info.last(), QStringLiteral(" 254"));

    // The limit counts the characters after the marker. Of the 300 letters 255 stay, and the blank
    // in the marker's place comes on top, which makes a line of 256 characters.
    const UpdateText longLine = parseUpdateText({QStringLiteral("[INFO]"), lines.last()});
    EXPECT_EQ(longLine.info,
              QStringList{QLatin1Char(' ') + QString(UpdateText::kMaxInfoChars, QLatin1Char('w'))});
}

// The first differing character decides. For 1.04.136 against 1.04.99 that is the sixth, where '9'
// is above '1', so 99 counts as newer although it is the smaller number. Equal texts and an empty
// server version are not newer.
TEST(UpdateTextRules, ComparesVersionsAsPlainTexts)
{
    struct Case
    {
        const char* own;
        const char* server;
        bool newer;
    };
    const Case cases[] = {
        {"1.04.136", "1.04.200", true},
        {"1.04.136", "1.04.136", false},
        // A beginning of the other text is the lesser: 1.04.1 is no newer version.
        {"1.04.136", "1.04.1", false},
        {"1.04.1", "1.04.136", true},
        {"1.04.136", "", false},
        {"1.04.136", "1.05.000", true},
        {"1.04.136", "0.99.999", false},
        // Character by character, not by numbers.
        {"1.04.136", "1.04.99", true},
        {"1.04.136beta", "1.04.136", false},
        // Bytes compared as unsigned: "ą" is 0xB9 in code page 1250, above every digit.
        {"1.04.136", "1.04.13ą", true},
        {"1.04.13ą", "1.04.136", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.own), QString::fromUtf8(c.server)), c.newer)
            << c.own << " against " << c.server;
}

// The code has to match as a whole: "DEU" gives the German file, while "DE" is an unknown code.
// Unknown and empty codes fall back to the English file.
TEST(UpdateTextRules, ChoosesTheFileByTheLanguageCode)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PL", "Tolvex.txt"},   {"DEU", "Tolvexde.txt"}, {"EN", "Tolvexen.txt"},
        {"DE", "Tolvexen.txt"}, {"", "Tolvexen.txt"},
    };
    for (const auto& [code, file] : cases)
        EXPECT_EQ(updateFileName(QString::fromLatin1(code)), QString::fromLatin1(file)) << code;
}

TEST(UpdateTextRules, BuildsTheUpdateAddressOnlyFromAWebServer)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.example.pl", "http://www.example.pl/Uaktualniacze/Tolvex.txt"},
        {"https://www.example.pl/", "https://www.example.pl/Uaktualniacze/Tolvex.txt"},
        {" www.example.pl ", "http://www.example.pl/Uaktualniacze/Tolvex.txt"},
        {"http://127.0.0.1:8080/pliki", "http://127.0.0.1:8080/pliki/Uaktualniacze/Tolvex.txt"},
        {"", nullptr},
        {"ftp://www.example.pl", nullptr},
        {"file:///etc", nullptr},
        {"http://", nullptr},
        {"http://www.example.pl?x=1", nullptr},
    };
    for (const auto& [server, expected] : cases) {
        const auto url = updateFileUrl(QString::fromLatin1(server), QStringLiteral("Tolvex.txt"));
        // An empty QUrl stands in for a missing result, so a wrongly refused server fails the
        // comparison instead of throwing.
        if (expected == nullptr)
            EXPECT_FALSE(url.has_value()) << server;
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromLatin1(expected)) << server;
    }
}

// Here a missing scheme is not completed as it is for the server: "/tmp/tolvex" is refused, not
// turned into an http address. Blanks around the address are still dropped.
TEST(UpdateTextRules, HandsOnlyWebAddressesToTheBrowser)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com/tolvex.tar.gz", "https://example.com/tolvex.tar.gz"},
        {" http://example.com/a ", "http://example.com/a"},
        {"file:///bin/sh", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.com/a", nullptr},
        {"/tmp/tolvex", nullptr},
        {"", nullptr},
    };
    for (const auto& [address, expected] : cases) {
        const auto url = downloadUrl(QString::fromLatin1(address));
        if (expected == nullptr)
            EXPECT_FALSE(url.has_value()) << address;
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromLatin1(expected)) << address;
    }
}

// CR LF is one line end, and a lone CR or LF is one too. A line end at the very end opens no
// further line, but an empty line in the middle is kept. A UTF-8 byte order mark is removed, as it
// would otherwise hide the first section's bracket.
TEST(UpdateTextRules, SplitsTheAnswerIntoLinesInUtf8OrCodePage1250)
{
    // The last row cannot be UTF-8, because 0xB9 is a continuation byte with no leading byte
    // before it. That is what sends the whole answer to code page 1250.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"", {}},
        {"\xEF\xBB\xBF[INFO]", {"[INFO]"}},
        {"1=-Zażółć", {QString::fromUtf8("1=-Zażółć")}},
        // Not UTF-8: the program's own code page ("ą" 0xB9, "ł" 0xB3).
        {"1=-\xB9\xB3", {QString::fromUtf8("1=-ął")}},
    };
    for (const auto& [body, lines] : cases)
        EXPECT_EQ(updateTextLines(body), lines) << body.toStdString();
}

TEST(UpdateSettingsStore, FirstStartChecksAutomaticallyAndTheChoiceIsKept)
{
    // The directory is new, so the first load finds no stored values and has to give the defaults.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    UpdateSettings first;
    first.load(store);
    EXPECT_TRUE(first.automatic);
    EXPECT_TRUE(first.serverVersion.isEmpty());
    EXPECT_TRUE(first.serverAddress.isEmpty());

    first.automatic = false;
    first.serverVersion = QStringLiteral("1.04.200");
    first.save(store);
    // The buffer has room for four bytes, so the 1U below shows that the stored value is a single
    // byte. It is 1 when the automatic check is off.
    std::array<std::uint8_t, 4> awww{};
    EXPECT_EQ(store.readBinary(QString(), QStringLiteral("awww"), awww), 1U);
    EXPECT_EQ(awww[0], 1);
    store.writeText(QStringLiteral("update"), QStringLiteral("server"),
                    QStringLiteral(" https://www.example.pl "));

    // A second object makes sure that the values come from the store and not from the first
    // object's memory. The server's address is trimmed on loading, while the stored text keeps its
    // blanks.
    UpdateSettings again;
    again.load(store);
    EXPECT_FALSE(again.automatic);
    EXPECT_EQ(again.serverVersion, QStringLiteral("1.04.200"));
    EXPECT_EQ(again.serverAddress, QStringLiteral("https://www.example.pl"));
    // The administrator's address is never written back.
    again.serverAddress = QStringLiteral("http://elsewhere");
    again.save(store);
    EXPECT_EQ(store.readText(QStringLiteral("update"), QStringLiteral("server")),
              QStringLiteral(" https://www.example.pl "));
}

} // namespace
} // namespace tolvex
