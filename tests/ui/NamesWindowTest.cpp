// The names window on the offscreen platform: what it lists, who may rename the system and
// what its buttons do.
#include "NamesWindow.h"

#include "BlockReader.h"
#include "Cp1250.h"
#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "TimerService.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Checks the names window over a panel image held in memory. The fixture writes names at the
// addresses given by the panel's layout, and the window lists them from the model; the reader
// announces new names with a signal and takes the request to read again. A fake port and virtual
// timers stand in for the link, so no panel is needed. A panel type must be selected before names
// are written, because the layout follows from it.
class NamesWindowFixture : public ::testing::Test
{
protected:
    // Fills a field of exactly 16 bytes: a shorter name is padded with zeros and a longer one is
    // cut. "Piętro" takes 6 bytes in code page 1250, so 10 zeros follow and nothing of an earlier
    // name remains.
    void writeName(std::uint32_t address, const QString& name)
    {
        const QByteArray bytes = cp1250::encode(name);
        for (qsizetype i = 0; i < 16; ++i)
            model.image()[address + static_cast<std::uint32_t>(i)] =
                i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : std::uint8_t{0};
    }

    void fillNames()
    {
        const PanelLayout& l = model.layout();
        // Partition entries are 32 bytes long with the name in the second half, so the first name
        // is at +16 and the second at 32 + 16 = +48.
        writeName(l.partitionTable + 16, QStringLiteral("Parter"));
        writeName(l.partitionTable + 32 + 16, QStringLiteral("Piętro"));
        // Here the names follow each other every 16 bytes, so +16 is the second zone. Leaving the
        // first one out shows that names are matched to numbers by position.
        writeName(l.zoneNames + 16, QStringLiteral("Garaż"));
        writeName(l.keypadNames, QStringLiteral("Hol"));
        writeName(l.expanderNames + 16, QStringLiteral("Ekspander B"));
        writeName(l.adminNames, QStringLiteral("Szef"));
        writeName(l.userNames + 16, QStringLiteral("Jan Kowalski"));
        model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, u"Biuro Kraków");
    }

    // The order matters: the session is built from the timers, log and port, and the reader from
    // the model and the session.
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    BlockReader reader{model, session, timers, log};
};

struct ListCase
{
    PanelType type;
    // The numbers of rows expected in each list; areas is compared with the administrators' list.
    int partitions, zones, keypads, expanders, areas, users;
};

class NamesWindowLists : public NamesWindowFixture, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(NamesWindowLists, ShowEveryObjectOfThePanelWithItsNumberAndName)
{
    const ListCase& c = GetParam();
    model.selectPanelType(c.type);
    fillNames();
    NamesWindow window(model, reader);
    window.show();

    EXPECT_EQ(window.partitionList()->count(), c.partitions);
    EXPECT_EQ(window.zoneList()->count(), c.zones);
    EXPECT_EQ(window.keypadList()->count(), c.keypads);
    EXPECT_EQ(window.expanderList()->count(), c.expanders);
    EXPECT_EQ(window.adminList()->count(), c.areas);
    EXPECT_EQ(window.userList()->count(), c.users);

    EXPECT_EQ(window.partitionList()->item(0)->text(), QStringLiteral("1: Parter"));
    EXPECT_EQ(window.partitionList()->item(1)->text(), QStringLiteral("2: Piętro"));
    EXPECT_EQ(window.zoneList()->item(1)->text(), QStringLiteral("2: Garaż"));
    // The last zone was given no name, yet it keeps its row with the number alone, such as "24: "
    // or "128: ".
    EXPECT_EQ(window.zoneList()->item(c.zones - 1)->text(), QString::number(c.zones) + QStringLiteral(": "));
    EXPECT_EQ(window.keypadList()->item(0)->text(), QStringLiteral("1: Hol"));
    EXPECT_EQ(window.expanderList()->item(1)->text(), QStringLiteral("2: Ekspander B"));
    EXPECT_EQ(window.adminList()->item(0)->text(), QStringLiteral("A1: Szef"));
    EXPECT_EQ(window.userList()->item(1)->text(), QStringLiteral("2: Jan Kowalski"));
    EXPECT_EQ(window.systemNameEdit()->text(), QStringLiteral("Biuro Kraków"));
}

// The figures follow the order of ListCase: the first panel has 4 partitions, 24 zones, 4 keypads,
// 32 expanders, 1 administrator and 16 users.
INSTANTIATE_TEST_SUITE_P(Panels, NamesWindowLists,
                         ::testing::Values(ListCase{kAltrina24, 4, 24, 4, 32, 1, 16},
                                           ListCase{kAltrina32, 16, 32, 4, 32, 4, 64},
                                           ListCase{kAltrina128, 32, 128, 8, 64, 8, 240}));

TEST_F(NamesWindowFixture, CaptionPagesAndButtonsCarryTheSystemsTexts)
{
    NamesWindow window(model, reader);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nazwy"));
    EXPECT_EQ(window.pages()->tabText(0), QStringLiteral("Sytrefy i wejścia"));
    EXPECT_EQ(window.pages()->tabText(1), QStringLiteral("Klawiatury i ekspandery"));
    EXPECT_EQ(window.pages()->tabText(2), QStringLiteral("Użytkownicy"));
    EXPECT_EQ(window.readAgainButton()->text(), QStringLiteral("&Odczytaj konfigurację"));
    EXPECT_EQ(window.okButton()->text(), QStringLiteral("&OK"));
}

TEST_F(NamesWindowFixture, OnlyAdministratorsRenameTheSystemAndTheChangeIsSaved)
{
    model.selectPanelType(kAltrina24);
    int saves = 0;
    int operatorNumber = 191;
    NamesWindow window(model, reader);
    // Captured by reference, so the window sees the later change from 191 to 241 when it asks
    // again.
    window.setOperatorNumber([&operatorNumber] { return operatorNumber; });
    window.setSaveSystem([&saves] { ++saves; });
    window.show();
    EXPECT_TRUE(window.systemNameEdit()->isReadOnly());
    QTest::keyClicks(window.systemNameEdit(), QStringLiteral("X"));
    EXPECT_EQ(model.readText(workstation::kSystemName, 128), QString());
    EXPECT_EQ(saves, 0);

    operatorNumber = 241;
    // Changing the variable tells the window nothing; refresh() makes it ask for the operator
    // again and unlock the field.
    window.refresh();
    EXPECT_FALSE(window.systemNameEdit()->isReadOnly());
    window.systemNameEdit()->setFocus();
    QTest::keyClicks(window.systemNameEdit(), QStringLiteral("Sklep nr 5"));
    EXPECT_EQ(model.readText(workstation::kSystemName, 128), QStringLiteral("Sklep nr 5"));
    // Only "at least once" is required, so the test does not fix how many saves a typed name
    // causes.
    EXPECT_GT(saves, 0);
}

TEST_F(NamesWindowFixture, SystemNameTakesTextCharactersAndLowControlCharactersOnly)
{
    struct Case
    {
        char16_t ch;
        bool accepted;
    };
    // Among control characters 1 to 19 pass, while 0, 20 and 31 do not. Above them the character
    // must exist in code page 1250, which has "€" but not "中".
    for (const Case& c : {Case{u'a', true}, Case{u'ż', true}, Case{u'€', true}, Case{u'?', true},
                          Case{u' ', true}, Case{1, true}, Case{19, true}, Case{20, false}, Case{31, false},
                          Case{0, false}, Case{u'中', false}})
        EXPECT_EQ(NamesWindow::systemNameCharAccepted(QChar(c.ch)), c.accepted) << int(c.ch);

    NamesWindow window(model, reader);
    QString pasted = QStringLiteral("Dom\u4E2D");
    int pos = 0;
    // One foreign character makes the whole text Invalid and not Intermediate, so the field
    // refuses the paste. validate() takes both arguments by non-const reference, hence the local
    // variables.
    EXPECT_EQ(window.systemNameEdit()->validator()->validate(pasted, pos), QValidator::Invalid);
}

TEST_F(NamesWindowFixture, ArrivingBlocksShowWhileOpen)
{
    model.selectPanelType(kAltrina24);
    NamesWindow window(model, reader);
    window.show();
    EXPECT_EQ(window.zoneList()->item(0)->text(), QStringLiteral("1: "));
    writeName(model.layout().zoneNames, QStringLiteral("Drzwi"));
    // Writing to the image alone does not update the list; the reader's signal does, and it is
    // emitted here by hand.
    Q_EMIT reader.namesChanged();
    EXPECT_EQ(window.zoneList()->item(0)->text(), QStringLiteral("1: Drzwi"));
}

TEST_F(NamesWindowFixture, ReadAgainButtonHasTheNamesReadAgainAndOkCloses)
{
    // Set beforehand so that the click has something to clear.
    reader.setFullReadRequested(true);
    NamesWindow window(model, reader);
    window.show();
    window.readAgainButton()->click();
    EXPECT_FALSE(reader.fullReadRequested());
    EXPECT_TRUE(window.isVisible());
    window.okButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(NamesWindowZoneColumns, OneColumnUpTo300PixelsThenOnePer150)
{
    struct Case
    {
        int width;
        int columns;
    };
    // Above 300 the result is the width divided by 150, rounded down: 449 gives 2 and 450 gives 3.
    // Exactly 300 still gives 1, although the division would give 2, and width 0 gives 1 and not
    // 0.
    for (const Case& c : {Case{0, 1}, Case{150, 1}, Case{300, 1}, Case{301, 2}, Case{449, 2}, Case{450, 3},
                          Case{900, 6}})
        EXPECT_EQ(NamesWindow::zoneListColumns(c.width), c.columns) << c.width;
}

} // namespace
} // namespace tolvex
