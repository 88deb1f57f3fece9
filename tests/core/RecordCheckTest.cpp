/*
 * Checks the four-byte value that guards a record against changed bytes. sealRecord() computes it
 * over everything from the fifth byte on and writes it into the first four, and
 * recordCheckPasses() compares the two.
 */
#include "RecordCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace tolvex;

TEST(RecordCheck, MatchesTheWrittenDownExamples)
{
    EXPECT_EQ(recordCheckValue({}), (RecordCheckValue{56, 76, 5, 230}));
    const std::array<std::uint8_t, 3> abc{0x61, 0x62, 0x63};
    EXPECT_EQ(recordCheckValue(abc), (RecordCheckValue{0x5B, 0xB3, 0x02, 0x7A}));
}

TEST(RecordCheck, EveryChangeOfOneByteChangesTheValue)
{
    // A body long enough for the registers to wrap many times over.
    std::vector<std::uint8_t> body(300);
    // Fills the body with differing bytes: 11, 48, 85 and so on, cut to eight bits.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const RecordCheckValue original = recordCheckValue(body);
    for (const std::size_t position : {std::size_t{0}, std::size_t{1}, std::size_t{150}, body.size() - 1}) {
        // A delta from 1 to 255 cannot wrap back to the old byte, so each pass really changes the
        // body.
        for (int delta = 1; delta < 256; ++delta) {
            std::vector<std::uint8_t> changed = body;
            changed[position] = static_cast<std::uint8_t>(changed[position] + delta);
            ASSERT_NE(recordCheckValue(changed), original) << "position " << position << " delta " << delta;
        }
    }
}

TEST(RecordCheck, SealedRecordPassesAndAnyChangedByteFails)
{
    std::vector<std::uint8_t> record{0, 0, 0, 0, 0x61, 0x62, 0x63};
    EXPECT_FALSE(recordCheckPasses(record));
    sealRecord(record);
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0x5B, 0xB3, 0x02, 0x7A, 0x61, 0x62, 0x63}));
    EXPECT_TRUE(recordCheckPasses(record));
    // The first four passes damage the stored value, the last three the body.
    for (std::size_t i = 0; i < record.size(); ++i) {
        std::vector<std::uint8_t> changed = record;
        changed[i] ^= 0x01;
        EXPECT_FALSE(recordCheckPasses(changed)) << "byte " << i;
    }
}

TEST(RecordCheck, RecordTooShortForACheckValueNeverPasses)
{
    // These are the first three bytes of the value for an empty body. Even so the record fails,
    // and sealing leaves it alone because four bytes do not fit.
    std::vector<std::uint8_t> tooShort{56, 76, 5};
    EXPECT_FALSE(recordCheckPasses(tooShort));
    sealRecord(tooShort);
    EXPECT_EQ(tooShort, (std::vector<std::uint8_t>{56, 76, 5}));
    const std::array<std::uint8_t, 4> emptyBody{56, 76, 5, 230};
    EXPECT_TRUE(recordCheckPasses(emptyBody));
}
