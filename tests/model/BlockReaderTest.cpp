// Block reading on the keypad link: the stages of a connection against a panel that answers,
// the answers that must be dropped, repeats, the identifier check and the reading display.
#include "LinkSessionTestAccess.h"
#include "BlockPanelFixture.h"

#include "ByteText.h"

#include <algorithm>
#include <map>
#include <set>

namespace tolvex::test {
namespace {

// Takes each panel type through a whole connection: the fake panel's memory is filled, the stages
// are planned and driven until none is left, and the requests and the resulting image are compared
// with the block sets the plan functions give.
class WholeSequence : public BlockReaderTest, public ::testing::WithParamInterface<PanelType>
{
protected:
    // Writes to the panel's memory only, so a name found in the model later must have come over
    // the link.
    void fillPanel()
    {
        const PanelLayout& l = panelLayout(GetParam());
        panel_.writeName(l.zoneNames, QStringLiteral("Wejście 1"));
        panel_.writeName(l.zoneNames + 16, QStringLiteral("Garaż"));
        panel_.writeName(l.keypadNames, QStringLiteral("Hol"));
        panel_.writeName(l.adminNames, QStringLiteral("Szef"));
        // Users 1, 2 and 6 exist; user 2 is called by name.
        panel_.memory[l.userTableA] = 241;
        // Table slots count from 0 and users from 1, so offset 1 is user 2. Any nonzero value
        // marks the slot as used.
        panel_.memory[l.userTableA + 1] = 1;
        panel_.memory[l.userTableA + 5] = 241;
        // Names are 16 bytes each, which puts the name of user 2 at offset 16. Users 1 and 6 keep
        // names of zero bytes.
        panel_.writeName(l.userNames + 16, QStringLiteral("Jan Kowalski"));
        panel_.memory[l.zoneUse] = 1;
    }

    // The blocks of each stage as the reader flagged them when the stage began.
    std::map<ReadStage, std::vector<std::size_t>> recordStages()
    {
        std::map<ReadStage, std::vector<std::size_t>> stages;
        QObject::connect(&reader, &BlockReader::progressChanged, [&stages, this] {
            const auto& p = reader.progress();
            if (p.visible && p.position == 0 && !stages.contains(p.stage))
                stages[p.stage] = reader.requestMap().blocks();
        });
        return stages;
    }
};

TEST_P(WholeSequence, ReadsEveryBlockOnceAndTheNamesLandInTheImage)
{
    openLink(GetParam());
    fillPanel();
    readEverything();

    // The block sets of the stages overlap, for example the zone tables in Configuration and
    // Names. Equal sizes show that a block fetched by one stage is left out of the later ones.
    const std::set<std::size_t> unique(panel_.requested.begin(), panel_.requested.end());
    EXPECT_EQ(unique.size(), panel_.requested.size()) << "a block was asked for twice";

    const PanelLayout& l = model.layout();
    // The union of what the stages flag. The administrator table is included here, unlike on the
    // modem link, and the configuration is the one for firmware not later than 103, because
    // openLink() reports "103".
    BlockRequestMap expected = identifierBlocks(l);
    expected.add(userDataBlocks(l, true));
    expected.add(adminNameBlocks(l, 0));
    // The used slots are taken from the panel's table, because the reader can only know them after
    // the user data has arrived.
    expected.add(userNameBlocks(l, std::span(panel_.memory).subspan(l.userTableA, l.userCount)));
    expected.add(configurationBlocks(l, GetParam(), false));
    expected.add(nameBlocks(l, GetParam()));
    EXPECT_EQ(std::vector<std::size_t>(unique.begin(), unique.end()), expected.blocks());

    EXPECT_EQ(model.nameOf(l.zoneNames, 1), QStringLiteral("Wejście 1"));
    EXPECT_EQ(model.nameOf(l.zoneNames, 2), QStringLiteral("Garaż"));
    EXPECT_EQ(model.nameOf(l.keypadNames, 1), QStringLiteral("Hol"));
    EXPECT_EQ(model.nameOf(l.adminNames, 1), QStringLiteral("Szef"));
    // nameOf() counts from 1, so number 2 is the name written at offset 16.
    EXPECT_EQ(model.nameOf(l.userNames, 2), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(model.byteAt(l.userTableA + 5), 241);

    const BlockReader::DoneFlags& d = reader.done();
    EXPECT_TRUE(d.identifierVerified && d.userDataRead && d.changedUserNamesRead && d.allUserNamesRead &&
                d.configurationRead && d.namesRead);
    EXPECT_TRUE(reader.everythingRead());
    EXPECT_EQ(userListRedraws, 1);
    EXPECT_EQ(session.linkState(), LinkState::Success);
    EXPECT_FALSE(session.responseTimerActive());

    // Everything done: planning finds nothing and flags nothing.
    const std::size_t written = port.writes.size();
    // False is the signal that ends the loop in readEverything().
    EXPECT_FALSE(reader.planNextStage());
    EXPECT_FALSE(reader.requestMap().any());
    drive();
    // Counted after driving the timers, so a late repeat or a delayed request would show up as
    // well.
    EXPECT_EQ(port.writes.size(), written);
}

TEST_P(WholeSequence, ReadingNamesAgainAsksForTheWholeNameStageAgain)
{
    openLink(GetParam());
    fillPanel();
    readEverything();
    panel_.writeName(model.layout().zoneNames, QStringLiteral("Nowa nazwa"));
    panel_.requested.clear();

    reader.readNamesAgain();
    // Clears the flags of the user data, user name and name stages. The configuration stays read,
    // and the identifier is not asked for again because the connection is the same.
    EXPECT_FALSE(reader.done().userDataRead || reader.done().allUserNamesRead || reader.done().namesRead);
    EXPECT_TRUE(reader.done().configurationRead);
    auto stages = recordStages();
    readEverything();

    EXPECT_EQ(stages[ReadStage::Names], nameBlocks(model.layout(), GetParam()).blocks());
    EXPECT_FALSE(stages.contains(ReadStage::Configuration));
    EXPECT_FALSE(stages.contains(ReadStage::Identifier));
    // The name was changed in the panel after the first reading, so only a block that was really
    // fetched again can show it.
    EXPECT_EQ(model.nameOf(model.layout().zoneNames, 1), QStringLiteral("Nowa nazwa"));
}

INSTANTIATE_TEST_SUITE_P(Panels, WholeSequence,
                         ::testing::Values(kAltrina24, kAltrina32, kAltrina64, kAltrina128));

TEST_F(BlockReaderTest, LargePanelAsksForTheSecondBankWithBitFifteenAndBankTwo)
{
    openLink(kAltrina128);
    readEverything();
    // adminTable, image block 1028: bank 2, block 4, address 0x0080 | 0x8000.
    const Bytes adminTableRequest{0x55, 0x12, 0x34, 0x56, 0x78, 0x80, 0x80, 0x02, 0x6B};
    // The last byte of the expected request is the low byte of the sum 0x26B. The log line below
    // gives the address without bit 15, hence 80.
    EXPECT_NE(std::ranges::find(panel_.requests, adminTableRequest), panel_.requests.end());
    EXPECT_TRUE(logHas(QStringLiteral("RD:     80   NS=2 ?")));
}

TEST_F(BlockReaderTest, UnchangedUsersWithoutServiceOperatorFinishTheChangedNamesStageAtOnce)
{
    openLink(kAltrina128);
    const PanelLayout& l = model.layout();
    // Slot 3 has the same value on both sides, so comparing the fresh table with the earlier one
    // finds no changed slot. Operator 1 adds no administrator names either, which leaves the stage
    // without a block.
    panel_.memory[l.userTableA + 3] = 241;
    model.image()[l.userTableA + 3] = 241; // the system already knew user 4
    ASSERT_TRUE(reader.planNextStage());   // identifier
    drive();
    ASSERT_TRUE(reader.planNextStage()); // user data
    drive();
    ASSERT_TRUE(reader.done().userDataRead);

    const std::size_t written = port.writes.size();
    // Returns true although nothing is requested, so a caller that loops until false goes on to
    // the next stage.
    EXPECT_TRUE(reader.planNextStage());
    EXPECT_TRUE(reader.done().changedUserNamesRead);
    EXPECT_FALSE(reader.progress().reading);
    drive();
    EXPECT_EQ(port.writes.size(), written);
}

TEST_F(BlockReaderTest, ServiceOperatorReadsTheAdministratorNamesOfHisAreasWithTheChangedUsers)
{
    openLink(kAltrina128);
    // The host reads these fields whenever the reader asks, so setting them after openLink() is
    // early enough.
    operatorNumber = 255;
    serviceAreaMask = 0b0100'0000; // area 6: administrator names 6 and 7 share block 1027
    const PanelLayout& l = model.layout();
    // Slot 2 has its name in block 1030 + 2 / 2 = 1031. The model's table still holds 0 there, so
    // the user counts as new.
    panel_.memory[l.userTableA + 2] = 241; // user 3, new: block 1030 + 1
    // Passes the identifier and user data stages; the requests are cleared afterwards so that the
    // list holds those of the third stage alone.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.planNextStage());
        drive();
    }
    panel_.requested.clear();
    ASSERT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::ChangedUserNames);
    drive();
    // Area 6 gives 1024 + 6 / 2 = 1027. One stage fetches both kinds of name, in ascending block
    // order.
    EXPECT_EQ(panel_.requested, (std::vector<std::size_t>{1027, 1031}));
}

TEST_F(BlockReaderTest, LaterFirmwareStartsTheUserReadingUnlessAFullReadIsRequested)
{
    openLink(kAltrina64, QStringLiteral("104"));
    ASSERT_TRUE(reader.planNextStage()); // the identifier is always checked first
    drive();
    ASSERT_TRUE(reader.done().identifierVerified);

    const std::size_t written = port.writes.size();
    // With later firmware the plan emits userReadingDue in place of flagging blocks. It still
    // returns true, so true does not mean that a block request follows.
    EXPECT_TRUE(reader.planNextStage());
    EXPECT_EQ(userReadingsStarted, 1);
    EXPECT_EQ(reader.progress().hint, QStringLiteral("Trwa odczyt danych użytkowników"));
    EXPECT_FALSE(reader.requestMap().any());
    drive();
    EXPECT_EQ(port.writes.size(), written);

    // Sends the plan down the block route instead; the counter staying at 1 shows that the signal
    // is not emitted again.
    reader.setFullReadRequested(true);
    EXPECT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::UserData);
    EXPECT_EQ(userReadingsStarted, 1);
}

TEST_F(BlockReaderTest, LaterFirmwareAddsTheZoneMaskToTheConfiguration)
{
    openLink(kAltrina128, QStringLiteral("104"));
    // Without this, firmware 104 would be handed to the separate user reading instead of going on
    // with the user data blocks.
    reader.setFullReadRequested(true);
    readEverything();
    // This 104 is the number of the extra configuration block and has nothing to do with the
    // firmware text.
    EXPECT_NE(std::ranges::find(panel_.requested, 104u), panel_.requested.end());
}

// Answers that do not fit the request: nothing is stored and the request is repeated.
TEST_F(BlockReaderTest, AnswersForAnotherBlockOrCutShortAreDropped)
{
    openLink(kAltrina128);
    // The fake panel still records the requests but stays silent, so the test can inject answers
    // of its own.
    panel_.answering = false;
    for (std::size_t i = 0; i < 32; ++i) {
        panel_.memory[951 * 32 + i] = 0xA5;
        panel_.memory[952 * 32 + i] = 0x5A;
    }
    ASSERT_TRUE(reader.planNextStage());
    // Limited to three timer events, because with a silent panel the response timer could go on
    // firing repeats.
    drive(3);
    ASSERT_EQ(panel_.requested, std::vector<std::size_t>{952});

    // Block 951 was not asked for: dropped, and the request goes out again at once.
    port.inject(panel_.answer(951, 0xE0, 0xF6, 1));
    drive(3);
    // The injected address 0xF6E0 without bit 15 is 0x76E0 = 951 * 32, in bank 1. The answer is
    // well formed and is refused only because its block is not flagged.
    EXPECT_EQ(model.byteAt(951 * 32), 0);
    EXPECT_EQ(panel_.requested, (std::vector<std::size_t>{952, 952}));

    // An answer too short to hold a block: dropped; the running response timer repeats.
    const Bytes shortBody{0x00, 0xF7, 0x01, 1, 2, 3};
    // The address 0xF700 does name the awaited block 952, so the length alone rejects this
    // message. The logged 7 counts the command byte and the six bytes of the body.
    reader.onBlockMessage(LinkMessage(80, shortBody));
    EXPECT_TRUE(reader.requestMap().test(952));
    EXPECT_EQ(model.byteAt(952 * 32 + 20), 0);
    EXPECT_TRUE(logHas(QStringLiteral("Rx Bad length 7")));

    // A bank-2 address beyond the image on a panel without banks names no block.
    model.selectPanelType(kAltrina24);
    // Without bit 15 the address is 0x7FE0, block 1023, and bank 2 makes it 1023 + 1024 = 2047,
    // which starts at byte 0xFFE0.
    Bytes outside{0xE0, 0xFF, 0x02};
    // Three address bytes and 32 data bytes: the length is right, so the length check cannot be
    // what drops the message.
    outside.resize(35, 0x77);
    reader.onBlockMessage(LinkMessage(80, outside));
    EXPECT_EQ(model.byteAt(0xFFE0), 0);
}

TEST_F(BlockReaderTest, UnansweredRequestIsRepeatedByTheResponseTimer)
{
    openLink(kAltrina24);
    panel_.answering = false;
    ASSERT_TRUE(reader.planNextStage());
    drive(3);
    ASSERT_EQ(panel_.requests.size(), 1u);
    EXPECT_TRUE(session.responseTimerActive());
    EXPECT_EQ(session.linkState(), LinkState::BlockRead);

    // A request waits while the keypad is held busy, so the repeat could not go out without this.
    session.releaseKeypadPacing(); // the keypad reported ready meanwhile
    // Goes in small steps and stops at the second request, so that no third one is written before
    // the checks.
    for (int ms = 0; ms < 2 * LinkSession::kResponseMs && panel_.requests.size() < 2; ms += 10) {
        timers.advanceBy(10);
        panel_.serve(port);
    }
    ASSERT_EQ(panel_.requests.size(), 2u);
    EXPECT_EQ(panel_.requests[1], panel_.requests[0]);

    panel_.answering = true;
    // The second request was already passed over by serve() while the panel was silent and gets no
    // late answer. The timer has to produce a third one, which needs the keypad free again.
    session.releaseKeypadPacing();
    timers.advanceBy(LinkSession::kResponseMs);
    drive();
    EXPECT_TRUE(reader.done().identifierVerified);
}

TEST_F(BlockReaderTest, BankTwoAnswerAndAnswerWithoutBankBit)
{
    openLink(kAltrina128);
    ASSERT_TRUE(reader.planNextStage());
    drive(); // identifier
    panel_.answering = false;
    // Fills the block with 1 to 32, all nonzero, so a stored byte can be told from one that never
    // arrived.
    for (std::size_t i = 0; i < 32; ++i)
        panel_.memory[1150 * 32 + i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(reader.planNextStage()); // user data: 1028 first
    drive(3);
    ASSERT_EQ(panel_.requested.back(), 1028u);

    // The bank's bit 15 is missing: logged, and the answer is still taken at its address.
    port.inject(panel_.answer(1028, 0x80, 0x00, 2));
    drive(3);
    EXPECT_TRUE(logHas(QStringLiteral("Rx Bad NB")));
    EXPECT_FALSE(reader.requestMap().test(1028));
    // The next request shows that the answer was accepted and the reader moved on.
    EXPECT_EQ(panel_.requested.back(), 1150u);

    // Block 1150 is bank 2, block 126: address 0x0FC0 with bit 15.
    port.inject(panel_.answer(1150, 0xC0, 0x8F, 2));
    drive(3);
    // 0x8FC0 without bit 15 is 0x0FC0, block 126, and bank 2 makes it 1150. Checking the first and
    // last byte shows that the whole block landed at the right place.
    EXPECT_EQ(model.byteAt(1150 * 32), 1);
    EXPECT_EQ(model.byteAt(1150 * 32 + 31), 32);
    EXPECT_TRUE(logHas(QStringLiteral("RxRead: 0FC0")));
}

// The identifiers are ten hexadecimal digits, that is five bytes, as setIdentifiers() copies them.
struct IdentifierCase
{
    const char* name;
    const char* system;
    const char* panel;
    bool verified;
};

class IdentifierCheck : public BlockReaderTest, public ::testing::WithParamInterface<IdentifierCase>
{
};

TEST_P(IdentifierCheck, OnlyTheStoredPanelIsAccepted)
{
    const IdentifierCase& c = GetParam();
    openLink(kAltrina24);
    // Must follow openLink(), which sets both sides to the same identifier.
    setIdentifiers(QString::fromLatin1(c.system), QString::fromLatin1(c.panel));
    const std::uint32_t at = model.layout().commIdentifier;
    // Lies past the five identifier bytes but in the same answer, so it shows whether the rest of
    // the block was stored or cleared.
    panel_.memory[at + 9] = 0x44; // the next fields of the block
    QStringList warnings;
    QObject::connect(&reader, &BlockReader::warningRaised, [&warnings](const QString& t) { warnings << t; });

    ASSERT_TRUE(reader.planNextStage());
    drive();

    EXPECT_EQ(reader.done().identifierVerified, c.verified);
    if (c.verified) {
        EXPECT_TRUE(reader.pendingWarning().isEmpty());
        EXPECT_EQ(model.hexField(at), QString::fromLatin1(c.panel));
        EXPECT_EQ(model.byteAt(at + 9), 0x44);
        return;
    }
    // Compared character by character, so spelling, capitals and the \r line breaks all count.
    const QString text = QStringLiteral("IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST \r"
                                        "NIEZGODNY Z DANYMI W KOMPUTERZE.\r\r"
                                        "Dalsza komunikacja jest niemożliwa.");
    EXPECT_EQ(reader.pendingWarning(), text);
    // The text is both kept as the pending warning and sent by the signal, once.
    EXPECT_EQ(warnings, QStringList{text});
    // The model held the system's own identifier here before the check, so the zeros show that a
    // mismatch clears these ten bytes and does not just leave out the panel's data.
    for (std::uint32_t a = at; a < at + 10; ++a)
        EXPECT_EQ(model.byteAt(a), 0) << a;

    // Still unverified: the identifier is asked for again, and the warning is not raised twice.
    ASSERT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::Identifier);
    drive();
    EXPECT_EQ(warnings.size(), 1);
}

// The differing cases change the first and the last of the five bytes, so a comparison that
// stopped short at either end would fail one of them.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, IdentifierCheck,
    ::testing::Values(IdentifierCase{"Equal", "0A1B2C3D4E", "0A1B2C3D4E", true},
                      IdentifierCase{"LastByteDiffers", "0A1B2C3D4E", "0A1B2C3D4F", false},
                      IdentifierCase{"FirstByteDiffers", "0A1B2C3D4E", "FF1B2C3D4E", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockReaderTest, StoredIdentifierFromTheSettingsWins)
{
    // This leaves the model and the panel with equal identifiers, so the check would pass if the
    // stored text set next did not take precedence.
    openLink(kAltrina24);
    storedIdentifier = QStringLiteral("0102"); // too short: no identifier
    ASSERT_TRUE(reader.planNextStage());
    drive();
    EXPECT_FALSE(reader.done().identifierVerified);
    EXPECT_FALSE(reader.pendingWarning().isEmpty());
}

TEST_F(BlockReaderTest, ProgressFollowsTheStageAndTheDisplayEndsAfterAPause)
{
    openLink(kAltrina24);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.planNextStage()); // identifier, user data, changed names
        drive();
    }
    ASSERT_TRUE(reader.planNextStage()); // all user names: administrator block only
    drive();
    // Silent from here on, so the configuration stage can be examined before its first block
    // arrives.
    panel_.answering = false;

    ASSERT_TRUE(reader.planNextStage());
    BlockReader::Progress p = reader.progress();
    EXPECT_EQ(p.stage, ReadStage::Configuration);
    EXPECT_TRUE(p.visible && p.reading && p.abortEnabled);
    EXPECT_EQ(p.hint, QStringLiteral("Trwa odczyt informacji o konfiguracji"));
    // 312-313, 326-329 and 650, 653: block 652 arrived with the identifier.
    EXPECT_EQ(p.maximum, 8);
    EXPECT_EQ(p.position, 0);
    // Planning during a reading returns true and leaves the current stage alone.
    EXPECT_TRUE(reader.planNextStage()) << "reading is under way";

    drive(3);
    port.inject(panel_.answer(312, 0x00, 0x27, 0));
    drive(3);
    // Block 312 starts at 312 * 32 = 0x2700, the address injected above. One stored block moves
    // the position by one of the eight.
    EXPECT_EQ(reader.progress().position, 1);

    panel_.answering = true;
    session.releaseKeypadPacing(); // the keypad reports ready again
    drive();
    EXPECT_TRUE(reader.done().configurationRead);
    EXPECT_FALSE(reader.progress().reading);
    EXPECT_FALSE(reader.progress().visible);
    EXPECT_EQ(reader.progress().position, 0);
}

TEST_F(BlockReaderTest, DisplayStaysForAPauseAfterTheLastBlock)
{
    openLink(kAltrina24);
    ASSERT_TRUE(reader.planNextStage());
    // Advances one unit at a time, because drive() would also run the timer of the end pause and
    // skip the state checked here. The limit ends the loop if the identifier never arrives.
    for (int i = 0; i < 2000 && !reader.done().identifierVerified; ++i) {
        panel_.serve(port);
        timers.advanceBy(1);
    }
    ASSERT_TRUE(reader.done().identifierVerified);
    // During the pause the display flags are already off while reading stays true, and reading is
    // what holds back the next stage.
    EXPECT_FALSE(reader.progress().visible);
    EXPECT_FALSE(reader.progress().abortEnabled);
    EXPECT_TRUE(reader.progress().reading);
    EXPECT_TRUE(reader.planNextStage()); // nothing new while the display ends
    EXPECT_EQ(reader.progress().stage, ReadStage::Identifier);

    // When the pause has run out, reading turns false and the next plan can start a new stage.
    timers.advanceBy(BlockReader::kEndPauseMs);
    EXPECT_FALSE(reader.progress().reading);
    EXPECT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::UserData);
    EXPECT_FALSE(reader.progress().abortEnabled) << "user data cannot be interrupted";
}

TEST_F(BlockReaderTest, BlockZeroIsLoggedByteByByte)
{
    openLink(kAltrina128);
    // Each byte holds its own index, so a byte logged out of order would change the expected line.
    // Block 0 belongs to the name stage of this panel.
    for (std::size_t i = 0; i < 32; ++i)
        panel_.memory[i] = static_cast<std::uint8_t>(i);
    readEverything();
    QString expected = QStringLiteral("Read block 0 : [");
    // Each value closes its own bracket and opens the next, so the finished line ends with an
    // empty pair.
    for (int i = 0; i < 32; ++i)
        expected += hexText(static_cast<std::uint64_t>(i)) + QStringLiteral("][");
    EXPECT_TRUE(logHas(expected + QStringLiteral("]")));
}

TEST_F(BlockReaderTest, RequestsWaitForTheKeypadAndForTheOperatorAtTheKeypad)
{
    openLink(kAltrina24);
    keyPressed = true;

    ASSERT_TRUE(reader.planNextStage());
    // The stage is planned but its request is held back while a key was recently pressed.
    drive();
    EXPECT_TRUE(panel_.requested.empty());

    keyPressed = false;
    // The second, separate reason to wait: the operator is no longer at the keypad, but the link
    // is still busy.
    LinkSessionTestAccess::setKeypadBusy(session, 1);
    reader.requestNextBlock();
    drive(3);
    EXPECT_TRUE(panel_.requested.empty());

    session.releaseKeypadPacing();
    // Called by hand to try again once both obstacles are gone.
    reader.requestNextBlock();
    drive();
    // Exactly one request: the attempts held back earlier were not queued up to follow later.
    EXPECT_EQ(panel_.requested, std::vector<std::size_t>{652});
}

TEST_F(BlockReaderTest, OutsideAReadingTheNextBlockRequestOnlyStopsTheTimer)
{
    openLink(kAltrina24);
    // Sets up a running timer and the BlockRead state with no stage planned, so the call has
    // something to stop.
    session.startResponseTimer();
    session.setLinkState(LinkState::BlockRead);
    reader.requestNextBlock();
    EXPECT_FALSE(session.responseTimerActive());
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    drive();
    EXPECT_TRUE(panel_.requested.empty());
}

TEST_F(BlockReaderTest, AbortMovesTheSequenceOnButNeverPassesTheIdentifier)
{
    openLink(kAltrina24);
    panel_.answering = false;
    ASSERT_TRUE(reader.planNextStage());
    reader.abortStage();
    // An aborted identifier stage must stay undone, since passing it would let the reading go on
    // without the check.
    EXPECT_FALSE(reader.done().identifierVerified);
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    // An abort is followed by the end pause too; planning before it runs out would not begin a new
    // stage.
    timers.advanceBy(BlockReader::kEndPauseMs);
    ASSERT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::Identifier);

    panel_.answering = true;
    session.releaseKeypadPacing();
    // Asks again for the block that is still flagged, now that the panel answers.
    reader.requestNextBlock();
    drive();
    // User data, changed user names and all user names, which brings the plan to the
    // configuration.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.planNextStage());
        drive();
    }
    panel_.answering = false;
    ASSERT_TRUE(reader.planNextStage());
    ASSERT_EQ(reader.progress().stage, ReadStage::Configuration);
    reader.abortStage();
    // Marked as read although its blocks never arrived, which is how the plan gets to Names. The
    // flag therefore means that the stage is finished with, not that its data is in the image.
    EXPECT_TRUE(reader.done().configurationRead);
    EXPECT_FALSE(reader.progress().visible);
    timers.advanceBy(BlockReader::kEndPauseMs);
    ASSERT_TRUE(reader.planNextStage());
    EXPECT_EQ(reader.progress().stage, ReadStage::Names);
}

TEST_F(BlockReaderTest, NewConnectionChecksTheIdentifierAgainAndKeepsWhatWasRead)
{
    openLink(kAltrina24);
    readEverything();
    panel_.requested.clear();

    reader.connectionStarted();
    // connectionStarted() clears only the identifier mark, so a new connection costs one block if
    // nothing else is outstanding.
    EXPECT_FALSE(reader.done().identifierVerified);
    EXPECT_TRUE(reader.done().namesRead);
    readEverything();
    EXPECT_EQ(panel_.requested, std::vector<std::size_t>{652});

    // Closing the system also forgets the stages read, unlike a new connection.
    reader.systemClosed();
    EXPECT_FALSE(reader.done().namesRead || reader.done().userDataRead || reader.done().configurationRead);
}

TEST_F(BlockReaderTest, ConfigurationMarkedUnreadIsReadAgainWhole)
{
    openLink(kAltrina24);
    readEverything();
    panel_.requested.clear();
    reader.markConfigurationUnread();
    readEverything();
    // The whole set is expected, with block 652 and the zone tables that other stages had also
    // fetched, so the blocks must be forgotten along with the stage flag. The identifier stage
    // does not run again.
    EXPECT_EQ(panel_.requested, configurationBlocks(model.layout(), kAltrina24, false).blocks());
}

} // namespace
} // namespace tolvex::test
