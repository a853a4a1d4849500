/*
 * Checks how a byte buffer is classed as ASCII, UTF-8, ANSI, UTF-16 or none of these. Detect runs
 * the detector with the given settings or with fresh defaults, and UTF16 builds the two-byte
 * inputs. The later tests change one setting at a time, to show that the treatment of NUL and both
 * percentage limits are read from the settings.
 */
#include "portability/TLWEncodingDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the length along with the bytes, so NULs inside the text are part of the input.
int32 Detect(const std::string& bytes, const TextEncodingDetector* settings = nullptr) {
    TextEncodingDetector defaults;
    InitTextEncodingDetector(&defaults);
    return DetectTextEncoding(settings ? settings : &defaults, bytes.data(), bytes.size());
}

// UTF-16 of ASCII text, with NUL high bytes.
std::string UTF16(const std::string& ascii, bool littleEndian) {
    std::string out;
    for (char c : ascii) {
        // N becomes 4E 00 in little-endian order and 00 4E in big-endian order.
        out.push_back(littleEndian ? c : '\0');
        out.push_back(littleEndian ? '\0' : c);
    }
    return out;
}

TEST(TextEncodingDetector, InitialSettings) {
    // The start values differ from the defaults, so each field must really be written.
    TextEncodingDetector settings{0, -1, -1};
    InitTextEncodingDetector(&settings);
    EXPECT_EQ(settings.nullMeansBinary, 1);
    EXPECT_EQ(settings.expectedNullPercent, 70);
    EXPECT_EQ(settings.unexpectedNullPercent, 10);
}

TEST(TextEncodingDetector, DetectsWithDefaultSettings) {
    // A sequence cut off by the end of the buffer does not count against the text: caf with a last
    // byte E9 stays ASCII, while a following exclamation mark proves the byte to be ANSI. Inputs
    // with a NUL are built with an explicit length, because a plain literal would end at the first
    // NUL. In the case with line ends of both orders, 21 of 22 odd bytes but only 1 of 22 even
    // bytes are NUL, which gives little-endian.
    const struct {
        const char* name;
        std::string bytes;
        int32 expected;
    } cases[] = {
        {"empty buffer", "", kTextEncodingASCII},
        {"plain ASCII", "abc", kTextEncodingASCII},
        {"UTF-8 letter", "caf\xC3\xA9", kTextEncodingUTF8},
        {"UTF-8 four-byte character", "x\xF0\x9F\x98\x80", kTextEncodingUTF8},
        {"Latin-1 letter inside text", "caf\xE9!", kTextEncodingANSI},
        {"unfinished sequence at the end", "caf\xE9", kTextEncodingASCII},
        {"lone lead byte at the end", "Name\xC3", kTextEncodingASCII},
        {"unfinished sequence after a full one", "\xC3\xA9\xE2\x82", kTextEncodingUTF8},
        {"byte beyond the UTF-8 leads", "ab\xF5\x80\x80\x80", kTextEncodingANSI},
        {"overlong lead byte", "\xC0\xAF", kTextEncodingANSI},
        {"stray continuation byte", "a\x80", kTextEncodingANSI},
        {"UTF-8 mark", "\xEF\xBB\xBFName", kTextEncodingUTF8BOM},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", kTextEncodingUTF8BOM},
        {"UTF-16 LE mark", "\xFF\xFE" + UTF16("Name", true), kTextEncodingUTF16LEBOM},
        {"UTF-16 LE mark before anything", std::string("\xFF\xFE\xC3\x00\x00\x00\x41", 7),
         kTextEncodingUTF16LEBOM},
        {"UTF-16 BE mark", std::string("\xFE\xFF\x00N", 4), kTextEncodingUTF16BEBOM},
        {"UTF-16 LE line ends", std::string("A\0\r\0\n\0", 6), kTextEncodingUTF16LE},
        {"UTF-16 BE line ends", std::string("\0A\0\r\0\n", 6), kTextEncodingUTF16BE},
        {"UTF-16 LE letters", UTF16("Name,Street,City", true), kTextEncodingUTF16LE},
        {"UTF-16 BE letters", UTF16("Name,Street,City", false), kTextEncodingUTF16BE},
        // Line ends of both orders rule that pass out; the NUL shares then decide.
        {"line ends of both orders", UTF16("Name,Street,City,Zip", true) + std::string("\r\0\0\n", 4),
         kTextEncodingUTF16LE},
        {"line end off the unit grid", std::string("x\0\rx", 4), kTextEncodingNone},
        {"NUL fitting no UTF-16 rule", std::string("abc\0def", 7), kTextEncodingNone},
        {"binary run", std::string("\x01\x02\0\0\0\0\x7F\xFF", 8), kTextEncodingNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detect(c.bytes), c.expected) << c.name;
}

TEST(TextEncodingDetector, NullsAllowedAsText) {
    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    settings.nullMeansBinary = 0;
    // A NUL then passes as ASCII, so UTF-16 of plain letters is no longer recognised.
    EXPECT_EQ(Detect(std::string("abc\0def", 7), &settings), kTextEncodingASCII);
    EXPECT_EQ(Detect(UTF16("Name", true), &settings), kTextEncodingASCII);
    // The bytes other than the NUL still decide between UTF-8 and ANSI.
    EXPECT_EQ(Detect(std::string("caf\xC3\xA9\0", 6), &settings), kTextEncodingUTF8);
    EXPECT_EQ(Detect(std::string("caf\xE9!\0", 6), &settings), kTextEncodingANSI);
}

TEST(TextEncodingDetector, NullShareThresholdsComeFromTheSettings) {
    // 20 units with two non-Latin characters: the odd share is 18/20 = 90 %.
    std::string text = UTF16("abcdefghijklmnopqr", true) + "\x3A\x04\x3B\x04";
    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    // The 90 % lie above the default limit of 70, and no even byte is NUL.
    EXPECT_EQ(Detect(text, &settings), kTextEncodingUTF16LE);
    settings.expectedNullPercent = 90; // the share must lie above it
    EXPECT_EQ(Detect(text, &settings), kTextEncodingNone);
    // A high byte that is itself NUL pushes the even share over a tight unexpected share.
    text = UTF16("abcdefghij", true) + std::string("\0\0", 2);
    InitTextEncodingDetector(&settings);
    // One NUL among 11 even bytes is about 9 %, just under the default limit of 10. A limit of 5
    // then rejects the same text.
    EXPECT_EQ(Detect(text, &settings), kTextEncodingUTF16LE);
    settings.unexpectedNullPercent = 5;
    EXPECT_EQ(Detect(text, &settings), kTextEncodingNone);
}

TEST(TextEncodingDetector, NullArgumentsAreHarmless) {
    // A missing buffer counts as empty text, even with a length of 10.
    EXPECT_EQ(DetectTextEncoding(nullptr, nullptr, 0), kTextEncodingASCII);
    EXPECT_EQ(DetectTextEncoding(nullptr, nullptr, 10), kTextEncodingASCII);
    const std::string binary("ab\0cd", 5);
    // Without settings a NUL still means binary, as it does with the defaults.
    EXPECT_EQ(DetectTextEncoding(nullptr, binary.data(), binary.size()), kTextEncodingNone);
}

} // namespace
