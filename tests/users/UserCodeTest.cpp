#include "FirmwareVersion.h"
#include "UserCode.h"
#include "UserMessages.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using Code = std::array<std::uint8_t, 4>;

TEST(UserCode, DigitsArePackedInPairsAndComplemented)
{
    struct Case
    {
        const char16_t* text;
        Code code;
    };
    const Case cases[] = {
        {u"1234", {0xED, 0xCB, 0x00, 0x00}},     // ~0x12 ~0x34, then zero bytes
        {u"12345", {0xED, 0xCB, 0xA0, 0x00}},    // odd last digit beside 0xF: ~0x5F
        {u"12345678", {0xED, 0xCB, 0xA9, 0x87}}, // four bytes, no zero byte
        {u"0000", {0xFF, 0xFF, 0x00, 0x00}},
        {u"9999999999", {0x66, 0x66, 0x66, 0x66}}, // digits beyond the eighth do not fit
        {u"12a4", {0xED, 0xFB, 0x00, 0x00}},       // a non-digit counts as 0
        {u"", {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeUserCode(c.text), c.code) << QString::fromUtf16(c.text).toStdString();
}

TEST(UserCode, FirmwareComparesAsText)
{
    EXPECT_FALSE(firmwareLaterThan103(u"103"));
    EXPECT_FALSE(firmwareLaterThan103(u"102"));
    EXPECT_FALSE(firmwareLaterThan103(u""));
    EXPECT_TRUE(firmwareLaterThan103(u"104"));
    EXPECT_TRUE(firmwareLaterThan103(u"2")); // text, not number: "2" > "103"
    EXPECT_FALSE(firmwareLaterThan103(u"1030")) << "only the three characters the panel gives count";
}

} // namespace
} // namespace tolvex
