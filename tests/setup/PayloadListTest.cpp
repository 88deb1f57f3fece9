// The installer's list: its lines, its version, the resource names, and the lines it refuses.
#include "PayloadList.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Feeds literal lists to PayloadList::parse() and checks the outcome: the files in order with the
// last line as version, or an error with no files. A separate test covers the names under which
// listed files are stored as resources.
TEST(PayloadList, LinesAreFilesInOrderAndTheLastIsTheVersion)
{
    // The same list with and without a final line end: the closing break must not turn into an
    // empty version.
    for (const QByteArray& text :
         {QByteArrayLiteral("morvelsrv\r\nhelp/index.html\r\nfile.lst\r\ntolvex\r\n1.04"),
          QByteArrayLiteral("morvelsrv\r\nhelp/index.html\r\nfile.lst\r\ntolvex\r\n1.04\r\n")}) {
        const PayloadList list = PayloadList::parse(text);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        EXPECT_EQ(list.files, (QStringList{"morvelsrv", "help/index.html", "file.lst", "tolvex"}));
        EXPECT_EQ(list.version, QStringLiteral("1.04"));
    }
}

TEST(PayloadList, RefusesWholeAListThatLeadsOutOfTheTargetFolderOrHasNoFiles)
{
    // One bad line discards the good ones too, as with "tolvex" before the absolute path. "1.04"
    // alone is a version without files.
    const char* refused[] = {
        "../tolvex\r\n1.04",
        "help/../../tolvex\r\n1.04",
        "help\\..\\..\\tolvex\r\n1.04",
        "tolvex\r\n/etc/profile.d/tolvex.sh\r\n1.04",
        "tolvex\r\n..\r\n1.04",
        "tolvex\r\n\r\nmorvelsrv\r\n1.04",
        "1.04",
        "",
    };
    for (const char* text : refused) {
        const PayloadList list = PayloadList::parse(text);
        EXPECT_FALSE(list.ok()) << text;
        EXPECT_TRUE(list.files.isEmpty()) << text;
    }
    EXPECT_TRUE(PayloadList::parse("help/..tolvex..\r\n1.04").ok())
        << "dots inside a name are no parent folder";
}

TEST(PayloadList, ResourceNamesReplaceBlanksDashesDotsAndSeparators)
{
    // Both kinds of slash give the same name, and letter case is kept. In the last pair two
    // blanks, a dash and a dot each become one underscore.
    const std::pair<const char*, const char*> names[] = {
        {"Tolvex.exe", "Tolvex_exe"},           {"file.lst", "file_lst"},
        {"help/index.html", "help_index_html"}, {"help\\index.html", "help_index_html"},
        {"Kalvent.ru", "Kalvent_ru"},           {"my help-page 2.html", "my_help_page_2_html"},
    };
    for (const auto& [line, name] : names)
        EXPECT_EQ(PayloadList::resourceName(QString::fromUtf8(line)), QString::fromUtf8(name)) << line;
}

} // namespace
} // namespace tolvex
