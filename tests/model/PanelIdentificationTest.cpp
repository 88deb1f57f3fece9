/*
 * Feeds raw identification messages to the keypad model and checks the outcome: a refusal text on
 * the host, or a selected panel type with its connection text and follow-up calls. Each test
 * prepares the fixture's `host`, passes bytes to `receive`, then reads `host`, `model` and `live`.
 * Whether a message is taken depends on the host's identified, login and password window flags and
 * on the message length, so these have to be set before `receive`.
 */
#include "KeypadFixture.h"

#include "PanelIdentification.h"

using namespace tolvex;
using namespace tolvex::testing_keypad;

namespace {

// The fill value 34 survives only in byte 0, as the message code; the text takes bytes 1 to 14.
// `fourteen` must hold at least 14 characters, because copy_n does not stop at a terminator. In
// "01002018120410" character 0 is the type, 1 to 3 the version (100 reads 1.00), 4 to 11 the date
// and 12 the language (1 reads EN).
Bytes identification(const char* fourteen)
{
    Bytes b(15, 34);
    std::copy_n(fourteen, 14, b.begin() + 1);
    return b;
}

const QString kRefusalHead =
    QStringLiteral("Ta wersja programu pracuje tylko z centralami ALTRINA  w wersji 1.00 - 1.04\n");
const QString kRefusalTail = QStringLiteral("\n\nDalsza komunikacja jest niemożliwa.");

struct AcceptedCase
{
    const char* id;
    PanelType type;
    const char* connectionText;
};

class PanelIdentificationAccepted : public KeypadFixture, public ::testing::WithParamInterface<AcceptedCase>
{
};

TEST_P(PanelIdentificationAccepted, SelectsThePanelAndStartsTheReading)
{
    const AcceptedCase& c = GetParam();
    // Starts from a different type than the one expected, so the later type check can pass only if
    // the message really switched the model.
    model.selectPanelType(c.type == kAltrina24 ? kAltrina128 : kAltrina24);
    live.setPartitionFlag(2, PartitionFlag::Armed, true);
    live.setZoneFlag(5, ZoneFlag::Violated, true);
    receive(identification(c.id));
    EXPECT_TRUE(host.refusals.isEmpty());
    EXPECT_EQ(model.panelType(), c.type);
    EXPECT_FALSE(live.partition(2, PartitionFlag::Armed)) << "partitions start afresh";
    EXPECT_TRUE(live.zone(5, ZoneFlag::Violated)) << "zones stay";
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("identified ") + QString::fromLatin1(c.id).mid(1, 3),
                                      QStringLiteral("store"), QStringLiteral("reread")}));
    EXPECT_EQ(host.queued, std::vector<Bytes>{{4}});
    EXPECT_EQ(host.connectionText, QString::fromUtf8(c.connectionText));
}

// The rows cover the four types and both ends of the accepted version range, 1.00 and 1.04.
// Language digit 9 has no name, which leaves the blank before the comma in the last text.
INSTANTIATE_TEST_SUITE_P(
    Types, PanelIdentificationAccepted,
    ::testing::Values(
        AcceptedCase{"01002018120410", kAltrina24,
                     "Połączenie z centralą: Altrina24\n\nWersja centrali: 1.00 EN, 2018.12.04"},
        AcceptedCase{"11012019010120", kAltrina32,
                     "Połączenie z centralą: Altrina32\n\nWersja centrali: 1.01 UA, 2019.01.01"},
        AcceptedCase{"21032020063085", kAltrina64,
                     "Połączenie z centralą: Altrina64\n\nWersja centrali: 1.03 HU, 2020.06.30"},
        AcceptedCase{"31042019031490", kAltrina128,
                     "Połączenie z centralą: Altrina128\n\nWersja centrali: 1.04 , 2019.03.14"}));

TEST_F(KeypadFixture, IdentificationAddsTheKeypadVersionAndVerifiesTheModemLink)
{
    // The modem flag is what adds "verified", and it has to come after "identified" and before
    // "store".
    host.modem = true;
    host.keypadVersion = QStringLiteral("2.15 2019-05-14");
    receive(identification("31042019031400"));
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("identified 104"), QStringLiteral("verified"),
                                      QStringLiteral("store"), QStringLiteral("reread")}));
    EXPECT_EQ(host.connectionText, QStringLiteral("Połączenie z centralą: Altrina128\n\nWersja centrali: 1.04 "
                                                  "PL, 2019.03.14\nWersja manipulatora: 2.15 2019-05-14"));
}

TEST_F(KeypadFixture, UnsupportedFirmwareIsRefusedWithItsVersion)
{
    struct Case
    {
        const char* id;
        QString line;
    };
    // 1.05 and 0.99 lie just outside the range on either side; 2.00 shows that the major digit
    // counts too.
    const std::vector<Case> cases{
        {"31052019031400", QStringLiteral("Połączenie z Centralą Altrina128 w wersji 1.05")},
        {"00992015010100", QStringLiteral("Połączenie z Centralą Altrina24 w wersji 0.99")},
        {"22002021010100", QStringLiteral("Połączenie z Centralą Altrina64 w wersji 2.00")},
    };
    for (const Case& c : cases) {
        host.refusals.clear();
        receive(identification(c.id));
        EXPECT_EQ(host.refusals, QStringList{kRefusalHead + c.line + kRefusalTail}) << c.id;
    }
    // These lists are not cleared inside the loop, so one check here covers the three refused
    // messages.
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(host.queued.empty());
    EXPECT_FALSE(host.identified);
}

TEST_F(KeypadFixture, OlderPanelIsRefused)
{
    // Code 44 carries five version digits: 1, 05 and 12 become "1.05.12". With only three digits
    // the message is ignored and no refusal appears.
    receive({44, '1', '0', '5', '1', '2'});
    EXPECT_EQ(host.refusals,
              QStringList{QStringLiteral("Ta wersja programu pracuje tylko z centralami ALTRINA \n"
                                         "Połączenie z Centralą Ridan v.1.05.12") +
                          kRefusalTail});
    host.refusals.clear();
    receive({44, '1', '0', '5'});
    EXPECT_TRUE(host.refusals.isEmpty()) << "a cut message is dropped";
}

TEST_F(KeypadFixture, IdentificationIsTakenOnlyWhenItIsDue)
{
    struct Case
    {
        const char* name;
        bool identified;
        bool loggedIn;
        bool windowOpen;
        Bytes message;
    };
    // Each row breaks one condition and keeps the others valid. The messages name type 3 while the
    // model is set to Altrina24, so a message taken by mistake would show in the type as well.
    const std::vector<Case> cases{
        {"already identified", true, true, false, identification("31042019031400")},
        {"nobody logged in", false, false, false, identification("31042019031400")},
        {"password window open", false, true, true, identification("31042019031400")},
        {"thirteen characters", false, true, false, Bytes{34, '3', '1', '0', '4', '2', '0', '1', '9', '0', '3',
                                                          '1', '4', '0'}},
    };
    for (const Case& c : cases) {
        host.identified = c.identified;
        host.loggedIn = c.loggedIn;
        host.windowOpen = c.windowOpen;
        model.selectPanelType(kAltrina24);
        receive(c.message);
        EXPECT_TRUE(host.calls.isEmpty()) << c.name;
        EXPECT_TRUE(host.queued.empty()) << c.name;
        EXPECT_EQ(model.panelType(), kAltrina24) << c.name;
    }
}

} // namespace
