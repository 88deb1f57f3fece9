/*
 * Runs tables of inputs through the functions that decide what the bar offers, which tray picture
 * it shows and how the command line is split. menuStateFor gets a filled MenuInputs, while
 * rightsStateFor gets the user number, the rights bits and the offline flag. Each table row names
 * its inputs and expected outputs, and a loop compares them field by field. The ProgramOptions
 * tests feed whole argument lists to take() and check both the options found and the words left
 * over. No program, window or timer is created, and the tests share nothing but the inputs()
 * helper.
 */
#include "MenuRules.h"
#include "BarIcons.h"
#include "ProgramOptions.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::MenuRules;

namespace {

// One row of the menu table. It has no column for the connect entry, because the loop derives that
// as the opposite of loginAgain.
struct MenuCase
{
    const char* what;
    MenuInputs in;
    bool loginAgain, service, maps, exportImport, konfigo, troubles;
    QString names, connectCaption;
};

// The five flags are easy to swap at a call: auto connect, service menu, maps, map export/import,
// Konfigo import. Fields not listed here keep their MenuInputs defaults, so a test that needs them
// sets them on the result.
MenuInputs inputs(int user, bool autoConnect, bool se, bool ma, bool exIm, bool wc)
{
    MenuInputs in;
    in.user = user;
    in.autoConnect = autoConnect;
    in.serviceMenu = se;
    in.maps = ma;
    in.mapExportImport = exIm;
    in.konfigoImport = wc;
    return in;
}

} // namespace

TEST(MenuRules, EntriesFollowSettingsAndTheLoggedInUser)
{
    // The options are off here and the row expects them to stay off, so user 253 does not get them
    // back the way user 255 does.
    MenuInputs offline = inputs(253, false, false, false, false, false);
    offline.offline = true;
    offline.panelIdentified = true;
    MenuInputs modemUp = inputs(1, false, true, true, true, true);
    modemUp.modemLink = true;
    // Copied after modemLink is set, so the link stays true and only the dialling flag differs.
    // That flag alone must turn loginAgain from true to false.
    MenuInputs dialling = modemUp;
    dialling.modemDialling = true;
    MenuInputs troubles = inputs(1, false, true, true, true, true);
    troubles.troublesReported = true;
    troubles.operatorRights = kRightTroubles;
    // Keeps troublesReported from the copy but replaces the rights with two others, so the row
    // shows that reported troubles alone do not offer the entry.
    MenuInputs troublesNoRight = troubles;
    troublesNoRight.operatorRights = kRightUsers | kRightEvents;

    // The user numbers sit on the edges of the rules: 241 and 248 get kNames but 249 gets
    // kReadConfiguration, so the masters end at 248. With the options off, user 255 still gets the
    // service, maps, export/import and Konfigo entries, while 241 does not.
    const MenuCase cases[] = {
        {"defaults, nobody logged in", inputs(-1, false, true, true, true, true), false, true, true, true,
         true, false, kReadConfiguration, kConnect},
        {"auto connect offers logging in again", inputs(-1, true, true, true, true, true), true, true, true,
         true, true, false, kReadConfiguration, kConnect},
        {"every always-offered option off", inputs(1, false, false, false, false, false), false, false, false,
         false, false, false, kReadConfiguration, kConnect},
        {"the service user gets them back", inputs(255, false, false, false, false, false), false, true, true,
         true, true, false, kNames, kConnect},
        {"a master sees the names", inputs(241, false, false, false, false, false), false, false, false,
         false, false, false, kNames, kConnect},
        {"the last master", inputs(248, false, true, true, true, true), false, true, true, true, true, false,
         kNames, kConnect},
        {"user 249 is no master", inputs(249, false, true, true, true, true), false, true, true, true, true,
         false, kReadConfiguration, kConnect},
        {"working offline", offline, false, false, false, false, false, false, kNames, kConnectAgain},
        {"an answered modem call", modemUp, true, true, true, true, true, false, kReadConfiguration,
         kConnect},
        {"a modem still dialling", dialling, false, true, true, true, true, false, kReadConfiguration,
         kConnect},
        {"troubles with the right", troubles, false, true, true, true, true, true, kReadConfiguration,
         kConnect},
        {"troubles without the right", troublesNoRight, false, true, true, true, true, false,
         kReadConfiguration, kConnect},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MenuState s = menuStateFor(c.in);
        EXPECT_EQ(s.loginAgain, c.loginAgain);
        EXPECT_EQ(s.connect, !c.loginAgain) << "exactly one of the two is offered";
        EXPECT_EQ(s.service, c.service);
        EXPECT_EQ(s.maps, c.maps);
        EXPECT_EQ(s.mapExportImport, c.exportImport);
        EXPECT_EQ(s.konfigoImport, c.konfigo);
        EXPECT_EQ(s.troubles, c.troubles);
        EXPECT_EQ(s.namesCaption, c.names);
        EXPECT_EQ(s.connectCaption, c.connectCaption);
    }
}

TEST(MenuRules, HideCaptionAndAlarmsFollowTheirState)
{
    MenuInputs in;
    EXPECT_EQ(menuStateFor(in).hideCaption, kHideBar);
    EXPECT_FALSE(menuStateFor(in).alarms);
    // Both inputs change together here; each one drives its own output, the caption or the alarms
    // flag.
    in.barVisible = false;
    in.alarmsListed = true;
    EXPECT_EQ(menuStateFor(in).hideCaption, kShowBar);
    EXPECT_TRUE(menuStateFor(in).alarms);
}

TEST(MenuRules, RightsOfTheLoggedInUser)
{
    // Visible and enabled are separate answers: user 1 without rights has the users entry hidden
    // yet enabled, and in this table only user 253 has it disabled. The events entry and its
    // button can differ too, as for master 241, who gets the button without the entry.
    struct Case
    {
        const char* what;
        int user;
        std::uint32_t rights;
        bool offline;
        bool usersVisible, usersEnabled, eventsVisible, eventsButton, maps;
    };
    const Case cases[] = {
        {"ordinary user without rights", 1, 0, false, false, true, false, false, false},
        {"ordinary user who manages users", 1, kRightUsers, false, true, true, false, false, false},
        {"ordinary user who reads events", 2, kRightEvents, false, false, true, true, true, false},
        {"master without rights still reads events", 241, 0, false, false, true, false, true, true},
        {"service user with every right", 255, 0xFFFFFF, false, true, true, true, true, true},
        {"user 253 working offline", 253, 0, true, false, false, false, false, true},
        {"any user while offline", 5, 0, true, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RightsState s = rightsStateFor(c.user, c.rights, c.offline);
        EXPECT_EQ(s.usersVisible, c.usersVisible);
        // The button shares the usersVisible column, so it must follow the entry's visibility and
        // not usersEnabled.
        EXPECT_EQ(s.usersButton, c.usersVisible);
        EXPECT_EQ(s.usersEnabled, c.usersEnabled);
        EXPECT_EQ(s.eventsVisible, c.eventsVisible);
        EXPECT_EQ(s.eventsButton, c.eventsButton);
        EXPECT_EQ(s.mapsVisible, c.maps);
        EXPECT_EQ(s.mapsEnabled, c.maps);
    }
}

TEST(TrayPicture, LinkImageLessOneWithoutAlarms)
{
    struct Case
    {
        int image;
        bool alarms;
        int picture;
    };
    // Without alarms the picture is one less than the image but not below 0, so 2 gives 1 and both
    // 1 and 0 give 0. With alarms 1 and 2 keep their own number. The out-of-range images 7 and -3
    // give 0.
    const Case cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 1}, {0, true, 0},
                          {1, true, 1},  {2, true, 2},  {7, true, 0},  {-3, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BarIcons::trayPictureFor(c.image, c.alarms), c.picture) << c.image << " " << c.alarms;
}

TEST(ProgramOptions, OwnOptionsLeaveTheStartupArgumentsInOrder)
{
    struct Case
    {
        QStringList in;
        QStringList left;
        QString log, shots;
        bool error;
    };
    // An option takes the word after it as its value, wherever it stands, and both words leave the
    // list: "PASS:1 --screenshot shots --log x" leaves only "PASS:1". A missing or an empty value
    // is an error; the option is still removed and its field stays empty.
    const Case cases[] = {
        {{}, {}, {}, {}, false},
        {{"COM3", "PASS:1111"}, {"COM3", "PASS:1111"}, {}, {}, false},
        {{"--log", "/tmp/l", "COM3", "Demo"}, {"COM3", "Demo"}, "/tmp/l", {}, false},
        {{"PASS:1", "--screenshot", "shots", "--log", "x"}, {"PASS:1"}, "x", "shots", false},
        {{"/serw", "--log"}, {"/serw"}, {}, {}, true},
        {{"--screenshot", ""}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.join(' ').toStdString());
        const ProgramOptions o = ProgramOptions::take(c.in);
        EXPECT_EQ(o.arguments, c.left);
        EXPECT_EQ(o.logFile, c.log);
        EXPECT_EQ(o.screenshotFolder, c.shots);
        EXPECT_EQ(!o.error.isEmpty(), c.error);
    }
}

TEST(ProgramOptions, ExportTakesAFolderAndAFile)
{
    struct Case
    {
        QStringList in;
        QString folder, file;
        QStringList left;
        bool error;
    };
    // This option takes two values. If either is missing or empty, neither is kept:
    // "--export-events Dom" leaves the folder empty as well as the file.
    const Case cases[] = {
        {{"--export-events", "/s/Dom", "z.csv"}, "/s/Dom", "z.csv", {}, false},
        {{"--log", "l", "--export-events", "Dom", "z.csv", "COM3"}, "Dom", "z.csv", {"COM3"}, false},
        {{"--export-events", "Dom"}, {}, {}, {}, true},
        {{"--export-events"}, {}, {}, {}, true},
        {{"--export-events", "", "z.csv"}, {}, {}, {}, true},
        {{"--export-events", "Dom", ""}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.join(' ').toStdString());
        const ProgramOptions o = ProgramOptions::take(c.in);
        EXPECT_EQ(o.exportSystemFolder, c.folder);
        EXPECT_EQ(o.exportFile, c.file);
        // Derived from the folder column, so the failing rows also require that no export counts
        // as requested.
        EXPECT_EQ(o.exportRequested(), !c.folder.isEmpty());
        EXPECT_EQ(o.arguments, c.left);
        EXPECT_EQ(!o.error.isEmpty(), c.error);
    }
}
