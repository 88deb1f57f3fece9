/*
 * Tests the way from a class, a restore flag and a code to a description in three steps: finding
 * and binding a library, choosing and calling one of its 14 exports, and reading the buffer the
 * export leaves. Binding is tried on real library files, one complete and one lacking a function,
 * while the calls go to plain functions handed over through fromExports, which needs no file. The
 * recording functions report through the global lastCall, which a test resets before the call it
 * looks at. The buffer tests call readText directly, so no library takes part in them.
 */
#include "EventFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace tolvex;
using namespace tolvex::testing_events;

namespace {

const QString kKalvent = QStringLiteral(TOLVEX_KALVENT_PATH);
const QString kIncomplete = QStringLiteral(TOLVEX_INCOMPLETE_KALVENT_PATH);

// --- Finding and binding the library ----------------------------------------------------------

TEST(EventTextLibraryLoading, BindsAllFourteenFunctionsFromAPath)
{
    const EventTextLibrary library = EventTextLibrary::load(kKalvent);
    ASSERT_TRUE(library.loaded()) << library.loadError().toStdString();
    EXPECT_TRUE(library.loadError().isEmpty());
    EXPECT_EQ(QFileInfo(library.fileName()).canonicalFilePath(), QFileInfo(kKalvent).canonicalFilePath());
}

TEST(EventTextLibraryLoading, SearchesTheGivenPathTheProgramFolderThenTheSystem)
{
    // No application object has been made in this test yet, so the program's folder is left out;
    // these two checks have to stay ahead of app below.
    EXPECT_EQ(EventTextLibrary::searchPath(QStringLiteral("/opt/x/libkalvent.so")),
              (QStringList{QStringLiteral("/opt/x/libkalvent.so"), QStringLiteral("kalvent")}));
    EXPECT_EQ(EventTextLibrary::searchPath(), QStringList{QStringLiteral("kalvent")});

    // QCoreApplication keeps a reference to argc and uses argv, so both have to outlive app.
    int argc = 1;
    char name[] = "events_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    EXPECT_EQ(
        EventTextLibrary::searchPath(QStringLiteral("/opt/x/libkalvent.so")),
        (QStringList{QStringLiteral("/opt/x/libkalvent.so"),
                     QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkalvent.so")),
                     QStringLiteral("kalvent")}));
}

TEST(EventTextLibraryLoading, MissingLibraryLeavesEveryEventUnknownAndSaysWhere)
{
    const QString missing = QStringLiteral("/nonexistent/tolvex/libkalvent.so");
    // loadFirst gets this one path, without the system name that searchPath adds, so a library
    // installed on the machine cannot be picked up.
    const EventTextLibrary library = EventTextLibrary::loadFirst({missing});
    EXPECT_FALSE(library.loaded());
    EXPECT_TRUE(library.loadError().startsWith(QStringLiteral("Nie znaleziono biblioteki tekstów zdarzeń")))
        << library.loadError().toStdString();
    EXPECT_TRUE(library.loadError().contains(missing));
    EXPECT_EQ(library.describe(2, false, 1).text, QStringLiteral("????"));
    EXPECT_EQ(library.describe(2, false, 1).kind, 0);

    // The formatting goes on without it.
    EventModel panel(kAltrina32);
    const FormattedEvent e =
        formatEvent(makeEvent({.eventClass = 4, .code = 2, .restore = true, .source = 3}), {}, false,
                    panel.model, library);
    // The description starts at 19 and is 37 wide: the 35 characters of class, code and type are
    // padded with two blanks.
    EXPECT_EQ(e.line.mid(19, 37), QStringLiteral("ZDARZENIE KLASY:4 KOD:2 TYP:Restore  "));
    EXPECT_EQ(e.line.mid(66), QStringLiteral("S:1,").leftJustified(21) + QStringLiteral("W:3"));

    // A library that was never loaded says so too.
    EXPECT_FALSE(EventTextLibrary{}.loaded());
    EXPECT_FALSE(EventTextLibrary{}.loadError().isEmpty());
}

TEST(EventTextLibraryLoading, AFileThatIsNotALibraryIsReportedAndPassedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath(QStringLiteral("libkalvent.so"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an ELF file");
    file.close();

    const EventTextLibrary alone = EventTextLibrary::loadFirst({junk});
    EXPECT_FALSE(alone.loaded());
    EXPECT_TRUE(alone.loadError().contains(QStringLiteral("nie można załadować")))
        << alone.loadError().toStdString();
    EXPECT_TRUE(alone.loadError().contains(junk));

    const EventTextLibrary next = EventTextLibrary::loadFirst({junk, kKalvent});
    EXPECT_TRUE(next.loaded()) << next.loadError().toStdString();
}

TEST(EventTextLibraryLoading, ALibraryWithoutOneFunctionIsNotUsedAtAll)
{
    // Unlike the junk file above, the incomplete library ends the search: the complete one behind
    // it in the list is not used.
    const EventTextLibrary library = EventTextLibrary::loadFirst({kIncomplete, kKalvent});
    EXPECT_FALSE(library.loaded());
    EXPECT_TRUE(library.loadError().contains(QStringLiteral("nie zawiera funkcji ZdaRe111")))
        << library.loadError().toStdString();
    // Its garbage never reaches a text: a library that is not complete is not called.
    EXPECT_EQ(library.describe(0, false, 1).text, QStringLiteral("????"));
}

// --- Calling the library ----------------------------------------------------------------------

struct Call
{
    // Starting values that an expected call does not leave: the exports are 0 to 13, and describe
    // passes kind 0 and length 0. An index still at 99 shows that nothing was called.
    std::size_t exportIndex = 99;
    std::uint16_t code = 0;
    std::int16_t kindBefore = -1;
    unsigned char lengthBefore = 0xEE;
};
// The exports are plain functions without an object to report to, hence a global. Without a reset
// to {} a test could read what an earlier call left.
Call lastCall;

// Records which export was called with what; answers with the export's number as its text.
template <std::size_t Index> void recordingText(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    // Recorded before the answer is written, since kind and buffer serve for both input and
    // output.
    lastCall = {Index, code, *kind, buffer[0]};
    buffer[0] = 1;
    // One letter from A to N names the export: export 9 answers J.
    buffer[1] = static_cast<unsigned char>('A' + Index);
    *kind = 5;
}

EventTextLibrary recordingLibrary()
{
    // The place in this list is the export's index and has to agree with the order of exportNames.
    return EventTextLibrary::fromExports(
        {&recordingText<0>, &recordingText<1>, &recordingText<2>, &recordingText<3>, &recordingText<4>,
         &recordingText<5>, &recordingText<6>, &recordingText<7>, &recordingText<8>, &recordingText<9>,
         &recordingText<10>, &recordingText<11>, &recordingText<12>, &recordingText<13>});
}

struct SelectionCase
{
    int eventClass;
    bool restore;
    const char* exportName;
};

TEST(EventTextLibraryCalls, ClassAndRestoreSelectTheExport)
{
    // Classes 0 and 1 share a pair, so eight classes need seven exports for events and seven for
    // restores, 14 together.
    const std::vector<SelectionCase> cases = {
        {0, false, "ZdarzK000"}, {1, false, "ZdarzK000"}, {2, false, "ZdarzK010"}, {3, false, "ZdarzK011"},
        {4, false, "ZdarzK100"}, {5, false, "ZdarzK101"}, {6, false, "ZdarzK110"}, {7, false, "ZdarzK111"},
        {0, true, "ZdaRe000"},   {1, true, "ZdaRe000"},   {2, true, "ZdaRe010"},   {7, true, "ZdaRe111"},
    };
    const EventTextLibrary library = recordingLibrary();
    ASSERT_TRUE(library.loaded());
    for (const SelectionCase& c : cases) {
        lastCall = {};
        const EventText text = library.describe(c.eventClass, c.restore, 1023);
        ASSERT_LT(lastCall.exportIndex, EventTextLibrary::kExportCount);
        EXPECT_STREQ(EventTextLibrary::exportNames()[lastCall.exportIndex], c.exportName) << c.eventClass;
        EXPECT_EQ(text.text, QString(QChar(static_cast<char16_t>(u'A' + lastCall.exportIndex))));
        EXPECT_EQ(lastCall.code, 1023);
        // The library starts from kind 0 and an empty text, whatever the previous call left.
        EXPECT_EQ(lastCall.kindBefore, 0);
        EXPECT_EQ(lastCall.lengthBefore, 0);
        EXPECT_EQ(text.kind, 5);
    }
    lastCall = {};
    EXPECT_EQ(library.describe(8, false, 1).text, QStringLiteral("????"));
    EXPECT_EQ(library.describe(-1, true, 1).text, QStringLiteral("????"));
    EXPECT_EQ(lastCall.exportIndex, 99u) << "no export is called for a class outside 0..7";
}

TEST(EventTextLibraryCalls, AMissingFunctionMeansNotLoaded)
{
    EventTextLibrary::Exports exports{};
    exports.fill(&predictableText<false>);
    // The seven ZdarzK names come first, so 9 is the third ZdaRe one, ZdaRe011. One empty place is
    // enough to refuse the whole table.
    exports[9] = nullptr;
    const EventTextLibrary library = EventTextLibrary::fromExports(exports);
    EXPECT_FALSE(library.loaded());
    EXPECT_TRUE(library.loadError().contains(QStringLiteral("ZdaRe011")));
}

void silentText(std::uint16_t, std::int16_t*, unsigned char*) {}

TEST(EventTextLibraryCalls, AnExportThatWritesNothingGivesAnEmptyTextOfKindZero)
{
    EventTextLibrary::Exports exports{};
    exports.fill(&silentText);
    const EventText text = EventTextLibrary::fromExports(exports).describe(3, false, 1);
    EXPECT_EQ(text.text, QString());
    EXPECT_EQ(text.kind, 0);
}

// --- Reading what the library left in the buffer ----------------------------------------------

TEST(EventTextLibraryBuffer, ReadsTheLengthPrefixedCodePageText)
{
    EventTextLibrary::TextBuffer buffer{};
    const unsigned char text[] = {'A', 'l', 'a', 'r', 'm', ' ', 0xB3, 0xB9, 0x9C};
    buffer[0] = 6; // the three Polish letters after the length are not part of the text
    std::copy(std::begin(text), std::end(text), buffer.begin() + 1);
    EXPECT_EQ(EventTextLibrary::readText(buffer, 4).text, QStringLiteral("Alarm "));
    // Now the last three bytes count as well: in code page 1250, 0xB3, 0xB9 and 0x9C are ł, ą and
    // ś.
    buffer[0] = 9;
    EXPECT_EQ(EventTextLibrary::readText(buffer, 4).text, QStringLiteral("Alarm łąś"));
}

TEST(EventTextLibraryBuffer, GarbageStaysInsideTheBufferAndUnknownKindsBecomeZero)
{
    EventTextLibrary::TextBuffer buffer;
    buffer.fill(0xB9);
    // 255 is the most a length byte can say; the text then fills bytes 1 to 255, up to the end of
    // the 256-byte buffer.
    buffer[0] = 255;
    const EventText text = EventTextLibrary::readText(buffer, 99);
    EXPECT_EQ(text.text, QString(255, u'ą'));
    EXPECT_EQ(text.kind, 0);

    // The pairs sit at the edges of what is kept: 13 but not 14, and 30 and 32 but not 29, 31 or
    // 33. Negative kinds and both ends of int16_t also become 0.
    const std::vector<std::pair<int, int>> kinds = {{0, 0},  {1, 1},   {13, 13},    {14, 0},
                                                    {29, 0}, {30, 30}, {31, 0},     {32, 32},
                                                    {33, 0}, {-1, 0},  {-32768, 0}, {32767, 0}};
    for (const auto& [given, kept] : kinds)
        EXPECT_EQ(EventTextLibrary::readText(buffer, static_cast<std::int16_t>(given)).kind, kept) << given;
}

} // namespace
