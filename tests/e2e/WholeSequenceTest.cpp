#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "PanelRequestHandler.h"
#include "Workstation.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct Sequence
{
    explicit Sequence(PanelOptions options) : panel(timers, options) {}

    // Runs the connection in virtual time until everything is read (or an hour has passed).
    bool runUntilRead()
    {
        for (int s = 0; s < 3600; ++s) {
            timers.advanceBy(1000);
            if (ws.session.panelIdentified && ws.blocks.everythingRead())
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
};

} // namespace

// The whole way from an open port to a filled image: login with the service code,
// identification selecting the panel type, and every reading stage, against the simulated panel.
TEST(WholeSequence, LoginIdentificationAndEveryReadingStageForEachPanelType)
{
    for (const PanelType type : {kAltrina24, kAltrina32, kAltrina64, kAltrina128}) {
        for (const char* firmware : {"100", "103"}) {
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
            ASSERT_TRUE(read) << "user " << s.ws.users.loggedInUser() << " identified " << s.ws.session.panelIdentified
                              << " state " << int(s.ws.session.linkState) << " login shown " << s.ws.login.shown()
                              << " errors " << s.ws.takeErrors().join('|').toStdString() << "\n"
                              << trace.mid(std::max<qsizetype>(0, trace.size() - 40)).join('\n').toStdString();

            EXPECT_EQ(s.ws.users.loggedInUser(), 255);
            EXPECT_EQ(s.ws.model.panelType(), type);
            EXPECT_EQ(s.ws.session.firmwareVersion, options.firmware);
            EXPECT_TRUE(s.ws.takeErrors().isEmpty());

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

            int repeated = 0;
            const int total = s.blockRequests(&repeated);
            EXPECT_EQ(repeated, 0) << "no block is asked for twice on a clean link";
            EXPECT_GT(total, 0);
            RecordProperty(QStringLiteral("blocks_type%1_fw%2").arg(int(type)).arg(firmware).toStdString(), total);
            std::printf("type %d firmware %s: %d block requests\n", int(type), firmware, total);
        }
    }
}

TEST(WholeSequence, WrongCodeIsRefusedAndFourRefusalsCloseThePasswordWindow)
{
    Sequence s(PanelOptions{});
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3")));
    s.timers.advanceBy(2000);
    ASSERT_TRUE(s.ws.login.shown());
    for (int attempt = 0; attempt < 4; ++attempt) {
        s.ws.submitCode(QStringLiteral("9876"));
        s.timers.advanceBy(5000);
    }
    EXPECT_LT(s.ws.users.loggedInUser(), 1);
    EXPECT_FALSE(s.ws.session.panelIdentified);
    EXPECT_GE(s.ws.beeps(), 1);
}

TEST(WholeSequence, PanelWithAnotherIdentifierIsWarnedAboutAndItsIdentifierNotKept)
{
    PanelOptions options;
    options.type = kAltrina32;
    options.firmware = QStringLiteral("103");
    options.commIdentifier = kForeignCommIdentifier;
    Sequence s(options);
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    s.timers.advanceBy(120'000);
    ASSERT_TRUE(s.ws.session.panelIdentified);
    EXPECT_TRUE(s.ws.takeErrors().contains(BlockReader::identifierWarningText()));
    EXPECT_EQ(s.ws.model.hexField(s.ws.model.layout().commIdentifier), "0000000000");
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
        EXPECT_TRUE(s.ws.linkDropped());
        EXPECT_FALSE(s.ws.session.panelIdentified);
        EXPECT_FALSE(s.ws.session.keypadPortOpen());
        const QStringList errors = s.ws.takeErrors();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().contains(c.olderPanel ? QStringLiteral("Ridan v.1.05.12")
                                                        : QStringLiteral("Dalsza komunikacja jest niemożliwa")))
            << errors.last().toStdString();
    }
}
