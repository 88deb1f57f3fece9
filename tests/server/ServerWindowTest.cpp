// The server's window: captions from the language table, the fields bound to the server.

#include "ServerWindow.h"
#include "LanguageWindow.h"
#include "ServerFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace tolvex::test {
namespace {

// Opens a ServerWindow over the fixture's server and checks both directions: captions and widget
// states that follow the server, and settings that change when a field is edited. The environment
// below keeps one QApplication alive for the whole run, since Qt widgets cannot be built without
// it. Apart from the language window test, which needs no server, each test calls open() first,
// then acts through the window's accessors and reads back the server, the port or the log. Work
// that depends on time happens when a test advances the fixture's timers.
class WindowApplication : public ::testing::Environment
{
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps references to argc and argv for its whole life, so they have static
    // storage. The name is a writable array because argv is made of non-const char pointers.
    static inline char name_[] = "server_window_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> app_;
};

// Runs during static initialization, before main. GoogleTest takes ownership of the environment,
// so it must not be deleted here; the variable exists only to make the call happen.
[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new WindowApplication);

class ServerWindowTest : public ServerFixture
{
protected:
    // The server is started before the window, which is bound to it.
    // ServerPortIsEditableOnlyWhileInactive relies on the server being active once this returns.
    void open()
    {
        start(false);
        window = std::make_unique<ServerWindow>(*server, log);
        window->show();
    }

    // Reads the widgets afresh on each call, so a call after setLanguage() sees the new captions.
    QStringList texts() const
    {
        QStringList all;
        for (const QLabel* l : window->findChildren<QLabel*>())
            all << l->text();
        for (const QGroupBox* g : window->findChildren<QGroupBox*>())
            all << g->title();
        // A check box is neither a label nor a group box, so its text is added separately.
        all << window->activeBox()->text();
        return all;
    }

    // As a member of the derived class it is destroyed before the fixture's own members, which it
    // refers to.
    std::unique_ptr<ServerWindow> window;
};

TEST_F(ServerWindowTest, CaptionsFollowTheLanguage)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morvel/Tolvex Server v1.5"));
    const QStringList english{
        "Server Active", "Server",         "Server port:",    "Server access code:",
        "Status:",       "Request count:", "No connections",  "Ridan/ALTRINA connection",
        "Port COM",      "closed",         "no data received"};
    // The list lookup compares whole strings: "Server" must be a caption of its own and is not
    // satisfied by "Server port:".
    for (const QString& t : english)
        EXPECT_TRUE(texts().contains(t)) << t.toStdString();

    // The window stays open here, so it has to change its captions in place when the server's
    // language changes.
    server->setLanguage(slPolish);
    const QStringList polish{"Serwer włączony", "Serwer",
                             "Port serwera:",   "Hasło serwera:",
                             "Stan:",           "Licznik transmisji:",
                             "Brak połaczeń",   "Połączenia z Ridan/ALTRINA",
                             "Port COM",        "zamknięty",
                             "brak danych"};
    for (const QString& t : polish)
        EXPECT_TRUE(texts().contains(t)) << t.toStdString();

    server->setLanguage(slGerman);
    const QStringList german{"Server aktiv.",
                             "Port des Servers:",
                             "Kennwort des Servers:",
                             "Übertragungszähler:",
                             "Keine Verbindung",
                             "Verbindungen mit Ridan/ALTRINA",
                             "COM-Port",
                             "Geschlossen",
                             "Keine Daten empfangen"};
    for (const QString& t : german)
        EXPECT_TRUE(texts().contains(t)) << t.toStdString();
}

TEST_F(ServerWindowTest, LanguageWindowOffersTheThreeLanguages)
{
    // Pairs of stored number and button shown: 0 to 2 map to themselves, and 9, outside that
    // range, falls back to 1.
    const std::pair<int, int> shownAs[]{{0, 0}, {1, 1}, {2, 2}, {9, 1}};
    for (const auto& [stored, checked] : shownAs) {
        const LanguageWindow w(stored);
        EXPECT_EQ(w.chosen(), checked) << stored;
    }
}

TEST_F(ServerWindowTest, ServerPortIsEditableOnlyWhileInactive)
{
    open();
    EXPECT_TRUE(window->activeBox()->isChecked());
    EXPECT_FALSE(window->serverPortField()->isEnabled());
    window->activeBox()->click();
    EXPECT_FALSE(server->isActive());
    EXPECT_TRUE(window->serverPortField()->isEnabled());
    // The new value must reach the settings at once, while the server is still inactive; switching
    // it on again locks the field.
    window->serverPortField()->setValue(4321);
    EXPECT_EQ(server->settings().DPRT, 4321);
    window->activeBox()->click();
    EXPECT_TRUE(server->isActive());
    EXPECT_FALSE(window->serverPortField()->isEnabled());
}

TEST_F(ServerWindowTest, AccessCodeShowsOnlyWhileTheButtonIsHeld)
{
    open();
    QLineEdit* code = window->accessCodeField();
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    QTest::mousePress(window->showCodeButton(), Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(window->showCodeButton(), Qt::LeftButton);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);

    // Selecting first makes the typed text replace a code that is already there instead of being
    // added to it.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("abc"));
    // The access code is kept in the DataPath setting.
    EXPECT_EQ(server->settings().DataPath, QStringLiteral("abc"));
}

TEST_F(ServerWindowTest, ComPortFieldMovesTheServerToAnotherPort)
{
    open();
    timers.advanceBy(1000);
    window->comPortField()->setValue(5);
    // The new port is checked only after the timers have moved on, not right after setValue(): 5
    // in the field becomes "COM5".
    timers.advanceBy(1000);
    EXPECT_EQ(port.name, QStringLiteral("COM5"));
}

TEST_F(ServerWindowTest, DoubleClickClearsOnlyTheList)
{
    open();
    timers.advanceBy(1000);
    QListWidget* list = window->logList();
    // Stops the test on an empty list, where item() would return null for the lines below.
    ASSERT_GT(list->count(), 0);
    const QString last = list->item(list->count() - 1)->text();
    EXPECT_EQ(last, log.lastLine());
    // The signal is emitted directly, so no mouse position over a row has to be worked out.
    Q_EMIT list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(log.lastLine(), last);
}

} // namespace
} // namespace tolvex::test
