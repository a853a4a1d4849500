// Pascal strings: cut at 255, compare orders, parsing and trimming.
#include "PascalString.h"
#include "portability/TLWPascalStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// The length sits in one byte, so 255 characters is the limit. The builders cut what doesn't fit,
// and those that return a count give the characters actually stored or added.
TEST(PascalStrings, BuildersCutAt255) {
    const std::string c300(300, 'c');
    PStr p;
    EXPECT_EQ(TLWCStringToPString(p, c300.c_str()), 255);
    EXPECT_EQ(p.Text(), std::string(255, 'c'));
    EXPECT_EQ(TLWCStringToPString(p, nullptr), 0);
    EXPECT_EQ(p.Text(), std::string(255, 'c')); // untouched

    // The room left is 255 minus the current length: after 100 characters, 155 of the 200 fit. A
    // full destination takes nothing and returns 0.
    const struct {
        std::string destination, source;
        int16 appended;
        std::string result;
    } appends[] = {
        {std::string(100, 'd'), std::string(200, 's'), 155, std::string(100, 'd') + std::string(155, 's')},
        {"ab", "cd", 2, "abcd"},
        {std::string(255, 'd'), "x", 0, std::string(255, 'd')},
        {"", "", 0, ""},
    };
    for (const auto& c : appends) {
        PStr destination(c.destination);
        PStr source(c.source);
        EXPECT_EQ(TLWAppendPString(destination, source), c.appended) << c.destination.size();
        EXPECT_EQ(destination.Text(), c.result);
    }

    // With 250 characters there is room for 5 of the 10 digits. The null source that follows
    // changes nothing, so the length byte stays at 255.
    PStr d(std::string(250, 'd'));
    TLWAppendCStringToPString(d, "0123456789");
    EXPECT_EQ(d.Text(), std::string(250, 'd') + "01234");
    TLWAppendCStringToPString(d, nullptr);
    EXPECT_EQ(d.bytes[0], 255);

    PStr field;
    PStr source("abcdefgh");
    // The field size includes the length byte, so a field of 4 holds 3 characters. A size of 1
    // stores an empty string, while 0 leaves no room even for the length, and the field is not
    // written at all.
    const struct {
        int32 fieldSize;
        int16 copied;
    } maxima[] = {{4, 3}, {9, 8}, {256, 8}, {1, 0}, {0, 0}};
    for (const auto& m : maxima) {
        // Refilled on each round, so that an untouched field can be told from one that was set to
        // empty.
        field = PStr("unchanged");
        EXPECT_EQ(TLWCopyPStringMax(field, source, m.fieldSize), m.copied) << m.fieldSize;
        EXPECT_EQ(field.Text(), m.fieldSize == 0 ? "unchanged" : std::string("abcdefgh").substr(0, m.copied));
    }
}

TEST(PascalStrings, CopiesAndConversions) {
    PStr p("Mixed case: é 9z\r\nend\n");
    PStr out;
    EXPECT_EQ(TLWCopyPString(out, p), p.bytes[0]);
    EXPECT_EQ(out.Text(), p.Text());
    TLWCopyPStringUpper(out, p);
    EXPECT_EQ(out.Text(), "MIXED CASE: é 9Z\r\nEND\n"); // a..z only
    // Both carriage returns and line feeds are dropped without a space in their place, so "9z" and
    // "end" run together.
    TLWCopyPStringNoLineBreaks(out, p);
    EXPECT_EQ(out.Text(), "Mixed case: é 9zend");
    // Works in place and keeps what comes before the first line end; the later lines are lost.
    TLWCutPStringAtLineEnd(p);
    EXPECT_EQ(p.Text(), "Mixed case: é 9z");

    char c[256];
    TLWPStringToCString(c, PStr("to C"));
    EXPECT_STREQ(c, "to C");
    PStr inPlace("in place");
    // Source and destination are the same buffer. The text moves down one byte over its own length
    // byte, so the length has to be read before anything is written: 8 characters go from bytes
    // 1-8 to bytes 0-7, and the NUL lands in byte 8.
    TLWPStringToCString(reinterpret_cast<char*>(inPlace.bytes), inPlace);
    EXPECT_STREQ(reinterpret_cast<char*>(inPlace.bytes), "in place");

    // Neighbouring, and trailing, matches are removed too, so the scan must not skip the character
    // after a removal.
    char text[] = "a-b--c-";
    TLWRemoveCharFromCString('-', text);
    EXPECT_STREQ(text, "abc");
    TLWRemoveCharFromCString('-', nullptr);
}

TEST(PascalStrings, CompareOrders) {
    // The exact columns give an order of -1, 0 or 1. The case-blind ones only tell equal (0) from
    // unequal (-1): "b" against "a" gives 1 in the first and -1 in the second. They can't be used
    // for sorting.
    const struct {
        const char *a, *b;
        int16 exact, noCase, cToP, cToPNoCase;
    } cases[] = {
        {"Name", "Name", 0, 0, 0, 0},
        {"Name", "NAME", 1, 0, 1, 0},
        {"Name", "Names", -1, -1, -1, -1},
        {"b", "a", 1, -1, 1, -1},
        {"", "", 0, 0, 0, 0},
        {"\xE9", "e", 1, -1, 1, -1}, // unsigned bytes
        {"ab", "abc", -1, -1, -1, -1},
        {"abc", "ab", 1, -1, 1, -1},
    };
    for (const auto& c : cases) {
        PStr a(c.a), b(c.b);
        EXPECT_EQ(TLWComparePStrings(a, b), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(TLWComparePStringsNoCase(a, b), c.noCase) << c.a << " / " << c.b;
        EXPECT_EQ(TLWCompareCStringToPString(c.a, b), c.cToP) << c.a << " / " << c.b;
        EXPECT_EQ(TLWCompareCStringToPStringNoCase(c.a, b), c.cToPNoCase) << c.a << " / " << c.b;
    }
    // A NUL inside a text ends it; null counts as empty (or unequal, for the case-blind C compare).
    EXPECT_EQ(TLWComparePStrings(PStr(std::string("ab\0zz", 5)), PStr("ab")), 0);
    // With null taken as empty, the result against "" is 0 and against "a" is -1. The case-blind C
    // compare below differs: null is unequal even to an empty string.
    EXPECT_EQ(TLWComparePStrings(nullptr, PStr("")), 0);
    EXPECT_EQ(TLWComparePStrings(nullptr, PStr("a")), -1);
    EXPECT_EQ(TLWCompareCStringToPString(nullptr, PStr("")), 0);
    EXPECT_EQ(TLWCompareCStringToPStringNoCase(nullptr, PStr("")), -1);
    // Only the first 255 bytes of a C string count; for the case-blind compare it must fit.
    const std::string long300(300, 'x');
    EXPECT_EQ(TLWCompareCStringToPString(long300.c_str(), PStr(std::string(255, 'x'))), 0);
    EXPECT_EQ(TLWCompareCStringToPStringNoCase(long300.c_str(), PStr(std::string(255, 'X'))), -1);

    // Unlike the case-blind compares above, TLWCompareText returns a true order in both modes. "B"
    // sorts before "a" by byte value, but after it once case is ignored.
    const struct {
        uint8 caseSensitive;
        const char *a, *b;
        int16 order;
    } texts[] = {
        {1, "ab", "abc", -1}, {1, "abc", "ab", 1},   {1, "B", "a", -1}, {0, "B", "a", 1},
        {0, "ABC", "abc", 0}, {1, "ABC", "abc", -1}, {1, "", "", 0},    {0, "\xC9", "\xE9", -1}, // ASCII only
    };
    for (const auto& t : texts)
        EXPECT_EQ(TLWCompareText(t.caseSensitive, t.a, static_cast<int32>(std::strlen(t.a)), t.b,
                                 static_cast<int32>(std::strlen(t.b))),
                  t.order)
            << t.a << " / " << t.b;
    // A null text gives 0 even against a non-empty one, whereas an empty text would normally sort
    // first. A result of 0 therefore means equal only if both pointers are valid.
    EXPECT_EQ(TLWCompareText(1, nullptr, 0, "a", 1), 0);
}

TEST(PascalStrings, TrimTreatsControlsSpaceAndNoBreakSpaceAsBlank) {
    // Blanks are taken from the two ends only; the space inside "a b" stays. Some literals are
    // split because a hex escape takes in all hex digits that follow, so "\xCA" directly before
    // "bc" would be read as one longer escape.
    const struct {
        std::string in, out;
    } cases[] = {
        {"  a b  ", "a b"},
        {"\xA0 \xA0", ""}, // the Windows-1252 no-break space
        {"\xCA"
         "bc\xCA",
         "\xCA"
         "bc\xCA"}, // 202 is the letter Ê here, not a blank
        {"\t\r\n x", "x"},
        {"x\x01\x1F", "x"},
        {"x", "x"},
        {"", ""},
        {"\xA0"
         "mid dle\xA0",
         "mid dle"},
    };
    for (const auto& c : cases) {
        PStr p(c.in);
        TLWTrimPString(p);
        EXPECT_EQ(p.Text(), c.out) << c.in;
    }
    // A full string of blanks is the limit case: trimming has to stop at the end of the text and
    // leave length 0.
    PStr full(std::string(255, ' '));
    TLWTrimPString(full);
    EXPECT_EQ(full.bytes[0], 0);
}

TEST(PascalStrings, HexCodesAreStrippedUntilNoneIsLeft) {
    // A code is '<', exactly four hex digits in either case, and '>'. Five digits don't match. In
    // "<ab<0041>cd>" the inner code goes first, the rest closes up to "<abcd>", and that is now a
    // code as well, so one pass from left to right is not enough.
    const struct {
        std::string in, out;
    } cases[] = {
        {"A<00C9>B<0041>", "AB"},     {"<ab<0041>cd>", ""}, // a code closed by the removal of another
        {"tail <0041", "tail <0041"},                       // its '>' would lie beyond the text
        {"<12345>", "<12345>"},       {"<abcd>", ""},       {"no codes", "no codes"},
    };
    for (const auto& c : cases) {
        PStr p(c.in);
        TLWStripHexCodesFromPString(p);
        EXPECT_EQ(p.Text(), c.out) << c.in;
    }
}

TEST(PascalStrings, ForbiddenNameCharacters) {
    // The loop variable is unsigned, so a byte such as 0xE9 in the second list is passed as 233
    // and not as a negative value.
    for (uchar c : std::string("\r!/:;<>^&"))
        EXPECT_TRUE(TLWIsForbiddenNameChar(c)) << c;
    // A line feed is allowed although the carriage return in the list above is not.
    for (uchar c : std::string("\naZ09 -_.,()\"'\xE9"))
        EXPECT_FALSE(TLWIsForbiddenNameChar(c)) << c;
}

TEST(PascalStrings, ParseLongWithPositionsOverflowAndTheInt32Extremes) {
    // A result of 0 means success, a position points at a bad byte, and kParseLongTooLong marks a
    // number that doesn't fit. Positions start at 1 after the sign: in "-12 " the space is the
    // fourth byte but is reported as 3. Empty text or a lone sign parses as 0. Leading zeros don't
    // count as overflow, and the negative limit reaches one further than the positive.
    const struct {
        std::string text;
        int16 result;
        int32 value; // when result is 0
    } cases[] = {
        {"-1234", 0, -1234},
        {"+42", 0, 42},
        {"0", 0, 0},
        {"", 0, 0},
        {"+", 0, 0},
        {"-", 0, 0},
        {"12a4", 3, 0},
        {"a2b4", 3, 0}, // the first bad byte from the right
        {"-12 ", 3, 0},
        {"12345678", 0, 12345678},
        {"123456789", 0, 123456789},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, INT32_MIN},
        {"0000000000000000000000000000042", 0, 42},
        {"2147483648", kParseLongTooLong, 0},
        {"-2147483649", kParseLongTooLong, 0},
        {"99999999999", kParseLongTooLong, 0},
        {std::string(32, '9'), kParseLongTooLong, 0},
        {std::string(33, '1'), kParseLongTooLong, 0},
        {"-" + std::string(32, '0'), 0, 0},
    };
    for (const auto& c : cases) {
        // 777 is not the expected value of any case, so it shows whether the output was written.
        int32 value = 777;
        // The length is passed separately, so the text needs no terminator.
        EXPECT_EQ(TLWParseLong(c.text.data(), static_cast<int16>(c.text.size()), &value), c.result) << c.text;
        EXPECT_EQ(value, c.result == 0 ? c.value : 777) << c.text; // a failure keeps the old value
    }
}

TEST(PascalStrings, NumbersToAndFromText) {
    const struct {
        int32 value;
        const char* text;
    } numbers[] = {{0, "0"}, {7, "7"}, {-45, "-45"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    // INT32_MIN matters here because its positive counterpart doesn't fit in an int32, so simply
    // negating it before conversion would overflow.
    for (const auto& n : numbers) {
        PStr p;
        TLWNumToString(n.value, p);
        EXPECT_EQ(p.Text(), n.text);
        int32 back = 0;
        EXPECT_EQ(TLWStringToNum(p, &back), n.value);
        EXPECT_EQ(back, n.value);
    }
    // This parser is lenient where TLWParseLong is strict: it skips leading blanks, stops at the
    // first non-digit, returns 0 if there are no digits and holds an overflow at INT32_MAX.
    // "-12abc" therefore gives -12 without an error.
    const struct {
        const char* text;
        int32 value;
    } atolCases[] = {{"  \t-12abc", -12}, {"+8", 8}, {"x1", 0}, {"", 0}, {"99999999999", INT32_MAX}};
    // The output pointer may be null; the return value carries the same number.
    for (const auto& a : atolCases)
        EXPECT_EQ(TLWStringToNum(PStr(a.text), nullptr), a.value) << a.text;
}
} // namespace
