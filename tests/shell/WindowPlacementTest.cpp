/*
 * Checks the arithmetic that turns a stored window position into a rectangle on the present
 * desktop, and the rules for what gets stored. Plain windows and grid windows have separate
 * parameterised suites because they differ in when a window counts as out of reach. In both, an
 * empty optional means that no placement is given. The remaining tests cover grid column widths,
 * saving and the name under which a position is kept.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace tolvex;

namespace {

// QRect takes left, top, width and height, so positions run to 1023 and 767.
const QRect kDesktop(0, 0, 1024, 768);

struct PlainCase
{
    const char* label;
    WindowPosition stored;
    QSize ownSize;
    // When set, ownSize replaces the stored size, also in the centring sum; the stored left and
    // top still count.
    bool keepsOwnSize;
    QRect desktop;
    std::optional<QRect> expected;
};

// GoogleTest prints a failing parameter through this operator. It has to sit in the namespace of
// the type to be found.
std::ostream& operator<<(std::ostream& os, const PlainCase& c)
{
    return os << c.label;
}

class PlainRestore : public ::testing::TestWithParam<PlainCase>
{
};

} // namespace

TEST_P(PlainRestore, PlacesTheWindowWhereTheOperatorCanReachIt)
{
    // Each axis is handled alone. A top up to 768 - 25 = 743 is kept; 744 is centred at (768 -
    // 200) / 2 = 284. A left of 1010 likewise gives (1024 - 300) / 2 = 362. A window larger than
    // the desktop would get a negative start and is held at the edge. The desktop's own origin is
    // added: 30 + (738 - 200) / 2 = 299.
    const PlainCase& c = GetParam();
    EXPECT_EQ(restoredWindowPlacement(c.stored, c.ownSize, c.keepsOwnSize, c.desktop), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainRestore,
    ::testing::Values(
        //        label                                 stored                 own size  keeps  desktop                 expected
        PlainCase{"AsStored",                           {100, 120, 300, 200},  {50, 50},  false, kDesktop,               QRect(100, 120, 300, 200)},
        PlainCase{"NothingStored",                      {0, 0, 0, 0},          {50, 50},  false, kDesktop,               std::nullopt},
        PlainCase{"TopJustAbove25PixelMargin",          {100, 743, 300, 200},  {50, 50},  false, kDesktop,               QRect(100, 743, 300, 200)},
        PlainCase{"TopWithin25PixelsOfBottom",          {100, 744, 300, 200},  {50, 50},  false, kDesktop,               QRect(100, 284, 300, 200)},
        PlainCase{"TopBelowTheDesktop",                 {100, 2000, 300, 200}, {50, 50},  false, kDesktop,               QRect(100, 284, 300, 200)},
        PlainCase{"TallerThanTheDesktopGoesToTheTop",   {100, 760, 300, 900},  {50, 50},  false, kDesktop,               QRect(100, 0, 300, 900)},
        PlainCase{"LeftBeyondTheRightEdge",             {1010, 100, 300, 200}, {50, 50},  false, kDesktop,               QRect(362, 100, 300, 200)},
        PlainCase{"WiderThanTheDesktopGoesToTheLeft",   {1500, 100, 1100, 200},{50, 50},  false, kDesktop,               QRect(0, 100, 1100, 200)},
        PlainCase{"FixedBorderKeepsItsOwnSize",         {100, 120, 300, 200},  {120, 80}, true,  kDesktop,               QRect(100, 120, 120, 80)},
        PlainCase{"FixedBorderIsCentredWithItsOwnSize", {100, 760, 300, 200},  {120, 80}, true,  kDesktop,               QRect(100, 344, 120, 80)},
        PlainCase{"DesktopBelowATopPanel",              {100, 750, 300, 200},  {50, 50},  false, QRect(0, 30, 1024, 738), QRect(100, 299, 300, 200)}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.label); });
// clang-format on

namespace {

struct GridCase
{
    const char* label;
    WindowPosition stored;
    bool maximised;
    std::optional<QRect> expected;
};

std::ostream& operator<<(std::ostream& os, const GridCase& c)
{
    return os << c.label;
}

class GridRestore : public ::testing::TestWithParam<GridCase>
{
};

} // namespace

TEST_P(GridRestore, MovesTheWindowBackOntoTheDesktop)
{
    // Here the whole window must fit, not just its corner. Top 500 plus height 400 reaches 900,
    // past 768, so it is centred at (768 - 400) / 2 = 184; left 500 plus 600 passes 1024 and gives
    // 212. A maximised window gets no rectangle even when its stored place is good.
    const GridCase& c = GetParam();
    EXPECT_EQ(restoredGridWindowPlacement(c.stored, c.maximised, kDesktop), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, GridRestore,
    ::testing::Values(
        //       label                               stored               maximised expected
        GridCase{"AsStored",                         {10, 20, 600, 400},  false,    QRect(10, 20, 600, 400)},
        GridCase{"NothingStored",                    {0, 0, 0, 0},        false,    std::nullopt},
        GridCase{"MaximisedWindowStaysMaximised",    {10, 20, 600, 400},  true,     std::nullopt},
        GridCase{"ReachingBelowTheBottomIsCentred",  {10, 500, 600, 400}, false,    QRect(10, 184, 600, 400)},
        GridCase{"TallerThanTheDesktopGoesToTheTop", {10, 20, 600, 800},  false,    QRect(10, 0, 600, 800)},
        GridCase{"ReachingBeyondTheRightIsCentred",  {500, 20, 600, 400}, false,    QRect(212, 20, 600, 400)}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.label); });
// clang-format on

TEST(GridColumns, WidthsAreRestoredOnlyWhenNoneExceeds750)
{
    GridPosition stored;
    // The other columns are harmless, so the result hangs on the one changed below. A single width
    // over the limit rejects the whole set.
    stored.columns.fill(120);
    stored.columns[31] = 750;
    EXPECT_TRUE(columnWidthsRestorable(stored));
    stored.columns[17] = 751;
    EXPECT_FALSE(columnWidthsRestorable(stored));
}

TEST(GridColumns, SpanStartsBehindTheFixedColumnAndHoldsAtMost32)
{
    // The pair is first column and count. The count is one less than the number of columns with or
    // without a fixed column, is capped at 32 and does not fall below 0 when there are no columns.
    EXPECT_EQ(gridColumnSpan(5, true), (GridColumnSpan{1, 4}));
    EXPECT_EQ(gridColumnSpan(5, false), (GridColumnSpan{0, 4}));
    EXPECT_EQ(gridColumnSpan(40, true), (GridColumnSpan{1, 32}));
    EXPECT_EQ(gridColumnSpan(1, false), (GridColumnSpan{0, 0}));
    EXPECT_EQ(gridColumnSpan(0, true), (GridColumnSpan{1, 0}));
    // A negative width is stored by its magnitude.
    EXPECT_EQ(storedColumnWidth(-40), 40);
    // Held at the largest unsigned 16-bit value; cutting off the upper bits would give 4464.
    EXPECT_EQ(storedColumnWidth(70000), 65535);
}

TEST(WindowSaving, MaximisedWindowKeepsItsStoredPlace)
{
    // No value means there is nothing to save, so the full-screen rectangle does not replace the
    // place stored earlier.
    EXPECT_EQ(positionToSave(QRect(0, 0, 1024, 768), true), std::nullopt);
    // A negative left is saved unchanged; corrections belong to restoring.
    EXPECT_EQ(positionToSave(QRect(-8, 20, 640, 480), false), (WindowPosition{-8, 20, 640, 480}));
}

TEST(WindowPositionName, HintNamesTheWindowWhenItOccursInTheCaption)
{
    // The match ignores case, and the result is spelled like the hint, not like the caption. A
    // changing tail in the caption thus does not change the name.
    EXPECT_EQ(windowPositionName(QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"),
                                 QStringLiteral("LISTA ZDARZEŃ")),
              QStringLiteral("LISTA ZDARZEŃ"));
    // A hint that does not occur in the caption is ignored, and the full caption serves as the
    // name.
    EXPECT_EQ(windowPositionName(QStringLiteral("Mapa: Parter"), QStringLiteral("Piętro")),
              QStringLiteral("Mapa: Parter"));
    EXPECT_EQ(windowPositionName(QStringLiteral("Awarie"), QString()), QStringLiteral("Awarie"));
}
