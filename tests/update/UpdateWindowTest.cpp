/*
 * Drives the update window over a real check that talks to a local HTTP server, with the check's
 * timers moved by hand. Showing the window starts a check, and its answer sets the text, the
 * banner and the download button; an automatic check can bring the window up by itself. Each test
 * sets the server's answer first, shows the window or starts the check, and waits with settle()
 * before it looks at the result.
 */
#include "UpdateWindow.h"
#include "UpdateCheckFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tolvex::test {
namespace {

// The window over a check of the test server; "Pobierz" hands its address to a fake browser.
class UpdateWindowTest : public UpdateCheckFixture
{
protected:
    // The check has to exist before the window, which is built over it. The opener is replaced at
    // once, so that no test starts a real browser.
    UpdateWindow& makeWindow()
    {
        makeCheck();
        window = std::make_unique<UpdateWindow>(*check, kOwnVersion);
        window->setOpenUrl([this](const QUrl& url) { opened.push_back(url); });
        return *window;
    }

    // Runs until the server has had `requests` requests and the last check has ended.
    bool settle(int requests)
    {
        // The count runs from the start of the test and must match exactly, so a request too many
        // fails the wait. The busy test is needed as well, because the server sees a request
        // before the check has handled its answer.
        return spinUntil([&] { return http.requests().size() == requests && !check->busy(); });
    }

    // As a member of the derived class it is destroyed before the base fixture's members.
    std::unique_ptr<UpdateWindow> window;
    std::vector<QUrl> opened;
};

TEST_F(UpdateWindowTest, ANewerVersionShowsTheBannerAndPobierzOpensItsAddressInTheBrowser)
{
    http.answer(kFilePath, TestHttpServer::ok(newerWithAddress()));
    UpdateWindow& w = makeWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tolvex Wersja: 1.04.136"));
    w.show();
    // No events have run since show(), so this is still the text of the waiting check.
    EXPECT_EQ(w.textArea()->toPlainText(), QStringLiteral("Łączę z 127.0.0.1...."));
    EXPECT_FALSE(w.banner()->isVisible());
    ASSERT_TRUE(settle(1));

    EXPECT_TRUE(w.banner()->isVisible());
    EXPECT_EQ(w.banner()->text(), QStringLiteral("JEST DOSTĘPNA NOWSZA WERSJA PROGRAMU!"));
    EXPECT_EQ(w.textArea()->toPlainText(), QStringLiteral(" Nowe mapy\n Szybszy odczyt zdarzeń"));
    ASSERT_TRUE(w.downloadButton()->isVisible());
    EXPECT_EQ(w.downloadButton()->toolTip(), QStringLiteral("https://example.com/tolvex-1.04.200.tar.gz"));
    w.grab().save(QStringLiteral("/tmp/tolvex-update-window.png"));

    QTest::mouseClick(w.downloadButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://example.com/tolvex-1.04.200.tar.gz")));
    // Nothing else was fetched: the program only hands the address on.
    EXPECT_EQ(http.requests().size(), 1);

    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UpdateWindowTest, TheAutomaticCheckBringsTheWindowUpOnlyForANewerVersion)
{
    // The server offers the program's own version, which is not newer, so the window stays down
    // after the countdown.
    http.answer(kFilePath, TestHttpServer::ok("[INFO]\n1=-Bez zmian\n[URL]\nver=1.04.136\n"));
    UpdateWindow& w = makeWindow();
    check->begin();
    timers.advanceBy(UpdateCheck::kTickMs * UpdateCheck::kCountdownTicks);
    ASSERT_TRUE(settle(1));
    EXPECT_FALSE(w.isVisible());

    http.answer(kFilePath, TestHttpServer::ok(newerWithAddress()));
    // Request 2 is this check and request 3 the one made by the window coming up; waiting for 2
    // would stop in between.
    check->startCheck();
    // Coming up is a showing like any other: it checks again, and that answer fills the window.
    ASSERT_TRUE(settle(3));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.banner()->isVisible());
    EXPECT_TRUE(w.downloadButton()->isVisible());
    EXPECT_EQ(w.textArea()->toPlainText(), QStringLiteral(" Nowe mapy\n Szybszy odczyt zdarzeń"));
}

TEST_F(UpdateWindowTest, AnErrorHidesTheOfferOfTheCheckBefore)
{
    http.answer(kFilePath, TestHttpServer::ok(newerWithAddress()));
    UpdateWindow& w = makeWindow();
    w.show();
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(w.downloadButton()->isVisible());
    w.hide();

    // The window still holds the offer of the first answer. Showing it again makes the second
    // request, whose error must clear banner and button.
    http.answer(kFilePath, TestHttpServer::response(404, "Not Found", ""));
    w.show();
    ASSERT_TRUE(settle(2));
    EXPECT_FALSE(w.banner()->isVisible());
    EXPECT_FALSE(w.downloadButton()->isVisible());
    EXPECT_EQ(w.textArea()->toPlainText(), QStringLiteral("Serwer odpowiedział błędem HTTP 404 Not Found."));
}

TEST_F(UpdateWindowTest, TheBoxIsTheAutomaticCheck)
{
    UpdateWindow& w = makeWindow();
    EXPECT_TRUE(w.automaticBox()->isChecked());
    w.automaticBox()->setChecked(false);
    EXPECT_FALSE(check->automatic());
}

} // namespace
} // namespace tolvex::test
