/*
 * Checks that IDs are written as 0x and upper-case hex digits without padding, and read back in
 * either case, while text without prefix or digits, with stray characters or beyond 32 bits is
 * refused.
 */
#include "PMTypes.h"

#include <gtest/gtest.h>

namespace {
TEST(Ids, FormatAndParse) {
    EXPECT_EQ(host::FormatID(0x1B9B00), "0x1B9B00");
    EXPECT_EQ(host::FormatID(PMIID(0x104)), "0x104");
    const struct {
        const char* text;
        bool ok;
        uint32 value;
    } cases[] = {
        {"0x104", true, 0x104},
        {"0X1b9b0d", true, 0x1B9B0D},
        {"0xFFFFFFFF", true, 0xFFFFFFFF},
        {"0x100000000", false, 0},
        {"260", false, 0},
        {"0x", false, 0},
        {"0x12G", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        uint32 value = 0;
        EXPECT_EQ(host::ParseID(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
} // namespace
