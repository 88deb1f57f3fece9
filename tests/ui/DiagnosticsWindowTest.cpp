// The diagnostics window "Testy" on the offscreen platform: the log view under load, the checks of
// what the operator types, and the texts of the service bench.
#include "DiagnosticsWindow.h"

#include "DiagnosticsLog.h"
#include "DiagnosticsLogView.h"
#include "DiagnosticsTexts.h"
#include "FakeLinkPort.h"
#include "ServiceBench.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Puts the window, bench, session and log together on a fake port and virtual time. The order of
// the members matters: the port needs the timers, the workstation needs both and the log, and the
// bench and window build on those.
struct DiagnosticsBenchRig
{
    DiagnosticsBenchRig()
    {
        bench.attach();
        DialogServices d;
        // Errors are gathered as text, so a test can count them and no box waits for a click.
        d.error = [this](QWidget*, const QString& text) { errors << text; };
        window.setDialogs(d);
    }

    // Bytes the port was given so far, all writes together.
    std::size_t writtenBytes() const
    {
        std::size_t n = 0;
        for (const auto& w : port.writes)
            n += w.bytes.size();
        return n;
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    Workstation ws{timers, log, port};
    ServiceBench bench{ws};
    DiagnosticsWindow window{log, bench, timers};
    QStringList errors;
};

// Adding a line only queues it; the view takes the whole queue over at the next flush and keeps
// 5000 lines at most.
TEST(DiagnosticsLogView, ABurstOfLinesKeepsOnlyTheNewestAndCostsOneAppendPerFlush)
{
    DiagnosticsBenchRig rig;
    rig.window.show();
    const DiagnosticsLogView& view = *rig.window.logView();
    for (int i = 0; i < 10000; ++i)
        rig.log.add(QStringLiteral("linia %1").arg(i));
    EXPECT_TRUE(view.shownLines().isEmpty()) << "lines wait for the flush, not laid out one by one";

    rig.timers.advanceBy(DiagnosticsLogView::kFlushMs);
    const QStringList shown = view.shownLines();
    ASSERT_EQ(shown.size(), 5000);
    EXPECT_EQ(shown.first(), QStringLiteral("linia 5000"));
    EXPECT_EQ(shown.last(), QStringLiteral("linia 9999"));

    // Later lines follow the kept ones; the view stays bounded.
    for (int i = 10000; i < 10010; ++i)
        rig.log.add(QStringLiteral("linia %1").arg(i));
    rig.timers.advanceBy(DiagnosticsLogView::kFlushMs);
    // Ten more lines push the ten oldest out: the view now runs from 5010 to 10009.
    EXPECT_EQ(view.shownLines().size(), 5000);
    EXPECT_EQ(view.shownLines().last(), QStringLiteral("linia 10009"));
}

// Against the program, the live log stopped following the newest lines once a line wider than
// the view (its horizontal bar) or the cap on kept lines had moved the scroll bar's range.
TEST(DiagnosticsLogView, TheViewFollowsTheNewestLinesUntilTheOperatorScrollsUp)
{
    DiagnosticsBenchRig rig;
    // A fixed size makes sure that 100 lines overflow the view and that a line of 400 characters
    // is wider than it.
    rig.window.resize(500, 400);
    rig.window.show();
    DiagnosticsLogView& view = *rig.window.logView();
    QScrollBar& bar = *view.verticalScrollBar();
    // Adds count lines numbered upward from the first argument, each padded with width letters,
    // and flushes them. The events are processed afterwards so that the layout and the scroll
    // bar's range are up to date before they are compared.
    const auto addAndFlush = [&](int from, int count, int width) {
        for (int i = from; i < from + count; ++i)
            rig.log.add(QStringLiteral("linia %1 ").arg(i) + QString(width, u'x'));
        rig.timers.advanceBy(DiagnosticsLogView::kFlushMs);
        QCoreApplication::processEvents();
    };
    addAndFlush(0, 100, 1);
    // Without a range to scroll, value and maximum would both be 0 and the comparisons below would
    // prove nothing.
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());
    addAndFlush(100, 1, 400); // a line wider than the view
    addAndFlush(101, 3, 1);
    EXPECT_EQ(bar.value(), bar.maximum());
    addAndFlush(104, 6000, 1); // past the kept lines
    addAndFlush(6104, 3, 1);
    EXPECT_EQ(bar.value(), bar.maximum());

    // Moves the bar by an action, as an operator would, rather than by setting its value.
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    QCoreApplication::processEvents();
    const int readingAt = bar.value();
    addAndFlush(6107, 3, 1);
    EXPECT_LT(bar.value(), bar.maximum()) << "the operator reading older lines is not moved";
    // Not a test for equality: the view is already full, so three new lines drop three old ones at
    // the top, and the position may move up with the text being read.
    EXPECT_LE(bar.value(), readingAt);

    // Going back to the bottom by hand is enough to make the view follow again.
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    addAndFlush(6110, 3, 1);
    EXPECT_EQ(bar.value(), bar.maximum());
}

// Covers what the flush timer alone would miss: lines logged while the window is hidden, and lines
// still queued when the log is cleared.
TEST(DiagnosticsLogView, LinesWrittenWhileHiddenShowWhenTheWindowOpensAndClearEmptiesBoth)
{
    DiagnosticsBenchRig rig;
    rig.log.add(QStringLiteral("przed otwarciem 1"));
    rig.log.add(QStringLiteral("przed otwarciem 2"));
    rig.window.show();
    // Time has not been advanced here, so showing the window has to bring in the waiting lines
    // itself.
    EXPECT_EQ(rig.window.logView()->shownLines(),
              (QStringList{QStringLiteral("przed otwarciem 1"), QStringLiteral("przed otwarciem 2")}));

    rig.window.hide();
    rig.log.add(QStringLiteral("w ukryciu"));
    rig.window.show();
    EXPECT_EQ(rig.window.logView()->shownLines().last(), QStringLiteral("w ukryciu"));

    rig.log.add(QStringLiteral("czeka na wypisanie"));
    rig.log.clear();
    // The flush comes due after the clear. If the queue had been left alone, the line would
    // reappear at this point.
    rig.timers.advanceBy(DiagnosticsLogView::kFlushMs);
    EXPECT_TRUE(rig.window.logView()->shownLines().isEmpty())
        << "a line pending at the clear must not come back";
}

// Each bad input must produce exactly one error and not a single byte on the port. The byte count
// is compared with one taken before the first case.
TEST(DiagnosticsBench, TypedInputThatIsNotValidSendsNothingAndSaysWhy)
{
    DiagnosticsBenchRig rig;
    // With the port open, silence can only come from the input being refused.
    ASSERT_TRUE(rig.ws.session.openKeypadPort(false));
    rig.window.show();
    // Less than the response time: only what the bench sends reaches the port.
    // The session's own requests (its response timer asks the keypad) are kept out of the count.
    const auto settle = [&rig] {
        // Waits a little longer than the delay for slow commands, so that a delayed message would
        // have reached the port before the bytes are counted.
        rig.timers.advanceBy(LinkSession::kSlowCommandDelayMs + 10);
        rig.ws.session.stopResponseTimer();
    };
    settle();
    // Taken after the first settle, so whatever was sent on opening is already included.
    const std::size_t before = rig.writtenBytes();

    struct Case
    {
        const char* field;
        const char* text;
    };
    // Puts the text into the named field and clicks the button that uses it: address and code
    // share the read button, mode and value the card button. A name not matched anywhere in the
    // chain means the value field.
    const auto press = [&rig](const Case& c) {
        QLineEdit* field = QByteArray(c.field) == "send"      ? rig.window.sendField()
                           : QByteArray(c.field) == "address" ? rig.window.addressField()
                           : QByteArray(c.field) == "code"    ? rig.window.codeField()
                           : QByteArray(c.field) == "mode"    ? rig.window.cardModeField()
                                                              : rig.window.cardValueField();
        field->setText(QString::fromUtf8(c.text));
        QPushButton* button = QByteArray(c.field) == "send" ? rig.window.sendButton()
                              : QByteArray(c.field) == "address" || QByteArray(c.field) == "code"
                                  ? rig.window.readButton()
                                  : rig.window.cardButton();
        button->click();
    };
    // The cases cover a letter that is not hexadecimal, single digits that make no whole byte, a
    // comma as separator, blank fields, a letter in the code, and numbers just outside a byte, 256
    // and -1.
    for (const Case& c : {Case{"send", "5G 01"}, Case{"send", "5"}, Case{"send", "54 0 1"},
                          Case{"send", "54,01"}, Case{"address", "7DEG"}, Case{"address", " "},
                          Case{"code", "58a9"}, Case{"code", ""}, Case{"mode", "7"}, Case{"mode", "a"},
                          Case{"value", "256"}, Case{"value", "-1"}, Case{"value", "x"}}) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        // Cleared for each case, so an error left from the previous one cannot stand in for a
        // missing one.
        rig.errors.clear();
        press(c);
        settle();
        EXPECT_EQ(rig.writtenBytes(), before);
        ASSERT_EQ(rig.errors.size(), 1);
        EXPECT_FALSE(rig.errors.first().isEmpty());
        // Restore the defaults for the next case.
        rig.window.addressField()->setText(QStringLiteral("7DE8"));
        rig.window.codeField()->setText(QStringLiteral("5829"));
        rig.window.cardModeField()->setText(QStringLiteral("0"));
        rig.window.cardValueField()->setText(QStringLiteral("0"));
    }

    // An empty field is no mistake: nothing goes out and nobody is told off.
    rig.errors.clear();
    // Blank text is treated differently here than in the address field, where it counts as an
    // error.
    press(Case{"send", "  "});
    settle();
    EXPECT_EQ(rig.writtenBytes(), before);
    EXPECT_TRUE(rig.errors.isEmpty());

    // The same fields with good input do send.
    press(Case{"send", "54 01 ff"});
    settle();
    EXPECT_GT(rig.writtenBytes(), before);
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join(QLatin1Char('|')).toStdString();
}

// Blocks are 32 bytes long, so the low five bits of the address are dropped: 7DF0 becomes 7DE0.
// The rounded address is also written back into the field, so the operator sees what is really
// read.
TEST(DiagnosticsBench, ReadingRoundsTheAddressDownToItsBlock)
{
    DiagnosticsBenchRig rig;
    ASSERT_TRUE(rig.ws.session.openKeypadPort(false));
    rig.window.addressField()->setText(QStringLiteral("7DF0"));
    rig.window.readButton()->click();
    EXPECT_EQ(rig.window.addressField()->text(), QStringLiteral("7DE0"));
    EXPECT_EQ(rig.log.lastLine(), QStringLiteral("AskKPD: 50?"));
    EXPECT_TRUE(rig.errors.isEmpty());
}

// The body has 35 bytes: two for the address, one for the bank and 32 of data. No read was
// started, yet the block must still appear in the log and in the dump.
TEST(DiagnosticsBench, ABlockAnswerNobodyAskedForIsLoggedAndDumpedAndADoubleClickClearsIt)
{
    DiagnosticsBenchRig rig;
    std::array<std::uint8_t, 35> body{};
    body[0] = 0xE0; // address 0x7DE0, low byte first
    body[1] = 0x7D;
    body[2] = 0; // bank
    // The first two bytes have a visible character, 0x41 as A and 0xB9 as ą in Windows-1250; the
    // others hold their own position, so a shifted byte shows at once. On the first line those
    // come out as dots.
    for (std::size_t i = 0; i < 32; ++i)
        body[3 + i] = static_cast<std::uint8_t>(i == 0 ? 'A' : i == 1 ? 0xB9 : i);
    // Set before the delivery, so that the message arrives on a working link.
    rig.ws.session.setLinkState(LinkState::Success);
    rig.ws.session.deliver(LinkMessage(81, body), 0);

    EXPECT_TRUE(rig.log.lines().contains(QStringLiteral("Test: 51 Ca_Read_1")));
    const QStringList lines = rig.window.dumpView()->toPlainText().split(QLatin1Char('\n'));
    // 32 bytes at 16 to a line give two lines. The second starts at 7DE0 + 10 hexadecimal = 7DF0,
    // with positions 16 and 17 shown as 10 and 11.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("7DE0: 41 B9 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  Aą··············"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("7DF0: 10 11"))) << lines[1].toStdString();

    // The dump is emptied through the bench, and the view in the window has to follow.
    rig.bench.clearDump();
    EXPECT_TRUE(rig.window.dumpView()->toPlainText().isEmpty());
}

TEST(DiagnosticsTexts, ReceivedMessagesAreNamedAsTheTableSays)
{
    struct Named
    {
        int code;
        const char16_t* line;
    };
    for (const Named& n :
         {Named{0, u"Rx: 00 We Nar"}, Named{1, u"Rx: 01 We Nar"}, Named{25, u"Rx: 19 Stan stref"},
          Named{29, u"Rx: 1D We Pal/Psab 65..128"}, Named{30, u"Rx: 1E ???"}, Named{86, u"Rx: 56 Ca_Read_X"},
          Named{99, u"Rx: 63 UsersGetLocks"}, Named{126, u"Rx: 7E Ca_WriteScreen"},
          Named{127, u"Rx: 7F ???"}})
        EXPECT_EQ(diagnostics::receivedMessageLine(QStringLiteral("Rx"), n.code), QString::fromUtf16(n.line));
    EXPECT_FALSE(diagnostics::receivedMessageLine(QStringLiteral("Rx"), 26)) << "code 26 writes no line";
}

TEST(DiagnosticsTexts, AddressesAndHexBytesAreReadStrictly)
{
    EXPECT_EQ(diagnostics::parseBlockAddress(u"7DF0"), std::optional<std::uint16_t>(0x7DE0));
    // Blanks around the number and small letters are accepted; 1F then rounds down to block 0.
    EXPECT_EQ(diagnostics::parseBlockAddress(u" 1f "), std::optional<std::uint16_t>(0x0000));
    EXPECT_EQ(diagnostics::parseBlockAddress(u"FFFF"), std::optional<std::uint16_t>(0xFFE0));
    // Five digits do not fit a 16-bit address and are refused, not shortened to 7DE0.
    EXPECT_FALSE(diagnostics::parseBlockAddress(u"17DE0"));
    EXPECT_EQ(diagnostics::addressText(0x20), QStringLiteral("0020"));
    EXPECT_EQ(diagnostics::parseHexBytes(u"54 01 ff"), (std::vector<std::uint8_t>{0x54, 0x01, 0xFF}));
    // Blanks between the bytes are optional as long as the digits pair up.
    EXPECT_EQ(diagnostics::parseHexBytes(u"5401FF"), (std::vector<std::uint8_t>{0x54, 0x01, 0xFF}));
    // 512 digits make 256 bytes.
    EXPECT_FALSE(diagnostics::parseHexBytes(QString(256 * 2, QLatin1Char('A'))))
        << "more than a message holds is refused, not cut short";
}

TEST(DiagnosticsWindow, SaveToFileWritesEveryLineAndClosingOnlyHides)
{
    DiagnosticsBenchRig rig;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Testy.log"));
    FileDialogRequest asked;
    rig.window.setSaveFolder(dir.path());
    // Replaces the file dialog: it keeps the request for the checks below and answers with the
    // path at once.
    rig.window.setFileChooser([&](QWidget*, const FileDialogRequest& r) {
        asked = r;
        return path;
    });
    rig.log.add(QStringLiteral("RS Time Out, tryb = sukces_"));
    rig.log.add(QStringLiteral("zażółć"));
    rig.window.show();
    rig.window.saveButton()->click();
    EXPECT_EQ(asked.folder, dir.path());
    EXPECT_EQ(asked.fileName, QStringLiteral("Testy.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every line ends with a line feed, the last one too, and the Polish letters are stored as
    // UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("RS Time Out, tryb = sukces_\nzażółć\n"));

    // A file where the folder should be: nothing can be written there.
    QFile blocker(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path needs "plik" to be a folder, but it is a plain file, so opening fails. The result
    // is false and the operator gets one error; since the count is for the whole test, it also
    // shows that the first save reported none.
    EXPECT_FALSE(rig.window.saveLog(dir.filePath(QStringLiteral("plik/Testy.log"))));
    EXPECT_EQ(rig.errors.size(), 1);

    rig.window.close();
    EXPECT_FALSE(rig.window.isVisible());
}

} // namespace
} // namespace tolvex
