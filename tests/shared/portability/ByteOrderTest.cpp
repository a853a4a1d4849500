#include "portability/TLWByteOrder.h"

#include <gtest/gtest.h>

namespace {
TEST(ByteSwap, ReversesTheBytes) {
    EXPECT_EQ(TLWSwapLong(0x11223344u), 0x44332211u);
    EXPECT_EQ(TLWSwapLong(0xFF000080u), 0x800000FFu);
    EXPECT_EQ(TLWSwapShort(0xA1B2), 0xB2A1);
    EXPECT_EQ(TLWSwapShort(0x00FF), 0xFF00);
}
} // namespace
