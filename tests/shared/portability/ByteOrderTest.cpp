/*
 * Checks the byte swaps and the big-endian integer fields. The field tests go both ways: a value
 * is assigned and its raw bytes are compared, then the same bytes are copied into a field and read
 * back as a number. StoredBytes and FromBytes do these two halves without using the field's own
 * conversions for the bytes.
 */
#include "portability/TLWByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
TEST(ByteSwap, ReversesTheBytes) {
    EXPECT_EQ(TLWSwapLong(0x11223344u), 0x44332211u);
    EXPECT_EQ(TLWSwapLong(0xFF000080u), 0x800000FFu);
    EXPECT_EQ(TLWSwapShort(0xA1B2), 0xB2A1);
    EXPECT_EQ(TLWSwapShort(0x00FF), 0xFF00);
}

template <class Field> std::vector<uint8> StoredBytes(const Field& field) {
    const auto* bytes = reinterpret_cast<const uint8*>(&field);
    return std::vector<uint8>(bytes, bytes + sizeof field);
}

// The size check records a failure but does not return, so the caller must pass at least sizeof
// field bytes.
template <class Field> Field FromBytes(const std::vector<uint8>& bytes) {
    Field field;
    EXPECT_EQ(bytes.size(), sizeof field);
    std::memcpy(&field, bytes.data(), sizeof field);
    return field;
}

TEST(BigEndianFields, StoreTheHighestByteFirstAndKeepTheSign) {
    const struct {
        int32 value;
        std::vector<uint8> bytes;
    } longs[] = {
        {0x0A0B0C0D, {0x0A, 0x0B, 0x0C, 0x0D}},
        {-2, {0xFF, 0xFF, 0xFF, 0xFE}},
        {INT32_MIN, {0x80, 0x00, 0x00, 0x00}},
        {0x000000FF, {0x00, 0x00, 0x00, 0xFF}},
    };
    for (const auto& c : longs) {
        SCOPED_TRACE(c.value);
        BEInt32 field;
        field = c.value;
        EXPECT_EQ(StoredBytes(field), c.bytes);
        EXPECT_EQ(static_cast<int32>(FromBytes<BEInt32>(c.bytes)), c.value);
    }

    const struct {
        int16 value;
        std::vector<uint8> bytes;
    } shorts[] = {
        {0x0102, {0x01, 0x02}},
        {-2, {0xFF, 0xFE}},
        {INT16_MIN, {0x80, 0x00}},
        {0x00FF, {0x00, 0xFF}},
    };
    for (const auto& c : shorts) {
        SCOPED_TRACE(c.value);
        BEInt16 field;
        field = c.value;
        EXPECT_EQ(StoredBytes(field), c.bytes);
        EXPECT_EQ(static_cast<int16>(FromBytes<BEInt16>(c.bytes)), c.value);
    }
}

// The same four bytes read as -2 through BEInt32; here they must give 4294967294.
TEST(BigEndianFields, UnsignedFieldsKeepTheirTopBit) {
    const std::vector<uint8> bytes = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(static_cast<uint32>(FromBytes<BEUInt32>(bytes)), 0xFFFFFFFEu);
    BEUInt32 field;
    field = 0xFFFFFFFEu;
    EXPECT_EQ(StoredBytes(field), bytes);
}
} // namespace
