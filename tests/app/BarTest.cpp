/*
 * Exercises the main bar, the splash window and the program help through their public accessors.
 * The bar tests build a fresh MainBar, change its state by calls such as enableSystemEntries(),
 * applyRights() or setProgress(), then read back menu entries, buttons and icons. Separators
 * follow hidden entries after updateSeparators() is called, and the link picture is compared once
 * pending events have run. The splash is driven by a virtual clock, so its timeout takes no real
 * time. The help tests pass in a function that records the URLs, so nothing is opened on the
 * desktop.
 */
#include "BarIcons.h"
#include "ProgramHelp.h"
#include "MainBar.h"
#include "AboutWindow.h"
#include "TimerService.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Reads each action's own visible flag, so the menu need not be open. A visible separator becomes
// "-", and disabled entries are listed too, because being disabled does not hide them.
QStringList visibleTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

TEST(Bar, ShapeButtonsAndHints)
{
    MainBar bar;
    bar.show();
    EXPECT_EQ(bar.size(), QSize(33, 530));
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(bar.picture()->toolTip(), QStringLiteral("Menu"));
    const std::pair<QToolButton*, const char*> buttons[] = {
        {bar.toolButtonCom(), "Łączność"},    {bar.tbPodgl(), "Stan systemu"},
        {bar.toolButtonMan(), "Manipulator"}, {bar.toolButtonZda(), "Zdarzenia"},
        {bar.toolBtnUsers(), "Użytkownicy"},  {bar.toolButtonQuit(), "Przerwij"},
    };
    // Starting at -1 lets the first button stand at y 0 and still pass the strictly-greater check.
    int lastTop = -1;
    for (const auto& [button, hint] : buttons) {
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
        EXPECT_EQ(button->size(), QSize(25, 25));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_GT(button->y(), lastTop) << hint << " stands below the one before";
        lastTop = button->y();
    }
    EXPECT_FALSE(bar.toolButtonQuit()->isEnabled()) << "nothing is read at start";
    // isVisibleTo() asks whether the panel would show if the bar did, so the result reflects the
    // panel's own hidden state rather than whether the bar is on screen.
    EXPECT_FALSE(bar.progressPanel()->isVisibleTo(&bar));
    EXPECT_EQ(bar.gauge()->orientation(), Qt::Vertical);

    QStringList link;
    for (const QAction* a : bar.toolButtonCom()->menu()->actions())
        link << a->text();
    EXPECT_EQ(link, (QStringList{"TCP/IP, RS-232, Modem", "Włącz", "Wyłącz"}));
}

TEST(Bar, MainMenuEntriesInOrderWithHelpTopics)
{
    MainBar bar;
    const MainBar::MainMenu& m = bar.menu();
    // Set by hand so that the full list below does not depend on whether the bar starts with this
    // entry visible.
    m.diagnostics->setVisible(true);
    EXPECT_EQ(
        visibleTexts(bar.mainMenu()),
        (QStringList{"ALARMY", "AWARIE", "-", "Minimalizuj", "Manipulator", "Podgląd obiektu",
                     "Lista zdarzeń", "Użytkownicy", "-", "Połącz...", "Zaloguj ponownie", "-",
                     "Konfiguracja", "-", "Wyjście", "-", "O programie", "Sprawdź aktualizację", "Testy"}));
    EXPECT_EQ(visibleTexts(m.configuration),
              (QStringList{"Ukryj pasek programu", "Zawsze na wierzchu", "-", "TCP/IP, Modem/Telefon",
                           "Serwis", "-", "Mapy", "Nazwy", "-", "Exportuj mapy", "Importuj mapy", "-",
                           "Wczytaj dane programu Konfigo"}));
    EXPECT_EQ(visibleTexts(m.service), (QStringList{"Opcje", "Zapisz rozmiary/położenie"}));

    // The preview entry is a submenu, so its topic sits on menuAction(), the action that stands
    // for it in the parent menu. An entry without the property would read as 0, which matches none
    // of these topics.
    const std::pair<QAction*, int> topics[] = {
        {m.alarms, 201},        {m.troubles, 202},   {m.preview->menuAction(), 203},
        {m.keypad, 204},        {m.connect, 205},    {m.loginAgain, 206},
        {m.minimise, 207},      {m.hide, 208},       {m.stayOnTop, 209},
        {m.linkSettings, 210},  {m.options, 211},    {m.maps, 212},
        {m.names, 213},         {m.exportMaps, 214}, {m.importMaps, 215},
        {m.konfigoImport, 216}, {m.events, 303},     {m.users, 340}};
    for (const auto& [action, topic] : topics)
        EXPECT_EQ(action->property(ProgramHelp::kTopicProperty).toInt(), topic)
            << action->text().toStdString();
}

TEST(Bar, SeparatorOfAHiddenGroupIsHidden)
{
    MainBar bar;
    // Hiding the entries does not itself settle the separators; updateSeparators() has to follow.
    // With the leading group empty, its separator must go as well, or "-" would come first instead
    // of "Minimalizuj".
    bar.menu().alarms->setVisible(false);
    bar.menu().troubles->setVisible(false);
    bar.menu().diagnostics->setVisible(false);
    bar.updateSeparators();
    EXPECT_EQ(visibleTexts(bar.mainMenu()).first(), QStringLiteral("Minimalizuj"));

    // This call hides the maps entry but merely disables the names entry. With export and import
    // hidden as well, one whole group is empty, so three of the four separators remain and "Nazwy"
    // keeps its place between two of them.
    bar.enableSystemEntries(false);
    bar.menu().exportMaps->setVisible(false);
    bar.menu().importMaps->setVisible(false);
    bar.updateSeparators();
    EXPECT_EQ(visibleTexts(bar.menu().configuration),
              (QStringList{"Ukryj pasek programu", "Zawsze na wierzchu", "-", "TCP/IP, Modem/Telefon",
                           "Serwis", "-", "Nazwy", "-", "Wczytaj dane programu Konfigo"}));
}

TEST(Bar, SystemStateDropDownWithoutMapsOffersOnlyTheDisabledEntry)
{
    MainBar bar;
    bar.rebuildPreviewMenu(false, {});
    // An ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(bar.previewMenu()->actions().size(), 1);
    EXPECT_EQ(bar.previewMenu()->actions().first()->text(), QStringLiteral(" Mapa: BRAK"));
    EXPECT_FALSE(bar.previewMenu()->actions().first()->isEnabled());

    bar.rebuildPreviewMenu(true, {"Parter", "Piętro"});
    EXPECT_EQ(visibleTexts(bar.previewMenu()), (QStringList{"ALARMY", "-", "Parter", "Piętro"}));
    // Map indexes start at 0, so -1 shows that the signal has not come.
    int chosen = -1;
    QObject::connect(&bar, &MainBar::mapChosen, [&chosen](int i) { chosen = i; });
    // Positions count the separator: "ALARMY" is 0, "-" is 1, "Parter" is 2 and "Piętro" is 3. The
    // signal carries the index in the list of maps instead, so position 3 must arrive as 1.
    bar.previewMenu()->actions().at(3)->trigger();
    EXPECT_EQ(chosen, 1);
}

TEST(Bar, SystemEntriesAndRights)
{
    MainBar bar;
    const MainBar::MainMenu& m = bar.menu();
    bar.enableSystemEntries(false);
    for (QAction* a : {m.users, m.preview->menuAction(), m.events, m.maps})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    for (QToolButton* b : {bar.toolBtnUsers(), bar.tbPodgl(), bar.toolButtonMan(), bar.toolButtonZda()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Names and keypad are checked for being disabled, whereas the four entries above are checked
    // for being hidden.
    EXPECT_FALSE(m.names->isEnabled());
    EXPECT_FALSE(m.keypad->isEnabled());

    // Applied on top of the disabled state left above, so the entries expected to be visible or
    // enabled show that applyRights() brings them back. Each menu entry must agree with its
    // button: users and events stay off in both places, while preview is available in both.
    bar.applyRights(MenuRules::rightsStateFor(253, 0, true));
    EXPECT_FALSE(m.users->isVisible());
    EXPECT_FALSE(bar.toolBtnUsers()->isEnabled());
    EXPECT_TRUE(m.preview->menuAction()->isVisible());
    EXPECT_TRUE(bar.tbPodgl()->isEnabled());
    EXPECT_FALSE(m.events->isVisible());
    EXPECT_FALSE(bar.toolButtonZda()->isEnabled());
    EXPECT_TRUE(m.maps->isVisible());
    EXPECT_TRUE(m.names->isEnabled());
    EXPECT_TRUE(m.keypad->isEnabled());
    EXPECT_TRUE(bar.toolButtonMan()->isEnabled());
}

TEST(Bar, ExclusiveModeKeepsTheBarOnTopAndInPlace)
{
    MainBar bar;
    // Exclusive mode both ticks and locks the stay-on-top entry, so the user cannot undo it from
    // the menu. The window flag is checked separately, since a ticked entry alone would not keep
    // the bar on top.
    bar.setExclusive(true);
    EXPECT_FALSE(bar.menu().minimise->isEnabled());
    EXPECT_FALSE(bar.menu().hide->isEnabled());
    EXPECT_TRUE(bar.menu().stayOnTop->isChecked());
    EXPECT_FALSE(bar.menu().stayOnTop->isEnabled());
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bar.setExclusive(false);
    EXPECT_TRUE(bar.menu().minimise->isEnabled());
    EXPECT_TRUE(bar.menu().stayOnTop->isEnabled());
}

TEST(Bar, ProgressPanelAndLinkName)
{
    MainBar bar;
    bar.show();
    // The third argument becomes the gauge value and the text becomes its tool tip. The two flags
    // are switched together here, so the panel and the quit button are seen to appear and go as a
    // pair.
    bar.setProgress(true, 40, 10, QStringLiteral("Odczyt nazw"), true);
    EXPECT_TRUE(bar.progressPanel()->isVisible());
    EXPECT_EQ(bar.gauge()->value(), 10);
    EXPECT_EQ(bar.gauge()->toolTip(), QStringLiteral("Odczyt nazw"));
    EXPECT_TRUE(bar.toolButtonQuit()->isEnabled());
    bar.setProgress(false, 40, 99, QString(), false);
    EXPECT_FALSE(bar.progressPanel()->isVisible());
    EXPECT_FALSE(bar.toolButtonQuit()->isEnabled());

    bar.setLinkName(QStringLiteral("3"));
    EXPECT_EQ(bar.st2()->text(), QStringLiteral("3"));
}

TEST(Bar, LinkButtonShowsThePictureTheLastMessageLeft)
{
    MainBar bar;
    bar.show();
    // QIcon has no equality operator, so both sides are rendered at the same size and compared as
    // images, pixel by pixel.
    const auto shown = [&bar] { return bar.toolButtonCom()->icon().pixmap(20, 20).toImage(); };
    const auto drawn = [](int image) { return BarIcons::linkImage(image).pixmap(20, 20).toImage(); };
    // If the two pictures looked alike, the later comparisons could not tell which of them is
    // shown.
    ASSERT_NE(drawn(1), drawn(2));
    bar.setLinkImage(1);
    bar.setLinkImage(2);
    // Lets pending events run before the button is read, so a picture change that waits for the
    // event loop still counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.linkImage(), 2);
    EXPECT_EQ(shown(), drawn(2));
    // A burst that ends on the picture already shown, then one that ends on the other.
    bar.setLinkImage(1);
    bar.setLinkImage(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), drawn(2));
    bar.setLinkImage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), drawn(1));
    bar.setLinkImage(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), drawn(0)) << "no link";
}

TEST(Bar, DraggingMovesTheBarAndF10OpensTheMenu)
{
    MainBar bar;
    bar.move(0, 0);
    bar.show();
    // The window system may place the bar somewhere other than (0, 0), so the start position is
    // read after the window is exposed, and the expected result is relative to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Near the foot of the 33 by 530 bar. Adding (40, 30) gives (56, 530), which lies outside the
    // bar, so the drag must go on beyond its edge.
    const QPoint empty(16, 500);
    const QPoint start = bar.pos();
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, empty);
    // A move is not caused by a button, hence NoButton, but the held left button must appear in
    // the button state for the event to describe a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(empty + QPoint(40, 30)),
                     bar.mapToGlobal(QPointF(empty + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    // The bar has moved by now, so this local point lies a further (40, 30) away on the screen.
    // The check below therefore also requires that the release does not shift the bar again.
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, empty + QPoint(40, 30));
    EXPECT_EQ(bar.pos(), start + QPoint(40, 30));

    bool opened = false;
    QObject::connect(&bar, &MainBar::mainMenuAboutToShow, [&opened] { opened = true; });
    // The key click must return while the menu is open: a menu run in a blocking loop would never
    // reach the check or the close() below.
    QTest::keyClick(&bar, Qt::Key_F10);
    EXPECT_TRUE(opened);
    bar.mainMenu()->close();
}

TEST(Splash, VersionLineClosesOnClickKeyOrAfterFiveSeconds)
{
    // Declared before the splash, so it is destroyed after it.
    VirtualTimerService clock;
    AboutWindow splash(clock);
    splash.setVersion(QStringLiteral("1.04.136"));
    // The label text ends in a space, which is part of the expected string.
    EXPECT_EQ(splash.versionLabel()->text(), QStringLiteral("Wersja 1.04.136 "));
    EXPECT_NE(splash.versionLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    splash.setVersion(QStringLiteral("1.05.001 beta"));
    EXPECT_EQ(splash.versionLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(255, 255, 0));

    splash.showSplash();
    // Checks both sides of the limit: still visible at 4999 ms, closed at 5000 ms.
    clock.advanceBy(4999);
    EXPECT_TRUE(splash.isVisible());
    clock.advanceBy(1);
    EXPECT_FALSE(splash.isVisible());

    splash.showSplash();
    QTest::keyClick(&splash, Qt::Key_A);
    EXPECT_FALSE(splash.isVisible());
    splash.showSplash();
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
    // The key and the click closed the splash before its time was up, so their timers must have
    // been cancelled; one left behind would still be counted here and could close a later showing
    // early.
    EXPECT_EQ(clock.pendingCount(), 0u) << "a closed splash leaves no close pending";
}

TEST(Help, TopicPagesWithTheIndexForTheRest)
{
    QTemporaryDir dir;
    // Opening for writing creates each file, and it stays empty, since page lookup is tested here
    // by which files exist.
    for (const char* name : {"index.html", "205.html"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    ProgramHelp help(dir.path(), [&opened](const QUrl& url) { opened << url; });
    EXPECT_EQ(help.pageFor(205), dir.filePath("205.html"));
    // Topic 216 has no page in the folder and 0 has none either, so both fall back to the index.
    EXPECT_EQ(help.pageFor(216), dir.filePath("index.html"));
    EXPECT_EQ(help.pageFor(0), dir.filePath("index.html"));
    help.open(205);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(dir.filePath("205.html")));
}

TEST(Help, F1OpensTheTopicOfTheFocusedWindow)
{
    QTemporaryDir dir;
    QFile page(dir.filePath("304.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    QList<QUrl> opened;
    ProgramHelp help(dir.path(), [&opened](const QUrl& url) { opened << url; });
    // A filter on the application object sees events for the widgets in its thread, so no window
    // has to pass its keys to the help itself.
    qApp->installEventFilter(&help);
    QWidget window;
    // The topic is set on the window while F1 goes to the child, so the help has to look beyond
    // the widget that receives the key.
    window.setProperty(ProgramHelp::kTopicProperty, 304);
    auto* child = new QWidget(&window);
    child->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    child->setFocus();
    QTest::keyClick(child, Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_F2);
    // Taken off the shared application object before the ASSERT below, which leaves the test at
    // once when it fails.
    qApp->removeEventFilter(&help);
    // An unaccepted key press travels on from child to parent, and the filter could see it twice.
    // One URL means the press was answered once.
    ASSERT_EQ(opened.size(), 1) << "F1 once, nothing for another key";
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(dir.filePath("304.html")));
}
