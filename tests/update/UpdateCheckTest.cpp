/*
 * Drives the update check against a local HTTP server and compares the signals it emits with what
 * each kind of answer should produce. A test scripts the server, builds a check with makeCheck(),
 * starts it directly or through the countdown, and spins the event loop until it ends. Two clocks
 * are involved: sockets need the loop to run, while the countdown and the time-out move only
 * through timers.advanceBy(). The recorded signals belong to the fixture and outlive each check,
 * so loops that judge them per case must clear them.
 */
#include "UpdateCheckFixture.h"
#include "UpdateFetch.h"

#include <QFile>
#include <QTemporaryDir>

namespace tolvex::test {
namespace {

using UpdateCheckTest = UpdateCheckFixture;

const QString kConnecting = QStringLiteral("Łączę z 127.0.0.1....");

TEST_F(UpdateCheckTest, CannedAnswersOfTheServer)
{
    struct Case
    {
        const char* what;
        TestHttpServer::Answer answer;
        QStringList shown;
        bool newer;
        QString offered;
        // Expected version after the check, which starts from 0.0.1. That value survives an error
        // or a text without sections, while a sectioned answer lacking [URL] leaves it empty.
        QString serverVersion;
    };
    // The dash after `1=` is shown as a space, and the byte F1 as ń, its Windows-1250 meaning.
    const QStringList news{QStringLiteral(" Nowe mapy"), QStringLiteral(" Szybszy odczyt zdarzeń")};
    // Versions compare by number, part by part: 1.04.200 is newer than our 1.04.136 because 200 >
    // 136, and 1.04.1 is older because 1 < 136, though it is a prefix of ours. A newer version is
    // reported even when its address is missing or is a file: URL; only the download offer is
    // dropped.
    const Case cases[] = {
        {"a newer version with its address",
         {TestHttpServer::ok(newerWithAddress())},
         news,
         true,
         QStringLiteral("https://example.com/tolvex-1.04.200.tar.gz"),
         QStringLiteral("1.04.200")},
        {"the same version",
         {TestHttpServer::ok("[INFO]\n1=-Bez zmian\n[URL]\nver=1.04.136\nurl=https://example.com/t\n")},
         {QStringLiteral(" Bez zmian")},
         false,
         QString(),
         QStringLiteral("1.04.136")},
        {"an older version that is a beginning of ours",
         {TestHttpServer::ok("[INFO]\n1=-Stara\n[URL]\nver=1.04.1\nurl=https://example.com/t\n")},
         {QStringLiteral(" Stara")},
         false,
         QString(),
         QStringLiteral("1.04.1")},
        {"a newer version without an address",
         {TestHttpServer::ok("[INFO]\n1=-Nowa\n[URL]\nver=1.04.200\n")},
         {QStringLiteral(" Nowa")},
         true,
         QString(),
         QStringLiteral("1.04.200")},
        {"a newer version whose address is no web address",
         {TestHttpServer::ok("[INFO]\n1=-Nowa\n[URL]\nver=1.04.200\nurl=file:///bin/sh\n")},
         {QStringLiteral(" Nowa")},
         true,
         QString(),
         QStringLiteral("1.04.200")},
        {"news without section URL",
         {TestHttpServer::ok("[INFO]\n1=-Tylko wiadomo\x9C\xE6\n")},
         {QStringLiteral(" Tylko wiadomość")},
         false,
         QString(),
         QString()},
        {"a text without sections is shown as it stands",
         {TestHttpServer::ok("Serwis w przebudowie\nZapraszamy jutro\n")},
         {QStringLiteral("Serwis w przebudowie"), QStringLiteral("Zapraszamy jutro")},
         false,
         QString(),
         QStringLiteral("0.0.1")},
        {"a missing file",
         {TestHttpServer::response(404, "Not Found", "<html>nic</html>")},
         {UpdateFetch::httpErrorText(404, QStringLiteral("Not Found"))},
         false,
         QString(),
         QStringLiteral("0.0.1")},
        {"a server error",
         {TestHttpServer::response(500, "Internal Server Error", "")},
         {UpdateFetch::httpErrorText(500, QStringLiteral("Internal Server Error"))},
         false,
         QString(),
         QStringLiteral("0.0.1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.answer(kFilePath, c.answer);
        makeCheck().setServerVersion(QStringLiteral("0.0.1"));
        // makeCheck() replaces the check but not these records, which still hold the previous
        // case. `started` is left to grow, hence last() below.
        shown.clear();
        newerFound = 0;
        offered.clear();

        check->startCheck();
        EXPECT_EQ(started.last(), kConnecting);
        ASSERT_TRUE(finish());
        EXPECT_EQ(http.requests().last(), kFilePath);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown.front(), c.shown);
        EXPECT_EQ(newerFound, c.newer ? 1 : 0);
        EXPECT_EQ(offered.empty() ? QString() : offered.front().toString(), c.offered);
        EXPECT_EQ(check->serverVersion(), c.serverVersion);
    }
}

TEST_F(UpdateCheckTest, AnEmptyAnswerLeavesTheConnectingLine)
{
    // A successful answer with an empty body: the check ends without emitting textShown.
    http.answer(kFilePath, TestHttpServer::ok(""));
    makeCheck().startCheck();
    ASSERT_TRUE(finish());
    EXPECT_EQ(started, QStringList{kConnecting});
    EXPECT_TRUE(shown.empty());
}

TEST_F(UpdateCheckTest, ARefusedConnectionIsTheOnlyLineShown)
{
    http.stopListening();
    makeCheck().startCheck();
    ASSERT_TRUE(finish());
    EXPECT_EQ(lastShown(), QStringList{UpdateFetch::refusedText(QStringLiteral("127.0.0.1"))});
    EXPECT_EQ(newerFound, 0);
}

TEST_F(UpdateCheckTest, ASilentServerEndsTheCheckAfter15SecondsOnTheProgramsClock)
{
    http.answer(kFilePath, TestHttpServer::Answer{QByteArray(), /*silent=*/true});
    makeCheck().startCheck();
    // The request must have reached the server before virtual time moves; otherwise the time-out
    // could strike while still connecting, which is not the case under test.
    ASSERT_TRUE(spinUntil([this] { return http.requests().size() == 1; }));

    // Virtual time has stood still since startCheck(), so the limit can be tested to the
    // millisecond: still busy one before it, ended on it.
    timers.advanceBy(UpdateFetch::kTimeoutMs - 1);
    EXPECT_TRUE(check->busy());
    EXPECT_TRUE(shown.empty());
    timers.advanceBy(1);
    EXPECT_FALSE(check->busy());
    EXPECT_EQ(lastShown(), QStringList{UpdateFetch::timeoutText(QStringLiteral("127.0.0.1"))});
    // The connection is given up, not left waiting.
    EXPECT_TRUE(spinUntil([this] { return http.closedConnections() == 1; }));
}

TEST_F(UpdateCheckTest, AnAnswerOver64KiBIsRefusedAsItArrives)
{
    struct Case
    {
        const char* what;
        // Size of the whole body, including the sections at its start.
        qsizetype size;
        bool withLength;
        bool accepted;
    };
    // The server keeps the connection open after what it sent: a refusal must not wait for the
    // end of the answer (nor for the time-out).
    const Case cases[] = {
        {"announced over the limit, nothing of it sent", 70000, true, false},
        {"sent over the limit without announcing its length", 70000, false, false},
        {"exactly the limit", UpdateFetch::kMaxBytes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body = "[INFO]\n1=-Nowa\n[URL]\nver=1.04.200\n";
        // Pads to the exact size: the text is 34 bytes, so a size of 70000 adds 69966 '#'
        // characters. The padding follows the `ver` line, outside [INFO], and so is not shown.
        body += QByteArray(c.size - body.size(), '#');
        QByteArray bytes = TestHttpServer::response(200, "OK", body, c.withLength);
        // Leaves just the headers, whose announced length alone must cause the refusal.
        if (c.withLength && !c.accepted) bytes.chop(body.size());
        http.answer(kFilePath, TestHttpServer::Answer{bytes, false, /*keepOpen=*/!c.accepted});
        makeCheck().startCheck();
        ASSERT_TRUE(finish());
        if (c.accepted)
            EXPECT_EQ(lastShown(), QStringList{QStringLiteral(" Nowa")});
        else
            EXPECT_EQ(lastShown(), QStringList{UpdateFetch::tooLargeText()});
        shown.clear();
    }
}

TEST_F(UpdateCheckTest, OpeningTheWindowDuringACheckStartsNoSecondFetch)
{
    // A silent server keeps the first check running, so the later calls meet a busy check both
    // before and after its request arrives.
    http.answer(kFilePath, TestHttpServer::Answer{QByteArray(), /*silent=*/true});
    makeCheck().startCheck();
    check->startCheck();
    EXPECT_EQ(started.size(), 1);
    ASSERT_TRUE(spinUntil([this] { return http.requests().size() == 1; }));
    check->startCheck();
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(check->busy());
}

TEST_F(UpdateCheckTest, TheAutomaticCheckRunsTenSecondsAfterStart)
{
    http.answer(kFilePath, TestHttpServer::ok(newerWithAddress()));
    makeCheck().begin();
    // Stops one tick short of the end, so a countdown that fires early is caught; the next tick
    // must start the check.
    timers.advanceBy(UpdateCheck::kTickMs * (UpdateCheck::kCountdownTicks - 1));
    EXPECT_TRUE(started.isEmpty());
    timers.advanceBy(UpdateCheck::kTickMs);
    EXPECT_EQ(started.size(), 1);
    ASSERT_TRUE(finish());
    EXPECT_EQ(newerFound, 1);
    // Once done, the countdown is over for this run.
    timers.advanceBy(60000);
    EXPECT_FALSE(check->countingDown());
    EXPECT_EQ(http.requests().size(), 1);
}

TEST_F(UpdateCheckTest, NoAutomaticCheckWhenSwitchedOffOrUntickedOrWithoutServer)
{
    makeCheck().setAutomatic(false);
    check->begin();
    timers.advanceBy(60000);
    EXPECT_TRUE(started.isEmpty());

    // A new check is automatic unless told otherwise. Switching it off halfway through the ten
    // seconds must cancel the countdown already running.
    makeCheck().begin();
    timers.advanceBy(5000);
    check->setAutomatic(false);
    timers.advanceBy(60000);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(check->countingDown());

    // The argument is a present optional holding an empty string, so value_or() keeps it instead
    // of falling back to the test server.
    makeCheck(QString()).begin();
    timers.advanceBy(60000);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(UpdateCheckTest, WithoutAServerTheWindowSaysSoAndNothingIsFetched)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), UpdateCheck::noServerText()},
        {QStringLiteral("ftp://www.example.pl"),
         UpdateCheck::badServerText(QStringLiteral("ftp://www.example.pl"))},
    };
    for (const auto& [server, text] : cases) {
        makeCheck(server).startCheck();
        // Asserted without spinning the loop: an unusable address is reported within startCheck()
        // itself.
        EXPECT_FALSE(check->busy());
        EXPECT_EQ(lastShown(), QStringList{text});
    }
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(UpdateCheckTest, TheLastAnswerOrErrorIsKeptInTheScratchFile)
{
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("tolvex.ini"));
    auto contents = [&] {
        QFile f(scratch);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // No answer is scripted for the path yet, so the server replies 404 and the error text, with a
    // line feed, becomes the file's content.
    makeCheck(std::nullopt, scratch).startCheck();
    ASSERT_TRUE(finish());
    EXPECT_EQ(contents(), UpdateFetch::httpErrorText(404, QStringLiteral("Not Found")) + QLatin1Char('\n'));

    http.answer(kFilePath, TestHttpServer::ok(newerWithAddress()));
    // The same check can be started again once it has ended. Its answer replaces the error line
    // rather than following it, and the CR LF line ends arrive in the file as plain LF.
    check->startCheck();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(contents().startsWith(QStringLiteral("[INFO]\n1=-Nowe mapy\n")));
}

} // namespace
} // namespace tolvex::test
