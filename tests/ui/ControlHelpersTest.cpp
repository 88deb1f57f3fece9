/*
 * Checks that switching an input off greys it without losing its enabled state where it can be
 * read-only, that a grid column is fitted to its widest text, and that a missing sound is reported
 * as a failure. Each test builds what it needs and leaves nothing behind for the others, so their
 * order does not matter. Expected colours and widths are computed from the running application's
 * palette and fonts, not written as fixed numbers. Widgets need a QApplication, so one must exist
 * before these tests run.
 */
#include "ControlHelpers.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(SetInputEnabled, FieldsTurnReadOnlyAndGreyedOthersDisabled)
{
    const QPalette standard = QApplication::palette();
    QLineEdit edit;
    edit.setInputMask(QStringLiteral("99-99-9999"));
    QSpinBox spin;
    QListWidget list;
    // The casts give the list a single element type. Inside the loop the helper gets a plain
    // QWidget, so it has to find out the kind of field at run time.
    for (QWidget* field : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&spin)}) {
        setInputEnabled(*field, false);
        EXPECT_TRUE(field->isEnabled());
        EXPECT_EQ(field->palette().color(QPalette::Base), standard.color(QPalette::Button));
        EXPECT_EQ(field->palette().color(QPalette::Text), standard.color(QPalette::Dark));
        setInputEnabled(*field, true);
        EXPECT_EQ(field->palette().color(QPalette::Base), standard.color(QPalette::Base));
        EXPECT_EQ(field->palette().color(QPalette::Text), standard.color(QPalette::Text));
    }
    // Repeated on the concrete types, because QWidget itself has no isReadOnly().
    setInputEnabled(edit, false);
    setInputEnabled(spin, false);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(spin.isReadOnly());
    setInputEnabled(edit, true);
    setInputEnabled(spin, true);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_FALSE(spin.isReadOnly());

    // A list has no read-only state of this sort, so it is really disabled.
    setInputEnabled(list, false);
    EXPECT_FALSE(list.isEnabled());
    setInputEnabled(list, true);
    EXPECT_TRUE(list.isEnabled());
}

TEST(FitGridColumn, WidestCellWithoutTrailingBlanksPlusFivePixels)
{
    QTableWidget grid(3, 2);
    // Hidden so that only the cells decide the width at first.
    grid.horizontalHeader()->hide();
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("Wejście 12")));
    // Counted with its blanks, this cell would be the widest and spoil the result.
    grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("Strefa 3                              ")));
    grid.setItem(2, 1, new QTableWidgetItem(QStringLiteral("Sabotaż")));
    const QFontMetrics metrics(grid.font());
    const int expected = std::max({metrics.horizontalAdvance(QStringLiteral("Wejście 12")),
                                   metrics.horizontalAdvance(QStringLiteral("Strefa 3")),
                                   metrics.horizontalAdvance(QStringLiteral("Sabotaż"))}) +
                         5;
    fitGridColumn(grid, 1);
    EXPECT_EQ(grid.columnWidth(1), expected);

    // The header's text counts like a cell when the header is shown.
    grid.horizontalHeader()->show();
    grid.setHorizontalHeaderLabels(
        {QStringLiteral("Nr"), QStringLiteral("Opis zdarzenia w pełnym brzmieniu")});
    // The header is measured with its own font, which may differ from the grid's.
    fitGridColumn(grid, 1);
    EXPECT_EQ(grid.columnWidth(1),
              QFontMetrics(grid.horizontalHeader()->font())
                      .horizontalAdvance(QStringLiteral("Opis zdarzenia w pełnym brzmieniu")) +
                  5);

    const int before = grid.columnWidth(0);
    // The grid has columns 0 and 1, so 2 and -1 lie just outside on either side and must change
    // nothing.
    fitGridColumn(grid, 2);
    fitGridColumn(grid, -1);
    EXPECT_EQ(grid.columnWidth(0), before);
}

TEST(SoundPlayer, MissingSoundFailsAtOnce)
{
    EXPECT_FALSE(SoundPlayer::playSound(QStringLiteral("brak_takiego_dzwieku"), true));
    // Stopping is tried with no sound started; the test asks only that the call returns.
    SoundPlayer::stopSound();
}
