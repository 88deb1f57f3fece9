// The maps list, the small saving window and the map dialogs on the offscreen platform: what
// each writes back into the shape, colours or list it edits.
#include "LinkPropertiesDialog.h"
#include "MapColoursDialog.h"
#include "MapFiles.h"
#include "MapsListWindow.h"
#include "PartitionPropertiesDialog.h"
#include "SavingWindow.h"
#include "ZonePropertiesDialog.h"

#include "SystemModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// ---------------------------------------------------------------------------------------------
// Zone properties

TEST(ZonePropertiesDialogTest, ShowsTheTagAndWritesEachChangeBackAtOnce)
{
    ZoneShape shape;
    shape.zone = 7;
    shape.width = 30;
    shape.height = 20;
    // The low bits hold form, number display and visibility, and withNumber adds the zone number.
    // Changing a property must leave the number 7 alone, which each step below checks by building
    // its expected tag the same way.
    shape.tag = mapTag::withNumber(0x13C | (1u << mapTag::kVisibilityShift), 7); // rounded rectangle, visibility 1
    ZonePropertiesDialog dialog(shape, QStringLiteral("Drzwi"));
    std::vector<ZoneShape> told;
    // The dialog reports a change through this handler at once and has no separate step for
    // applying it.
    dialog.setChangeHandler([&](const ZoneShape& s) { told.push_back(s); });

    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFormWeProp"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("7: Drzwi"));
    EXPECT_TRUE(dialog.visibilityButton(3)->isChecked()); // 1 reads as "Naruszenia i alarmy"
    EXPECT_TRUE(dialog.numberBox()->isChecked());
    // Rounded corners are not a form of their own: the tag reads as Rectangle together with the
    // ticked box.
    EXPECT_TRUE(dialog.formButton(ZonePropertiesDialog::Form::Rectangle)->isChecked());
    EXPECT_TRUE(dialog.roundedBox()->isChecked());
    EXPECT_EQ(dialog.formButton(ZonePropertiesDialog::Form::TriangleUp)->text(), QStringLiteral("TrójkątA"));

    struct Step
    {
        const char* what;
        std::function<void()> act;
        // The expected low bits of the tag after the step, without the zone number.
        std::uint32_t low;
        int width, height;
    };
    // The steps build on one another, so their order matters and a new one in the middle changes
    // what follows. Choosing "alarms only" gives 0x13C | 0x80 = 0x1BC, and hiding the number
    // clears 0x04 to leave 0x1B8. A triangle adds 0x400 or 0x800 and keeps the form bits beneath;
    // the circle clears the triangle and the bits 0x18, giving 0x1A0. Circle and square have a
    // single side length, so 44 by 20 becomes 20 by 20, and a change of either box sets both.
    const Step steps[] = {
        {"alarms only", [&] { dialog.visibilityButton(2)->click(); }, 0x1BC, 30, 20},
        {"no number", [&] { dialog.numberBox()->click(); }, 0x1B8, 30, 20},
        {"rectangle keeps its sides", [&] { dialog.widthBox()->setValue(44); }, 0x1B8, 44, 20},
        {"triangle up keeps the form bits", [&] { dialog.formButton(ZonePropertiesDialog::Form::TriangleUp)->click(); },
         0x5B8, 44, 20},
        {"triangle down replaces it", [&] { dialog.formButton(ZonePropertiesDialog::Form::TriangleDown)->click(); },
         0x9B8, 44, 20},
        {"circle: no triangle, one side", [&] { dialog.formButton(ZonePropertiesDialog::Form::Circle)->click(); },
         0x1A0, 20, 20},
        {"circle sides follow the width", [&] { dialog.widthBox()->setValue(60); }, 0x1A0, 60, 60},
        {"and the height", [&] { dialog.heightBox()->setValue(9); }, 0x1A0, 9, 9},
        {"always visible", [&] { dialog.visibilityButton(0)->click(); }, 0x120, 9, 9},
        {"square", [&] { dialog.formButton(ZonePropertiesDialog::Form::Square)->click(); }, 0x130, 9, 9},
        {"square sides follow too", [&] { dialog.heightBox()->setValue(500); }, 0x130, 500, 500},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied before each step, so a report found afterwards must come from this step and not
        // an earlier one.
        told.clear();
        step.act();
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), dialog.shape());
        EXPECT_EQ(dialog.shape().tag, mapTag::withNumber(step.low, 7)) << std::hex << dialog.shape().tag;
        EXPECT_EQ(dialog.shape().width, step.width);
        EXPECT_EQ(dialog.shape().height, step.height);
    }
    // Sizes stay within 3 to 500.
    dialog.widthBox()->setValue(1000);
    // The box cuts 1000 down to 500.
    EXPECT_EQ(dialog.shape().width, 500);
    dialog.widthBox()->setValue(0);
    // The shape is still a square, so the width cut to 3 shows up in the height as well.
    EXPECT_EQ(dialog.shape().height, 3);
}

// ---------------------------------------------------------------------------------------------
// Partition and link properties

PartitionShape partitionShape()
{
    // The starting shape for the partition dialog tests: a 200 by 36 rectangle for partition 3,
    // showing its description with centred text. The size matters, as the dialog takes its offset
    // steps and limits from it.
    PartitionShape s;
    s.tag = mapTag::withNumber(mapTag::kShowDescription, 3);
    s.description = QStringLiteral("Magazyn");
    s.vertices = {{0, 0}, {200, 0}, {200, 36}, {0, 36}};
    s.textOffsetX = 5;
    s.textOffsetY = 5;
    s.textCentred = true;
    s.font.face = QStringLiteral("Arial");
    return s;
}

TEST(PartitionPropertiesDialogTest, ListsPartitionsAsTheMenusDo)
{
    SystemModel model;
    model.selectPanelType(kAltrina24); // 4 partitions
    // Names are 16 characters apart, so 32 + 16 is the second name and the text belongs to
    // partition 2.
    model.writeText(model.layout().partitionTable + 32 + 16, 16, u"Biuro");
    const QStringList entries = PartitionPropertiesDialog::partitionEntries(model);
    // The list has 32 entries although this panel has just 4 partitions, so an index always stands
    // for the same partition number. Fatal, since entry 31 is read below.
    ASSERT_EQ(entries.size(), 32);
    // A partition without a name is listed by a bracketed text holding its number.
    EXPECT_EQ(entries[0], QStringLiteral("[Strefa 1]"));
    EXPECT_EQ(entries[1], QStringLiteral("2: Biuro"));
    EXPECT_EQ(entries[31], QStringLiteral("[Strefa 32]"));
}

TEST(PartitionPropertiesDialogTest, ChoicesGoBackIntoTheShape)
{
    QStringList entries;
    // arg() replaces both %1 markers, so partition 17 becomes "17: S17".
    for (int p = 1; p <= 32; ++p) entries << QStringLiteral("%1: S%1").arg(p);
    PartitionPropertiesDialog dialog(partitionShape(), entries);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFormPropStr"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Właściwości obszaru"));
    // The tag counts partitions from 1 and the list from 0, so partition 3 is index 2.
    EXPECT_EQ(dialog.targetList()->currentIndex(), 2);
    EXPECT_TRUE(dialog.showDescriptionButton()->isChecked());
    EXPECT_EQ(dialog.descriptionField()->text(), QStringLiteral("Magazyn"));
    // Steps of a fiftieth of the shape's size, plus one.
    EXPECT_EQ(dialog.offsetXBox()->singleStep(), 5);
    EXPECT_EQ(dialog.offsetYBox()->singleStep(), 1);
    EXPECT_EQ(dialog.offsetXBox()->maximum(), 200);

    // Unchanged, the shape comes back as it was.
    EXPECT_EQ(dialog.shape(), partitionShape());

    dialog.targetList()->setCurrentIndex(16);
    dialog.showNameButton()->click();
    dialog.offsetYBox()->setValue(12);
    PartitionShape edited = dialog.shape();
    // Index 16 is partition 17, stored in the bits from 16 up. Showing the name replaces the flag
    // for showing the description, as the two exclude each other.
    EXPECT_EQ(edited.tag, (17u << 16) | mapTag::kShowName);
    // Choosing another target overwrites the description with the text of its entry, here in place
    // of "Magazyn".
    EXPECT_EQ(edited.description, QStringLiteral("17: S17"));
    EXPECT_EQ(edited.textOffsetY, 12);
    EXPECT_FALSE(edited.textCentred); // placing the text by hand ends the centring

    // Without any text both display flags are gone and the tag is the bare partition number. The
    // centring can still be switched on again.
    dialog.noTextButton()->click();
    dialog.centredBox()->click();
    edited = dialog.shape();
    EXPECT_EQ(edited.tag, 17u << 16);
    EXPECT_TRUE(edited.textCentred);
}

TEST(PartitionPropertiesDialogTest, FontButtonsUseTheHooks)
{
    // Three entries are enough, because the shape belongs to partition 3 and needs index 2 to
    // exist.
    PartitionPropertiesDialog dialog(partitionShape(), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    FontRecord defaultFont;
    defaultFont.face = QStringLiteral("MS Sans Serif");
    defaultFont.size = 8;
    FontRecord picked;
    picked.face = QStringLiteral("Courier");
    picked.style = FontRecord::Italic;
    std::vector<FontRecord> remembered;
    // The hooks come in the order pick, default, remember. The pick hook returns an optional, so
    // that a cancelled font choice can be told from a chosen font.
    dialog.setFontHooks({[&](const FontRecord&) { return std::optional<FontRecord>(picked); },
                         [&] { return defaultFont; },
                         [&](const FontRecord& f) { remembered.push_back(f); }});

    dialog.fontButton()->click();
    EXPECT_EQ(dialog.shape().font, picked);
    dialog.rememberFontButton()->click();
    ASSERT_EQ(remembered.size(), 1u);
    // What is remembered is the font just picked and not the one the shape came with, so the order
    // of the clicks matters here.
    EXPECT_EQ(remembered[0], picked);
    dialog.defaultFontButton()->click();
    // The default font is asked for at the click and replaces the picked one in the shape.
    EXPECT_EQ(dialog.shape().font, defaultFont);
}

TEST(LinkPropertiesDialogTest, TargetViewAndColourGoBackIntoTheTag)
{
    // The map numbers 4, 9 and 2 deliberately differ from the positions in the list, so that
    // mixing the two up would show. The second name is blank and is listed by its number.
    const std::vector<MapEntry> maps = {{QStringLiteral("Parter"), 4, false}, {QStringLiteral(" "), 9, false},
                                        {QStringLiteral("Piętro"), 2, false}};
    const QStringList entries = LinkPropertiesDialog::mapEntries(maps);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Parter"), QStringLiteral("[Mapa: 9]"), QStringLiteral("Piętro")}));

    LinkShape link;
    // The link points at the first entry of the list.
    link.tag = mapTag::kLink | (1u << 16) | mapTag::kShowName;
    link.width = 120;
    link.height = 60;
    LinkPropertiesDialog dialog(link, entries);
    dialog.setColourPicker([](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); });
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFormPropLnk"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Właściwości"));
    // The same rule as for partitions, a fiftieth of the size plus one: 120 / 50 + 1 = 3 and 60 /
    // 50 + 1 = 2.
    EXPECT_EQ(dialog.offsetXBox()->singleStep(), 3);
    EXPECT_EQ(dialog.offsetYBox()->singleStep(), 2);
    EXPECT_FALSE(dialog.outlineBox()->isChecked());

    dialog.targetList()->setCurrentIndex(2);
    dialog.outlineBox()->click();
    dialog.fillBox()->click();
    dialog.colourButton()->click();
    LinkShape edited = dialog.shape();
    // Index 2 is stored as 3, the position in the list counted from 1, and not as 2, the number of
    // that map. Code that reorders or shortens the list has to keep this in mind.
    EXPECT_EQ(edited.tag, mapTag::kLink | mapTag::kOutline | mapTag::kFilled | mapTag::kShowName | (3u << 16));
    EXPECT_EQ(edited.description, QStringLiteral("Piętro"));
    // The hint follows the chosen target together with the description.
    EXPECT_EQ(edited.hint, QStringLiteral("Piętro"));
    // Red is in the lowest byte, so the colour 0x11, 0x22, 0x33 is stored as 0x00332211.
    EXPECT_EQ(edited.colour, 0x00332211u);

    dialog.descriptionField()->setText(QStringLiteral("Schody"));
    dialog.showDescriptionButton()->click();
    // The second click on the box takes the outline flag away again, while the fill flag stays.
    dialog.outlineBox()->click();
    edited = dialog.shape();
    EXPECT_EQ(edited.tag, mapTag::kLink | mapTag::kFilled | mapTag::kShowDescription | (3u << 16));
    EXPECT_EQ(edited.description, QStringLiteral("Schody"));
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST(MapColoursDialogTest, PickingChangesOnlyThatColour)
{
    MapColours colours;
    MapColoursDialog dialog(colours);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFormKolor"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kolory"));
    // The labels are indexed by the value of MapColour, so a colour added to the enumeration needs
    // its label at the same position.
    EXPECT_EQ(MapColoursDialog::labels()[static_cast<std::size_t>(MapColour::ZoneTamperAlarm)],
              QStringLiteral("Alarm saborażowy:"));

    std::vector<QColor> offered;
    // The picker is given the colour in use, so that it can open on it, and its answer is kept
    // only if it holds a value.
    dialog.setColourPicker([&](const QColor& current) {
        offered.push_back(current);
        return std::optional<QColor>(QColor(1, 2, 3));
    });
    dialog.colourButton(MapColour::ZoneBypassed)->click();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], QColor(0xFF, 0x80, 0x40)); // orange 0x004080FF
    // Starts from the defaults and changes one entry, so comparing the whole set also shows that
    // no other colour moved. Red is the lowest byte here too: 1, 2, 3 becomes 0x00030201.
    MapColours expected;
    expected[MapColour::ZoneBypassed] = 0x00030201;
    EXPECT_EQ(dialog.colours(), expected);

    // Cancelled picker: unchanged.
    dialog.setColourPicker([](const QColor&) { return std::nullopt; });
    dialog.colourButton(MapColour::Background)->click();
    EXPECT_EQ(dialog.colours(), expected);
}

// ---------------------------------------------------------------------------------------------
// Saving window

TEST(SavingWindowTest, CancelStopsTheNextStep)
{
    SavingWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("TForm2"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zapisuje..."));
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("Anuluj"));
    // start() opens a run of saving. The caller then calls step() before each file and stops when
    // it returns false.
    window.start();
    EXPECT_TRUE(window.step(QStringLiteral("Std1.MDF")));
    EXPECT_EQ(window.fileLabel()->text(), QStringLiteral("Std1.MDF"));
    window.cancelButton()->click();
    // The click does not interrupt anything by itself; it is noticed by the next step, so a file
    // already being written is finished.
    EXPECT_FALSE(window.step(QStringLiteral("Std1.CDF")));
    // Starting again forgets the earlier cancel, so the same window can be used for the next
    // saving.
    window.start();
    EXPECT_TRUE(window.step(QStringLiteral("Std.dat")));
    window.finish();
}

// ---------------------------------------------------------------------------------------------
// Maps list

class MapsListWindowTest : public ::testing::Test
{
protected:
    // Replaces the dialogs and the program's side of the window with functions that record what
    // was asked and answer from the fixture's members. Tests change an answer by setting the
    // member, even after SetUp, because the functions read it when called.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model.selectPanelType(kAltrina24);
        // Numbers 1, 2 and 4 leave a gap, so that tests can see a new map take 3 and not 5.
        maps = {{QStringLiteral("Parter"), 1, false}, {QStringLiteral("Piętro"), 2, false},
                {QStringLiteral("Garaż"), 4, false}};
        DialogServices dialogs;
        // Title and prompt are recorded as one text joined by a bar.
        dialogs.askText = [this](QWidget*, const QString& title, const QString& prompt) {
            asked << title + QLatin1Char('|') + prompt;
            return nextName;
        };
        dialogs.error = [this](QWidget*, const QString& text) { errors << text; };
        dialogs.question = [this](QWidget*, const QString& text) {
            questions << text;
            return answerYes;
        };
        window.setDialogs(dialogs);
        // Hooks that act on a map write their name and the map's number into one shared list, so
        // tests can check the order of calls as well as the calls.
        MapsListWindow::Hooks hooks;
        hooks.systemFolder = [this] { return dir.path(); };
        hooks.offline = [this] { return offline; };
        hooks.loggedInUser = [this] { return user; };
        hooks.identifyOperator = [this] { return identified; };
        hooks.createMapWindow = [this](const MapEntry& m) { events << QStringLiteral("create %1").arg(m.number); };
        hooks.enterEditMode = [this](const MapEntry& m) {
            events << QStringLiteral("edit %1").arg(m.number);
            return editAllowed;
        };
        hooks.showMap = [this](const MapEntry& m) { events << QStringLiteral("show %1").arg(m.number); };
        hooks.releaseMapWindow = [this](const MapEntry& m) { events << QStringLiteral("release %1").arg(m.number); };
        hooks.listChanged = [this] { events << QStringLiteral("changed"); };
        hooks.screenSize = [] { return QSize(1920, 1080); };
        window.setHooks(hooks);
        // The window was built while the list of maps was still empty, so it has to be filled once
        // the maps and hooks are in place.
        window.refresh();
    }

    // The map numbers in the order of the list, which is also the order of priority.
    std::vector<int> numbers() const
    {
        std::vector<int> n;
        for (const auto& m : maps) n.push_back(m.number);
        return n;
    }

    // Reads the texts from the list widget, so that a test can tell whether the widget follows the
    // maps behind it.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < window.list()->count(); ++i) names << window.list()->item(i)->text();
        return names;
    }

    QTemporaryDir dir;
    SystemModel model;
    std::vector<MapEntry> maps;
    // The window edits the fixture's own list of maps. Tests look at its changes there, and call
    // refresh() after changing the list themselves.
    MapsListWindow window{maps, model};
    // Empty means the name prompt was cancelled, which differs from an empty name.
    std::optional<QString> nextName;
    bool answerYes = true;
    bool offline = false;
    int user = 241;
    // Empty means the password window was cancelled; otherwise the number of the operator who gave
    // the code.
    std::optional<int> identified;
    bool editAllowed = true;
    QStringList asked, errors, questions, events;
};

TEST_F(MapsListWindowTest, LooksAsTheOperatorKnowsIt)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("TFormMapy"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mapy"));
    EXPECT_EQ(window.title()->text(), QStringLiteral("Zdefiniowane mapy:"));
    EXPECT_GE(window.minimumWidth(), 280);
    EXPECT_EQ(window.autoButton()->toolTip(), QStringLiteral("Automatycznie tworzy tabelę wszystkich stref i wejść"));
    EXPECT_EQ(window.raiseButton()->toolTip(), QStringLiteral("Wyższy priorytet"));
    EXPECT_EQ(window.lowerButton()->toolTip(), QStringLiteral("Niższy priorytet"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Parter"), QStringLiteral("Piętro"), QStringLiteral("Garaż")}));

    struct Case
    {
        int user;
        bool offline;
        bool autoVisible;
    };
    // The button for the automatic map is there for 253 and 255 while offline. It is hidden for
    // 240 even when offline, and for 241 with a connection.
    for (const Case c : {Case{253, true, true}, Case{241, false, false}, Case{240, true, false}, Case{255, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.user << " offline " << c.offline);
        user = c.user;
        offline = c.offline;
        window.refresh();
        // isHidden() and not isVisible(), because the window itself is never shown here and
        // isVisible() would be false for any child.
        EXPECT_EQ(!window.autoButton()->isHidden(), c.autoVisible);
    }
}

TEST_F(MapsListWindowTest, NewMapTakesTheFreeNumberAndIsKeptOnlyInEditMode)
{
    // A leftover picture of an old map 3 must not come back with the new one.
    QFile leftover(QDir(dir.path()).filePath(QStringLiteral("Std3.BMP")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    nextName = QStringLiteral("Piwnica");
    EXPECT_TRUE(window.newMap());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Nowa mapa|Nazwa:")});
    // The new map fills the gap with number 3 but joins the end of the list, so numbers are not in
    // order.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(events, (QStringList{"create 3", "edit 3", "show 3", "changed"}));
    EXPECT_FALSE(QFileInfo::exists(leftover.fileName()));

    // Edit mode refused: the map goes again.
    events.clear();
    editAllowed = false;
    EXPECT_FALSE(window.newMap());
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 4, 3}));
    // With 1 to 4 taken the next number is 5. The window is created before edit mode is tried, so
    // a refusal has to release it again, and "changed" is not reported as the list is as before.
    EXPECT_EQ(events, (QStringList{"create 5", "edit 5", "release 5"}));
    EXPECT_EQ(window.list()->count(), 4);

    // Cancelled, or no name.
    events.clear();
    nextName.reset();
    EXPECT_FALSE(window.newMap());
    nextName = QString();
    EXPECT_FALSE(window.newMap());
    // A single error for two attempts: the cancelled prompt is silent and only the empty name is
    // reported.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Brak nazwy mapy.")});
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MapsListWindowTest, NoMoreThan127Maps)
{
    maps.clear();
    for (int n = 1; n <= 127; ++n) maps.push_back({QStringLiteral("m%1").arg(n), static_cast<std::uint8_t>(n), false});
    window.refresh();
    // A name is ready, so a refusal can come only from the number of maps.
    nextName = QStringLiteral("Jeszcze");
    EXPECT_FALSE(window.newMap());
    EXPECT_FALSE(window.automaticMap());
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Nie można utworzyć więcej map."),
                                   QStringLiteral("Nie można utworzyć więcej map.")}));
    EXPECT_EQ(maps.size(), 127u);
    // The limit is checked before a window is created, so there is nothing to release.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MapsListWindowTest, DeleteAsksAndNeedsAnAuthorisedOperator)
{
    MapDocument map;
    map.number = 2;
    // The map is stored with one link, and the Std2.LDF looked for below must outlast each refused
    // attempt.
    map.links = {LinkShape{}};
    ASSERT_TRUE(storeMap(dir.path(), map).ok);
    window.list()->setCurrentRow(1);

    answerYes = false;
    EXPECT_FALSE(window.deleteSelected());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Czy na pewno chcesz usunąć mapę:\n\"Piętro\" ?")});

    answerYes = true;
    identified.reset(); // password window cancelled: silently nothing
    EXPECT_FALSE(window.deleteSelected());
    // An operator who is identified but lacks the right gets an error, unlike the cancelled
    // password window before, which adds nothing to the list.
    identified = 12;
    EXPECT_FALSE(window.deleteSelected());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Użytkownik nie ma uprawnień do usuwania map.")});
    EXPECT_EQ(maps.size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Std2.LDF"))));

    identified = 249;
    EXPECT_TRUE(window.deleteSelected());
    EXPECT_EQ(numbers(), (std::vector<int>{1, 4}));
    EXPECT_EQ(events, (QStringList{"release 2", "changed"}));
    // Checks the whole set of file names belonging to map 2, since a file left behind could turn
    // up in a later map given the same number.
    for (const QString& name : mapFiles::fileNamesOf(2))
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(name)));

    // Working without connection needs no password.
    offline = true;
    // With nobody identified the deletion would be dropped when connected, so its success shows
    // that the password is not asked for.
    identified.reset();
    window.list()->setCurrentRow(0);
    EXPECT_TRUE(window.deleteSelected());
    EXPECT_EQ(numbers(), (std::vector<int>{4}));
}

TEST_F(MapsListWindowTest, PriorityArrowsMoveOnePlaceButNotPastTheEnds)
{
    window.list()->setCurrentRow(0);
    // The first map cannot go higher. The list stays as it is and no change is reported.
    window.raiseButton()->click();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 4}));
    window.lowerButton()->click();
    EXPECT_EQ(numbers(), (std::vector<int>{2, 1, 4}));
    // The selection moves with the map, so the next click moves the same map on and not the one
    // that took its place.
    EXPECT_EQ(window.list()->currentRow(), 1);
    window.lowerButton()->click();
    EXPECT_EQ(numbers(), (std::vector<int>{2, 4, 1}));
    window.lowerButton()->click();
    EXPECT_EQ(numbers(), (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Piętro"), QStringLiteral("Garaż"), QStringLiteral("Parter")}));
    // Four clicks but two changes, as the attempts to move past either end do not count.
    EXPECT_EQ(events, (QStringList{"changed", "changed"}));
}

TEST_F(MapsListWindowTest, AutomaticMapIsStoredAddedAndShown)
{
    EXPECT_TRUE(window.automaticMap());
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps.back().number, 3);
    EXPECT_EQ(maps.back().name, QStringLiteral("Wszystkie strefy i wejścia"));
    // Unlike a new map made by hand, this one never enters edit mode: it is complete when created
    // and is shown straight away.
    EXPECT_EQ(events, (QStringList{"create 3", "show 3", "changed"}));
    MapDocument stored;
    // The number has to be set before loading, because it tells loadMap which map's files to read.
    stored.number = 3;
    EXPECT_TRUE(loadMap(dir.path(), stored, 24).clean());
    EXPECT_EQ(stored.partitions.size(), 4u); // the Altrina 24's four partitions
}

} // namespace
} // namespace tolvex
