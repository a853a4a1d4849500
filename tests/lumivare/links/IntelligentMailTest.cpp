// The Intelligent Mail barcode encoder against the published examples and bar table of USPS-B-3200
// (tests/fixtures/lumivare/links/imb), and its input checks.
#include "HostFixture.h"
#include "links/keywords/LVTRIntelligentMail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the Intelligent Mail encoder stage by stage against tab-separated fixture tables: the
// binary data field, the check value, the bar letters, the bar map and the character tables. This
// reader feeds the table tests. It drops blank lines and lines starting with '#', then takes the
// first line left as the header and drops that too. A file that cannot be opened gives no rows, so
// callers assert the row count before they index. The remaining tests use literal inputs and cover
// result codes and the form of the output.
std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
    std::ifstream in(FixturePath("lumivare/links/imb/" + name));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::string Hex(const uint8* bytes, int32 count) {
    std::string text;
    // Two hex digits and the terminating null for one byte.
    char digits[3];
    for (int32 index = 0; index < count; ++index) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[index]);
        text += digits;
    }
    return text;
}

// Twenty digits with a second digit of 1, which the encoder accepts, so a case that uses it can
// fail only for its other arguments.
constexpr char kTracking[] = "01234567094987654321";

} // namespace

// Each row holds the routing code, the data field in hex, the check value in hex and the bar
// string. Comparing the intermediate values as well shows which stage went wrong when the bars
// differ.
TEST(IntelligentMail, ThePublishedExamplesEncodeByteForByte) {
    const auto vectors = ReadTable("vectors.tsv");
    ASSERT_EQ(vectors.size(), 4u);
    for (const auto& row : vectors) {
        ASSERT_EQ(row.size(), 4u);
        // The table writes "-" where the routing code is empty.
        const std::string routing = row[0] == "-" ? "" : row[0];
        SCOPED_TRACE(routing);
        uint8 field[kImbDataFieldSize];
        ASSERT_TRUE(ImbBinaryDataField(kTracking, routing.c_str(), field));
        EXPECT_EQ(Hex(field, kImbDataFieldSize), row[1]);
        char fcs[8];
        // Padding to three digits matches the table's form: 0x51 is compared as "051".
        std::snprintf(fcs, sizeof fcs, "%03X", ImbCrc11(field));
        EXPECT_EQ(fcs, row[2]);
        char bars[kImbOutputSize];
        EXPECT_EQ(EncodeIntelligentMailChecked(kTracking, routing.c_str(), bars), kImbEncoded);
        EXPECT_EQ(std::string(bars), row[3]);
    }
}

// The table numbers its bars from 1 while kImbBars is indexed from 0, so row[0] must equal bar +
// 1. The count is asserted first because the loop indexes both tables by the same number.
TEST(IntelligentMail, TheBarTableIsTheStandards) {
    const auto bars = ReadTable("bar-map.tsv");
    ASSERT_EQ(bars.size(), static_cast<size_t>(kImbBarCount));
    for (int32 bar = 0; bar < kImbBarCount; ++bar) {
        SCOPED_TRACE(bar + 1);
        const auto& row = bars[bar];
        EXPECT_EQ(std::stoi(row[0]), bar + 1);
        EXPECT_EQ(std::string(1, kImbBars[bar].descenderCharacter), row[1]);
        EXPECT_EQ(kImbBars[bar].descenderBit, std::stoi(row[2]));
        EXPECT_EQ(std::string(1, kImbBars[bar].ascenderCharacter), row[3]);
        EXPECT_EQ(kImbBars[bar].ascenderBit, std::stoi(row[4]));
    }
}

// The builder returns 1 when the table is filled exactly. Entries come in pairs, a value and its
// mirror image in 13 bits: 0x001F has bits 0 to 4 set, and its mirror has bits 8 to 12 set, which
// is 0x1F00.
TEST(IntelligentMail, TheCharacterTablesComeOutComplete) {
    std::vector<uint16> five(kImbFiveOfThirteenCount), two(kImbTwoOfThirteenCount);
    EXPECT_EQ(BuildImbCharacterTable(five.data(), 5, kImbFiveOfThirteenCount), 1);
    EXPECT_EQ(BuildImbCharacterTable(two.data(), 2, kImbTwoOfThirteenCount), 1);
    // The standard's tables begin with the smallest value and its reverse.
    EXPECT_EQ(five[0], 0x001F);
    EXPECT_EQ(five[1], 0x1F00);
    EXPECT_EQ(two[0], 0x0003);
    EXPECT_EQ(two[1], 0x1800);
    // One element too few must give 0. The vector has exactly the size that is passed, so a write
    // past the count would also leave its storage.
    std::vector<uint16> shorter(kImbTwoOfThirteenCount - 1);
    EXPECT_EQ(BuildImbCharacterTable(shorter.data(), 2, kImbTwoOfThirteenCount - 1), 0)
        << "never past its end";
    EXPECT_EQ(BuildImbCharacterTable(nullptr, 2, kImbTwoOfThirteenCount), 0);
}

// Each case breaks one rule and keeps the others, so the result code names that rule.
// "0123456709498765432x" still has 20 characters and "0123x" still has five, which gets both past
// the length checks to the digit checks. The last two cases are accepted ones, an empty routing
// code and large values with a second digit of 4, next to the refused 5.
TEST(IntelligentMail, InputsAreCheckedInOrder) {
    char bars[kImbOutputSize];
    const std::string thousandDigits(1000, '1');
    struct Case {
        const char* name;
        const char* tracking;
        const char* routing;
        char* output;
        int32 result;
    } cases[] = {
        {"no tracking", nullptr, "", bars, kImbNoTracking},
        {"no routing", kTracking, nullptr, bars, kImbNoRouting},
        {"no output", kTracking, "", nullptr, kImbNoOutput},
        {"19 digits", "0123456709498765432", "", bars, kImbTrackingLength},
        {"21 digits", "012345670949876543210", "", bars, kImbTrackingLength},
        {"1000 digits", thousandDigits.c_str(), "", bars, kImbTrackingLength},
        {"a letter", "0123456709498765432x", "", bars, kImbTrackingNotDigits},
        {"second digit 5", "05234567094987654321", "", bars, kImbBarcodeIdentifier},
        {"6-digit routing", kTracking, "012345", bars, kImbRoutingLength},
        {"12-digit routing", kTracking, "012345678912", bars, kImbRoutingLength},
        {"routing letter", kTracking, "0123x", bars, kImbRoutingNotDigits},
        {"empty routing", kTracking, "", bars, kImbEncoded},
        {"the largest values", "94999999999999999999", "99999999999", bars, kImbEncoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeIntelligentMailChecked(c.tracking, c.routing, c.output), c.result);
    }
    // The entry point without "Checked" in its name reports the same code for a four-digit routing
    // code.
    EXPECT_EQ(EncodeIntelligentMail(kTracking, "0123", bars), kImbRoutingLength);
}

// The routing codes cover the four lengths used here, 0, 5, 9 and 11 digits, each with three
// tracking codes.
TEST(IntelligentMail, OutputsHoldOnlyTheFourBarLetters) {
    char bars[kImbOutputSize];
    const char* routings[] = {"", "99999", "000000000", "12345678901"};
    for (const char* routing : routings) {
        for (const char* tracking :
             {"00000000000000000000", "44999999999999999999", "12345678901234567890"}) {
            SCOPED_TRACE(std::string(tracking) + "/" + routing);
            // Filling the buffer with a letter that is no bar letter makes a position the encoder
            // skipped show up as 'x'.
            std::memset(bars, 'x', sizeof bars);
            ASSERT_EQ(EncodeIntelligentMailChecked(tracking, routing, bars), kImbEncoded);
            // The length also places the terminating null directly after the last bar.
            EXPECT_EQ(std::string(bars).size(), static_cast<size_t>(kImbBarCount));
            EXPECT_EQ(std::string(bars).find_first_not_of("ADFT"), std::string::npos);
        }
    }
}
