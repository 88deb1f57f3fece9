/*
 * Checks that window geometry, the current tab page and table column widths survive storage in an
 * ini file in a temporary directory. A test either saves one widget and restores another with the
 * same record name, or writes an encoded record by hand and restores from that. Where persistence
 * matters, reopened() swaps the fixture's store for a new one on the same path in between. Widgets
 * start with values unlike the stored ones, so a skipped or unwanted restore shows.
 */
#include "WindowPositions.h"

#include "SettingsStore.h"
#include "WindowPosition.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace tolvex;

namespace {

const QString kPos = QStringLiteral("pos");

class WindowPositionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
        desktop = QGuiApplication::primaryScreen()->availableGeometry();
    }

    // Drops the fixture's store before opening the same path again, so the values read cannot come
    // from the old object. Afterwards `store` is null: use the returned store, and call
    // storedPlain() before this.
    std::unique_ptr<SettingsStore> reopened()
    {
        store.reset();
        return std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("ustawienia.ini")));
    }

    // Decodes the raw record, so a save can be checked without relying on restoreWindowPosition().
    WindowPosition storedPlain(const QString& name)
    {
        std::array<std::uint8_t, WindowPosition::kSize> bytes{};
        store->readBinary(kPos, name, bytes);
        return WindowPosition::decode(bytes);
    }

    // Must stay declared before `store`: the store's initialiser takes its path from here, and
    // reverse destruction closes the store before the directory is deleted.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store =
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("ustawienia.ini")));
    QRect desktop;
};

} // namespace

TEST_F(WindowPositionsTest, WindowGetsItsSavedPlaceBackUnderItsHintsName)
{
    QWidget saved;
    saved.setWindowTitle(QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    // The tool tip, not the title, names the record: the two titles differ after the colon while
    // both tool tips match.
    saved.setToolTip(QStringLiteral("Lista zdarzeń"));
    saved.setGeometry(40, 60, 320, 240);
    saveWindowPosition(saved, *store, kPos);
    EXPECT_EQ(storedPlain(QStringLiteral("Lista zdarzeń")), (WindowPosition{40, 60, 320, 240}));

    const auto s = reopened();
    QWidget restored;
    restored.setWindowTitle(QStringLiteral("Lista zdarzeń : zdarzenia wybrane"));
    restored.setToolTip(QStringLiteral("Lista zdarzeń"));
    restored.resize(100, 100);
    restoreWindowPosition(restored, *s, kPos);
    EXPECT_EQ(restored.geometry(), QRect(40, 60, 320, 240));

    // Without a tool tip the title is the name; nothing is stored under it, so the geometry must
    // stay as set.
    QWidget unnamed;
    unnamed.setWindowTitle(QStringLiteral("Awarie"));
    unnamed.setGeometry(5, 6, 70, 80);
    restoreWindowPosition(unnamed, *s, kPos);
    EXPECT_EQ(unnamed.geometry(), QRect(5, 6, 70, 80));
}

TEST_F(WindowPositionsTest, FixedSizeAndToolWindowsOnlyMoveAndLowWindowsAreCentred)
{
    // The stored top leaves 11 rows of the desktop, too few for a height of 120, so the window
    // keeps x = 30 but is centred vertically. On a desktop 600 high starting at 0, y becomes (600
    // - 120) / 2 = 240.
    store->writeBinary(kPos, QStringLiteral("Hasło"),
                       WindowPosition{30, desktop.bottom() - 10, 500, 400}.encode());
    store->writeBinary(kPos, QStringLiteral("Manipulator"), WindowPosition{50, 70, 500, 400}.encode());

    QWidget fixed;
    fixed.setWindowTitle(QStringLiteral("Hasło"));
    fixed.setFixedSize(200, 120);
    restoreWindowPosition(fixed, *store, kPos);
    EXPECT_EQ(fixed.geometry(), QRect(30, desktop.top() + (desktop.height() - 120) / 2, 200, 120));

    // Resizable, yet it takes just the stored corner 50, 70 and keeps its own 260 x 300.
    QWidget tool(nullptr, Qt::Tool);
    tool.setWindowTitle(QStringLiteral("Manipulator"));
    tool.resize(260, 300);
    restoreWindowPosition(tool, *store, kPos);
    EXPECT_EQ(tool.geometry(), QRect(50, 70, 260, 300));
}

TEST_F(WindowPositionsTest, MaximisedWindowDoesNotOverwriteItsStoredPlace)
{
    store->writeBinary(kPos, QStringLiteral("Mapa"), WindowPosition{10, 20, 300, 200}.encode());
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mapa"));
    window.showMaximized();
    // If the platform did not maximise the window, the save would take the ordinary path and the
    // test would prove nothing.
    ASSERT_TRUE(window.isMaximized());
    saveWindowPosition(window, *store, kPos);
    EXPECT_EQ(storedPlain(QStringLiteral("Mapa")), (WindowPosition{10, 20, 300, 200}));
}

TEST_F(WindowPositionsTest, TabPageComesBackWithThePosition)
{
    QTabWidget saved;
    saved.setWindowTitle(QStringLiteral("Opcje"));
    for (const char* page : {"Ogólne", "Wydruk", "Wyjścia"})
        saved.addTab(new QWidget, QString::fromUtf8(page));
    // A freshly filled tab widget starts on page 0, so index 2 reveals a restore that did nothing.
    saved.setCurrentIndex(2);
    saved.setGeometry(15, 25, 400, 300);
    saveWindowPositionWithPage(saved, saved, *store, kPos);

    const auto s = reopened();
    QTabWidget restored;
    restored.setWindowTitle(QStringLiteral("Opcje"));
    for (const char* page : {"Ogólne", "Wydruk", "Wyjścia"})
        restored.addTab(new QWidget, QString::fromUtf8(page));
    restoreWindowPositionWithPage(restored, restored, *s, kPos);
    EXPECT_EQ(restored.currentIndex(), 2);
    EXPECT_EQ(restored.geometry(), QRect(15, 25, 400, 300));

    // A page that the window no longer has is not selected.
    QTabWidget fewer;
    fewer.setWindowTitle(QStringLiteral("Opcje"));
    fewer.addTab(new QWidget, QStringLiteral("Ogólne"));
    restoreWindowPositionWithPage(fewer, fewer, *s, kPos);
    EXPECT_EQ(fewer.currentIndex(), 0);
}

namespace {

// Row header visibility matters to the column tests: with it hidden, the last column's width is
// not restored.
std::unique_ptr<QTableWidget> grid(const QString& title, int columns, bool rowHeaders)
{
    auto table = std::make_unique<QTableWidget>(3, columns);
    table->setWindowTitle(title);
    table->verticalHeader()->setVisible(rowHeaders);
    return table;
}

} // namespace

TEST_F(WindowPositionsTest, GridWindowKeepsItsColumnWidths)
{
    auto saved = grid(QStringLiteral("Użytkownicy"), 4, true);
    saved->setGeometry(20, 30, 500, 300);
    const int widths[] = {40, 180, 90, 77};
    for (int c = 0; c < 4; ++c)
        saved->setColumnWidth(c, widths[c]);
    saveWindowPositionWithGrid(*saved, *saved, *store, kPos);

    const auto s = reopened();
    auto restored = grid(QStringLiteral("Użytkownicy"), 4, true);
    restored->setGeometry(0, 0, 100, 100);
    restoreWindowPositionWithGrid(*restored, *restored, *s, kPos);
    EXPECT_EQ(restored->geometry(), QRect(20, 30, 500, 300));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(restored->columnWidth(c), widths[c]) << "column " << c;

    // Without row headers the last column is left to the grid.
    auto plain = grid(QStringLiteral("Użytkownicy"), 4, false);
    // The stored width is 77; still reading 55 shows that the restore skipped this column.
    plain->setColumnWidth(3, 55);
    restoreWindowPositionWithGrid(*plain, *plain, *s, kPos);
    EXPECT_EQ(plain->columnWidth(0), 40);
    EXPECT_EQ(plain->columnWidth(2), 90);
    EXPECT_EQ(plain->columnWidth(3), 55);
}

TEST_F(WindowPositionsTest, ColumnWidthOver750RestoresTheWindowButNoWidth)
{
    GridPosition stored;
    stored.window = {20, 30, 500, 300};
    // One column above 750 voids the whole set: column 0 keeps 33 although its stored 100 is
    // within the limit. The window part is applied regardless.
    stored.columns = {100, 751, 100};
    store->writeBinary(kPos, QStringLiteral("Zdarzenia"), stored.encode());
    auto table = grid(QStringLiteral("Zdarzenia"), 3, true);
    table->setColumnWidth(0, 33);
    table->setColumnWidth(1, 44);
    restoreWindowPositionWithGrid(*table, *table, *store, kPos);
    EXPECT_EQ(table->geometry(), QRect(20, 30, 500, 300));
    EXPECT_EQ(table->columnWidth(0), 33);
    EXPECT_EQ(table->columnWidth(1), 44);
}

TEST_F(WindowPositionsTest, MissingOrShortGridRecordLeavesTheColumnsVisible)
{
    // A plain window record has no column data, so the grid restore ignores it entirely: even its
    // geometry is not applied, unlike the record with an over-wide column.
    store->writeBinary(kPos, QStringLiteral("Karty"), WindowPosition{20, 30, 500, 300}.encode());
    auto table = grid(QStringLiteral("Karty"), 3, true);
    table->setGeometry(1, 2, 300, 200);
    table->setColumnWidth(0, 60);
    restoreWindowPositionWithGrid(*table, *table, *store, kPos);
    EXPECT_EQ(table->columnWidth(0), 60);
    EXPECT_EQ(table->geometry(), QRect(1, 2, 300, 200));
    auto missing = grid(QStringLiteral("Brak"), 3, true);
    missing->setColumnWidth(0, 60);
    restoreWindowPositionWithGrid(*missing, *missing, *store, kPos);
    EXPECT_EQ(missing->columnWidth(0), 60);
}
