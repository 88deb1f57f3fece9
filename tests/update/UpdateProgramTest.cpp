/*
 * Starts the whole program against a local HTTP server and a clock moved by hand, and looks at the
 * update check from the outside. In the first test the server's address is written to the settings
 * before the program is made, and the clock then carries the program through the countdown to its
 * first request. The second test sets no server and opens the window from the menu instead.
 */
#include "MainBar.h"
#include "ProgramFixture.h"
#include "QtApp.h"
#include "TestHttpServer.h"
#include "UpdateCheck.h"
#include "UpdateWindow.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tolvex::testing_program {
namespace {

using UpdateProgramTest = ProgramFixture;

const QString kUpdateFile = QStringLiteral("/Uaktualniacze/Tolvex.txt");

UpdateWindow& updateWindow(const Program& p)
{
    return *qobject_cast<UpdateWindow*>(p.window(WindowId::UpdateCheck));
}

TEST_F(UpdateProgramTest, TheAutomaticCheckBringsUpANewerVersionAndTheChoicesAreKeptAtExit)
{
    test::TestHttpServer http;
    http.answer(kUpdateFile, test::TestHttpServer::ok("[INFO]\n1=-Nowe mapy\n[URL]\nver=1.04.200\n"
                                                      "url=https://example.com/tolvex.tar.gz\n"));
    writeSettings([&](SettingsStore& s) {
        s.writeText(QStringLiteral("update"), QStringLiteral("server"), http.address());
    });
    Program& p = makeProgram();
    UpdateWindow& w = updateWindow(p);

    // One tick short of the countdown nothing may have been asked; the next tick sends the first
    // request.
    clock.advanceBy(UpdateCheck::kTickMs * (UpdateCheck::kCountdownTicks - 1));
    EXPECT_TRUE(http.requests().isEmpty());
    clock.advanceBy(UpdateCheck::kTickMs);
    // The answer brings the window up, and coming up checks once more.
    ASSERT_TRUE(
        test::spinUntil([&] { return http.requests().size() == 2 && w.downloadButton()->isVisible(); }));
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/tolvex.tar.gz"))});

    w.automaticBox()->setChecked(false);
    p.closeBySignal();
    SettingsStore store(settingsFile());
    // The stored byte is the reverse of the box: unchecked gives 1. The 1U returned is the number
    // of bytes read.
    std::array<std::uint8_t, 1> awww{};
    EXPECT_EQ(store.readBinary(QString(), QStringLiteral("awww"), awww), 1U);
    EXPECT_EQ(awww[0], 1);
    EXPECT_EQ(store.readText(QString(), QStringLiteral("wwwver")), QStringLiteral("1.04.200"));
}

TEST_F(UpdateProgramTest, TheMenuEntryWithoutAServerSaysThatNoneIsSet)
{
    Program& p = makeProgram();
    // A minute passes without the window coming up; with no server it takes the menu entry to show
    // it.
    clock.advanceBy(60000);
    EXPECT_FALSE(updateWindow(p).isVisible());
    p.bar().menu().updateCheck->trigger();
    EXPECT_TRUE(updateWindow(p).isVisible());
    EXPECT_EQ(updateWindow(p).textArea()->toPlainText(), UpdateCheck::noServerText());
}

} // namespace
} // namespace tolvex::testing_program
