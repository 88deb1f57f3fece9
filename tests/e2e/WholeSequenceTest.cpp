#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "PanelRequestHandler.h"
#include "SystemDataFile.h"
#include "Workstation.h"

#include <QTemporaryDir>

#include <map>
#include <vector>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct Sequence
{
    explicit Sequence(PanelOptions options) : panel(timers, options)
    {
        QObject::connect(&ws, &Workstation::errorRaised, [this](const QString& text) { errors << text; });
        QObject::connect(&ws, &Workstation::beepRequested, [this] { ++beeps; });
    }

    QStringList takeErrors() { return std::exchange(errors, {}); }

    // Runs the connection in virtual time until everything is read (or an hour has passed).
    bool runUntilRead()
    {
        for (int s = 0; s < 3600; ++s) {
            timers.advanceBy(1000);
            if (ws.session.panelIdentified() && ws.blocks.everythingRead())
                return true;
        }
        return false;
    }

    int blockRequests(int* repeated) const
    {
        int total = 0;
        *repeated = 0;
        for (int b = 0; b < static_cast<int>(kBlockCount); ++b) {
            const auto n = static_cast<int>(panel.requests().blockReadCount(b));
            total += n;
            *repeated += n > 1 ? n - 1 : 0;
        }
        return total;
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    QStringList errors;
    int beeps = 0;
};

} // namespace

// The whole way from an open port to a filled image: login with the service code,
// identification selecting the panel type, and every reading stage, against the simulated panel.
// Panels later than "103" give their users through the user protocol first; they must end with
// the same configuration, names and user tables in "Std.dat" as a "103" panel of the same type.
TEST(WholeSequence, LoginIdentificationAndEveryReadingStageForEachPanelType)
{
    for (const PanelType type : {kAltrina24, kAltrina32, kAltrina64, kAltrina128}) {
        std::map<QString, PanelImage> stored;
        std::map<QString, std::vector<int>> blocksRead;
        for (const char* firmware : {"100", "103", "104"}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " firmware " << firmware);
            PanelOptions options;
            options.type = type;
            options.firmware = QString::fromLatin1(firmware);
            Sequence s(options);
            ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
            const bool read = s.runUntilRead();
            QStringList trace;
            for (const QString& line : s.log.lines())
                if (!line.startsWith(QStringLiteral("--NEW-RS")))
                    trace << line;
            ASSERT_TRUE(read) << "user " << s.ws.users.loggedInUser() << " identified " << s.ws.session.panelIdentified()
                              << " state " << int(s.ws.session.linkState()) << " login shown " << s.ws.login.shown()
                              << " errors " << s.takeErrors().join('|').toStdString() << "\n"
                              << trace.mid(std::max<qsizetype>(0, trace.size() - 40)).join('\n').toStdString();

            EXPECT_EQ(s.ws.users.loggedInUser(), 255);
            EXPECT_EQ(s.ws.model.panelType(), type);
            EXPECT_EQ(s.ws.session.firmwareVersion(), options.firmware);
            EXPECT_TRUE(s.takeErrors().isEmpty());

            // The names the panel holds are now the workstation's.
            const SystemModel& panelModel = s.panel.requests().memory().model();
            const PanelLayout& layout = s.ws.model.layout();
            for (int z = 1; z <= layout.zoneCount; ++z)
                ASSERT_EQ(s.ws.model.nameOf(layout.zoneNames, z), panelModel.nameOf(layout.zoneNames, z)) << z;
            for (int o = 1; o <= layout.outputCount; ++o)
                ASSERT_EQ(s.ws.model.nameOf(layout.outputNames, o), panelModel.nameOf(layout.outputNames, o)) << o;
            for (int k = 1; k <= layout.keypadCount; ++k)
                ASSERT_EQ(s.ws.model.nameOf(layout.keypadNames, k), panelModel.nameOf(layout.keypadNames, k)) << k;
            EXPECT_FALSE(s.ws.model.nameOf(layout.zoneNames, 1).trimmed().isEmpty());
            // The user tables: Anna and Piotr were created by the administrator of area 1.
            EXPECT_EQ(s.ws.users.record(1)->creator, 241);
            EXPECT_EQ(s.ws.users.record(2)->creator, 241);

            if (QStringLiteral("103") < options.firmware) {
                // What only the user protocol brings: the users' records, locks, the children
                // sets from the list answers and who owns a card or a key.
                const UserRecord& anna = *s.ws.users.record(1);
                const UserRecord& jan = *s.ws.users.record(241);
                EXPECT_TRUE(anna.dataRead && anna.locksRead);
                EXPECT_EQ(anna.name, QStringLiteral("Anna Żak"));
                EXPECT_EQ(anna.keypadsLocks[0], 0x03);
                EXPECT_TRUE(jan.dataRead && jan.locksRead && jan.childrenKnown);
                EXPECT_EQ(jan.children[0], 0x03) << "users 1 and 2 through the list answer as it arrives";
                EXPECT_TRUE(anna.hasCard);
                EXPECT_FALSE(anna.hasDallas);
                EXPECT_TRUE(jan.hasDallas);
                EXPECT_TRUE(s.ws.userProtocol.ownershipRead());
                EXPECT_TRUE(s.ws.userReading.done());
            }

            int repeated = 0;
            const int total = s.blockRequests(&repeated);
            EXPECT_EQ(repeated, 0) << "no block is asked for twice on a clean link";
            EXPECT_GT(total, 0);
            std::printf("type %d firmware %s: %d block requests\n", int(type), firmware, total);

            // What the program stores when it closes.
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            ASSERT_TRUE(SystemDataFile::storeSystem(folder.path(), SystemDataFile::kFileName, s.ws.model, {}).ok);
            PanelImage image{};
            ASSERT_TRUE(SystemDataFile::readPanelImage(folder.filePath(SystemDataFile::kFileName), image));
            stored[options.firmware] = image;
            for (int b = 0; b < static_cast<int>(kBlockCount); ++b)
                if (s.panel.requests().blockReadCount(b) > 0) blocksRead[options.firmware].push_back(b);
        }
        // Every block the "103" panel gave is stored alike for the "104" panel.
        ASSERT_FALSE(blocksRead[QStringLiteral("103")].empty());
        for (const int b : blocksRead[QStringLiteral("103")]) {
            const auto at = static_cast<std::ptrdiff_t>(b) * 32;
            ASSERT_TRUE(std::equal(stored[QStringLiteral("103")].begin() + at, stored[QStringLiteral("103")].begin() + at + 32,
                                   stored[QStringLiteral("104")].begin() + at))
                << "type " << int(type) << " block " << b;
        }
    }
}

// On a "104" panel every operator gets through the user reading to the configuration and
// names, whatever the panel refuses him on the way: the administrator reads the users he
// created, a user without the right to manage users only himself; both learn who owns a card.
TEST(WholeSequence, UserReadingOfEveryKindOfOperatorEndsInTheFullRead)
{
    struct Case
    {
        const char* code;
        int user;
        bool seesAnna;
        bool ownershipRead;
    };
    for (const Case c : {Case{"1111", 241, true, true}, Case{"2222", 1, true, true}}) {
        SCOPED_TRACE(c.code);
        PanelOptions options;
        options.type = kAltrina64;
        options.firmware = QStringLiteral("104");
        Sequence s(options);
        ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QString::fromLatin1(c.code)));
        ASSERT_TRUE(s.runUntilRead());
        EXPECT_EQ(s.ws.users.loggedInUser(), c.user);
        EXPECT_TRUE(s.ws.userReading.done());
        EXPECT_EQ(s.ws.users.record(1)->dataRead, c.seesAnna);
        EXPECT_TRUE(s.ws.users.record(c.user)->locksRead);
        EXPECT_EQ(s.ws.userProtocol.ownershipRead(), c.ownershipRead);
        EXPECT_FALSE(s.ws.model.nameOf(s.ws.model.layout().zoneNames, 1).trimmed().isEmpty());
    }
}

TEST(WholeSequence, WrongCodeIsRefusedAndFourRefusalsCloseThePasswordWindow)
{
    for (const char* firmware : {"100", "103", "104"}) {
        SCOPED_TRACE(firmware);
        PanelOptions options;
        options.firmware = QString::fromLatin1(firmware);
        Sequence s(options);
        ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3")));
        s.timers.advanceBy(2000);
        ASSERT_TRUE(s.ws.login.shown());
        for (int attempt = 0; attempt < 4; ++attempt) {
            s.ws.submitCode(QStringLiteral("9876"));
            s.timers.advanceBy(5000);
        }
        EXPECT_LT(s.ws.users.loggedInUser(), 1);
        EXPECT_FALSE(s.ws.session.panelIdentified());
        EXPECT_GE(s.beeps, 1);
    }
}

TEST(WholeSequence, PanelWithAnotherIdentifierIsWarnedAboutAndItsIdentifierNotKept)
{
    for (const char* firmware : {"100", "103", "104"}) {
        SCOPED_TRACE(firmware);
        PanelOptions options;
        options.type = kAltrina32;
        options.firmware = QString::fromLatin1(firmware);
        options.commIdentifier = kForeignCommIdentifier;
        Sequence s(options);
        ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
        s.timers.advanceBy(120'000);
        ASSERT_TRUE(s.ws.session.panelIdentified());
        EXPECT_TRUE(s.takeErrors().contains(BlockReader::identifierWarningText()));
        EXPECT_EQ(s.ws.model.hexField(s.ws.model.layout().commIdentifier), "0000000000");
    }
}

TEST(WholeSequence, UnsupportedFirmwareAndTheOlderPanelAreRefusedAndTheLinkDropped)
{
    struct Case
    {
        const char* firmware;
        bool olderPanel;
    };
    for (const Case c : {Case{"105", false}, Case{"104", true}}) {
        SCOPED_TRACE(c.firmware);
        PanelOptions options;
        options.firmware = QString::fromLatin1(c.firmware);
        options.olderPanel = c.olderPanel;
        Sequence s(options);
        ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
        s.timers.advanceBy(60'000);
        EXPECT_TRUE(s.ws.linkWasDropped());
        EXPECT_FALSE(s.ws.session.panelIdentified());
        EXPECT_FALSE(s.ws.session.keypadPortOpen());
        const QStringList errors = s.takeErrors();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().contains(c.olderPanel ? QStringLiteral("Ridan v.1.05.12")
                                                        : QStringLiteral("Dalsza komunikacja jest niemożliwa")))
            << errors.last().toStdString();
    }
}

// The keypad's keep-alive (6) belongs to the keypad window: it went every 15 s from the moment
// the keypad was made, cleared the quiet count just before it reached 15, and so the troubles
// were never asked for again while nobody had opened the keypad window.
TEST(WholeSequence, IdleLinkWithoutTheKeypadWindowAsksForTroublesAndSendsNoKeepAlive)
{
    PanelOptions options;
    options.type = kAltrina64;
    Sequence s(options);
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(s.runUntilRead());
    s.panel.resetCounts();
    s.timers.advanceBy(40'000);
    EXPECT_GE(s.panel.receivedCount('T'), 1U) << "the troubles refresh after 15 quiet seconds";
    EXPECT_EQ(s.panel.receivedCount(6), 0U) << "no keep-alive without the keypad window";
}
