/*
 * Drives a virtual keypad with taps, held keys, clock ticks and panel messages, and checks what it
 * queues for the panel, which sound it makes and how many digits it still holds. Digits collect
 * into a code until a closing key sends or rejects it, or until time runs out. A long press sends
 * a code of its own, and terminal mode passes keys and text on without collecting them. Tests
 * empty the shared queue where an earlier message would blur a check. The last test needs no
 * keypad: it turns a bit pattern into runs of tone and silence.
 */
#include "KeypadFixture.h"

#include "BeepPattern.h"
#include "KeypadEntry.h"

using namespace tolvex;
using namespace tolvex::testing_keypad;

namespace {

struct EntryCase
{
    const char* name;
    std::vector<int> keys;
    Bytes sent;            // empty: nothing sent
    std::uint32_t lastBeep; // 0: no sound
};

class KeypadCodeEntry : public KeypadFixture, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(KeypadCodeEntry, ClosingKeySendsWhatThePanelExpects)
{
    const EntryCase& c = GetParam();
    for (int key : c.keys)
        tap(key);
    // The whole queue is compared, so an extra message beside the expected one fails the case too.
    if (c.sent.empty())
        EXPECT_TRUE(host.queued.empty());
    else
        EXPECT_EQ(host.queued, std::vector<Bytes>{c.sent});
    // Calling back() on an empty list is undefined, so a silent case is read as 0.
    EXPECT_EQ(beeps.empty() ? 0U : beeps.back(), c.lastBeep);
    EXPECT_EQ(keypad.entryLength(), 0) << "the code must not stay after its closing key";
}

// A code goes out as a lead byte for its closing key (2 for hash, 3 for star, 11 for left, 13 for
// down), then the digits packed two to a byte and inverted: 9 and 0 make 0x90, sent as 0x6F. With
// seventeen digits the error sound comes from the extra digit; the hash after it finds no code and
// acts as if pressed alone, which makes no sound.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadCodeEntry,
    ::testing::Values(
        // 2, then 0x12 and 0x34 inverted.
        EntryCase{"FourDigitsHash", {1, 2, 3, 4, keyHash}, {2, 0xED, 0xCB}, kClickPattern},
        // 3, then 0x12, 0x34 and 0x5F inverted: the fifth digit with 15 beside it.
        EntryCase{"FiveDigitsStar", {1, 2, 3, 4, 5, keyStar}, {3, 0xED, 0xCB, 0xA0}, kClickPattern},
        EntryCase{"ArrowsCarryTheirOwnLead", {9, 0, 8, 7, keyLeft}, {11, 0x6F, 0x78}, kClickPattern},
        EntryCase{"DownArrowLead", {0, 0, 0, 0, 0, 0, keyDown}, {13, 0xFF, 0xFF, 0xFF}, kClickPattern},
        EntryCase{"SixteenDigits",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, keyHash},
                  {2, 0xED, 0xCB, 0xA9, 0x87, 0x6F, 0xED, 0xCB, 0xA9},
                  kClickPattern},
        EntryCase{"OneDigitHash", {7, keyHash}, {0x37}, kClickPattern},
        EntryCase{"OneDigitStarIsAnError", {7, keyStar}, {}, kErrorPattern},
        EntryCase{"OneDigitArrowIsAnError", {7, keyUp}, {}, kErrorPattern},
        EntryCase{"ThreeDigitsAreAnError", {1, 2, 3, keyHash}, {}, kErrorPattern},
        EntryCase{"SeventeenthDigitClearsTheCode",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, keyHash},
                  {65, 1},
                  kErrorPattern},
        EntryCase{"ArrowAlone", {keyUp}, {28}, 0},
        EntryCase{"RightArrowAlone", {keyRight}, {30}, 0},
        EntryCase{"HashAlone", {keyHash}, {65, 1}, 0},
        EntryCase{"StarAlone", {keyStar}, {65, 2}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadFixture, HashOrStarAloneClearsTheLcdAndEndsItsHold)
{
    receive(116, {5}, QByteArray(32, 'X'));
    tap(keyStar);
    EXPECT_EQ(screen(), QString(32, u' '));
    EXPECT_EQ(keypad.holdTicks(), 0);
}

TEST_F(KeypadFixture, UnfinishedCodeIsForgottenFifteenSecondsAfterTheLastKey)
{
    tap(1);
    tap(2);
    // Thirty ticks make the fifteen seconds. At the check for four digits key 2 is 58 ticks old,
    // so the code is still there only because 3 and 4 started the time again. The single tick
    // after that is the thirtieth since key 4.
    ticks(29);
    tap(3);
    tap(4);
    ticks(29);
    EXPECT_EQ(keypad.entryLength(), 4) << "each key starts the time again";
    ticks(1);
    EXPECT_EQ(keypad.entryLength(), 0);
    // The late hash finds no code, so it sends the message of a hash alone.
    tap(keyHash);
    EXPECT_EQ(lastQueued(), (Bytes{65, 1}));
}

TEST_F(KeypadFixture, LongPressOfADigitOrHashSendsItsLongCode)
{
    ticks(1); // away from the keep-alive's moment
    keypad.pressKey(7);
    timers.advanceBy(VirtualKeypad::kLongPressMs - 1);
    EXPECT_FALSE(wasQueued({0x27}));
    // Emptied one millisecond before the limit, so that the next comparison sees only what the
    // last millisecond sends.
    host.queued.clear();
    timers.advanceBy(1);
    EXPECT_EQ(host.queued, std::vector<Bytes>{{0x27}});
    // The held 7 must not count as a code digit as well.
    EXPECT_EQ(keypad.entryLength(), 0);
    keypad.releaseKey();

    host.queued.clear();
    keypad.pressKey(keyHash);
    timers.advanceBy(VirtualKeypad::kLongPressMs);
    EXPECT_EQ(lastQueued(), (Bytes{0x2A}));
}

TEST_F(KeypadFixture, ReleasedKeyOrArrowMakesNoLongPress)
{
    keypad.pressKey(5);
    timers.advanceBy(VirtualKeypad::kLongPressMs - 100);
    keypad.releaseKey();
    timers.advanceBy(VirtualKeypad::kLongPressMs);
    EXPECT_FALSE(wasQueued({0x25}));
    // Let go 100 ms before the limit, the 5 stays an ordinary digit.
    EXPECT_EQ(keypad.entryLength(), 1);

    keypad.pressKey(keyUp);
    host.queued.clear();
    timers.advanceBy(VirtualKeypad::kLongPressMs);
    EXPECT_FALSE(wasQueued({0x2C}));
    EXPECT_FALSE(wasQueued({0x3C}));
}

TEST_F(KeypadFixture, PressIsIgnoredWhileAnotherIsHeldOrOptionPIsSet)
{
    keypad.pressKey(1);
    keypad.pressKey(2);
    keypad.releaseKey();
    EXPECT_EQ(keypad.entryLength(), 1);

    // The 1 is still entered at this point. With the option set, the 3 is not added to it and the
    // arrow neither closes nor clears it.
    receive({112});
    tap(3);
    tap(keyUp);
    EXPECT_EQ(keypad.entryLength(), 1);
    EXPECT_TRUE(host.queued.empty());
}

TEST_F(KeypadFixture, AcceptedPressHoldsBackBlockReading)
{
    tap(4);
    EXPECT_EQ(host.blockReadingHold, VirtualKeypad::kBlockReadingHoldTicks);
}

TEST_F(KeypadFixture, TerminalModePassesKeysAndTextStraightToThePanel)
{
    receive({119});
    EXPECT_TRUE(host.terminal);
    EXPECT_EQ(log.lastLine(), QStringLiteral("TERMINAL ON (77h)"));

    // A key now goes out at once as a single byte, 3 as 0x13 and hash as 0x1A.
    tap(keyHash);
    EXPECT_EQ(lastQueued(), (Bytes{0x1A}));
    tap(3);
    EXPECT_EQ(lastQueued(), (Bytes{0x13}));
    EXPECT_EQ(keypad.entryLength(), 0);
    keypad.typeCharacter(u'a');
    EXPECT_EQ(lastQueued(), (Bytes{14, 'a'}));
    // Text goes as 14 and one byte for the character; this letter is 0xB9 in Windows-1250.
    keypad.typeCharacter(u'ą');
    EXPECT_EQ(lastQueued(), (Bytes{14, 0xB9}));
    const auto before = host.queued.size();
    keypad.typeCharacter(u'5');
    keypad.typeCharacter(u'#');
    EXPECT_EQ(host.queued.size(), before) << "digits, # and * only come as key codes";

    receive({120, 0});
    EXPECT_FALSE(host.terminal);
    EXPECT_EQ(log.lastLine(), QStringLiteral("TERMINAL OFF"));
    host.queued.clear();
    keypad.typeCharacter(u'a');
    EXPECT_TRUE(host.queued.empty());
}

// Bits are read from 23 down, each lasting 64, and equal neighbours merge: 0x800001 gives one bit
// of tone, 22 of silence and one of tone. Silence after the last one bit is dropped, so a pattern
// of 0 gives no segments.
TEST(BeepPattern, PatternBecomesRunsOfToneAndSilenceUpToTheLastOneBit)
{
    struct Case
    {
        std::uint32_t pattern;
        std::vector<BeepSegment> segments;
    };
    const std::vector<Case> cases{
        {kClickPattern, {{true, 128}}},
        {kErrorPattern, {{true, 384}, {false, 128}, {true, 384}}},
        {0x000001, {{false, 23 * 64}, {true, 64}}},
        {0x800001, {{true, 64}, {false, 22 * 64}, {true, 64}}},
        {0xFF000000, {}}, // bits above 23 are not part of the pattern
        {0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beepSegments(c.pattern), c.segments) << std::hex << c.pattern;
}

} // namespace
