// Numbers in the host's JSON files: a real reads back as exactly the double it was written from, and
// what no field could hold, or what nests without end, is refused with its place rather than read.
#include "HostDocumentFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
host::HostFieldGroup RealGroup() {
    return host::HostFieldGroup{ImplementationID(0x7A0011), "numbers", {{"v", host::HostField::kReal, {}}}};
}

std::vector<uint8> BigEndianBits(double value) {
    uint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<uint8> bytes;
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8>(bits >> shift));
    return bytes;
}

// Decimal texts a fast reader rounds to a neighbouring double; each must come back bit for bit.
TEST(FileNumbers, RealsReadBackAsTheExactDouble) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0.1},
        {"0.3333333333333333", 1.0 / 3.0},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"2.225073858507201e-308", 2.225073858507201e-308},
        {"5e-324", 5e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"9007199254740993", 9007199254740992.0},
        {"0.9868011474609375", 0.9868011474609375},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"-0.0", -0.0},
        {"0E89", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8> bytes;
        std::string problem;
        ASSERT_TRUE(
            host::HostFieldsToStream(RealGroup(), std::string("{\"v\":") + c.text + "}", &bytes, &problem))
            << problem;
        EXPECT_EQ(bytes, BigEndianBits(c.value));
    }
}

TEST(FileNumbers, WhatCannotBeReadIsRefusedWithItsPlace) {
    const struct {
        const char* label;
        std::string json;
        const char* problem;
    } cases[] = {
        {"a real beyond a double", "{\"v\":1e309}", "at offset 5: Number too big to be stored in double."},
        {"280 digits with an exponent", "{\"v\":1" + std::string(279, '0') + "e99}",
         "at offset 5: a number too large for a real"},
        {"nesting without end", "{\"v\":" + std::string(400 * 1024, '['),
         "at offset 204: arrays and objects nested deeper than 200 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8> bytes;
        std::string problem;
        EXPECT_FALSE(host::HostFieldsToStream(RealGroup(), c.json, &bytes, &problem));
        EXPECT_EQ(problem, std::string("not valid JSON ") + c.problem);
    }
}
} // namespace
