/*
 * Checks how UTF-8, UTF-16 and windows-1252 text turn into each other, and how PMString and
 * WideString translate, search, edit, compare, change case and handle numbers. Most tests are a
 * table of rows run by one loop, so a new case is a new row. Positions and counts are in UTF-16
 * units, so a character beyond U+FFFF counts as two. The translation tests share a static string
 * table, which their fixture fills before each test and empties after it.
 */
#include "PMString.h"
#include "StringTable.h"
#include "TextEncoding.h"
#include "WideString.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TextEncoding, RoundTripsThroughUTF8PMStringAndPlatform) {
    // The platform text is windows-1252, with '?' for a character it lacks. Byte 0x80 means the
    // euro there, so U+0080 has no byte left and becomes '?'. A surrogate pair gives one '?', not
    // two.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        std::string platform;
        // What comes back from the platform bytes. It differs from utf8 where a '?' has taken the
        // place of a character, a loss that cannot be undone.
        std::string utf8FromPlatform;
    } cases[] = {
        {"ascii", "Merge 42!", u"Merge 42!", "Merge 42!", "Merge 42!"},
        {"latin-1", "Caf\xC3\xA9", u"Caf\u00E9", "Caf\xE9", "Caf\xC3\xA9"},
        {"euro", "\xE2\x82\xAC 5", u"\u20AC 5", "\x80 5", "\xE2\x82\xAC 5"},
        {"undefined byte keeps its control", "\xC2\x81", u"\u0081", "\x81", "\xC2\x81"},
        {"control the euro displaced", "\xC2\x80", u"\u0080", "?", "?"},
        {"outside windows-1252", "a\xE2\x86\x92z", u"a\u2192z", "a?z", "a?z"},
        {"surrogate pair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z", "a?z", "a?z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PMString fromUTF8 = PMString::FromUTF8(c.utf8);
        EXPECT_EQ(fromUTF8.GetUTF16(), c.utf16);
        EXPECT_EQ(fromUTF8.GetUTF8String(), c.utf8);
        EXPECT_EQ(fromUTF8.GetPlatformString(), c.platform);
        // A plain char pointer is read as platform text: the byte E9 alone is é here, but would be
        // ill-formed as UTF-8.
        const PMString fromPlatform(c.platform.c_str());
        EXPECT_EQ(fromPlatform.GetUTF8String(), c.utf8FromPlatform);
        EXPECT_EQ(fromPlatform.GetPlatformString(), c.platform);
    }
}

TEST(TextEncoding, EveryPlatformByteSurvivesARoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    // Byte 0 is included, so the conversions must go by length and not stop at a zero.
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const std::u16string utf16 = host::PlatformToUTF16(all);
    ASSERT_EQ(utf16.size(), 256u);
    EXPECT_EQ(host::UTF16ToPlatform(utf16), all);

    // Between 0x80 and 0x9F windows-1252 departs from Latin-1. Bytes without a character there,
    // such as 0x8D, keep their own number so that they can return; from 0xA0 on, byte and
    // character agree.
    const struct {
        unsigned char byte;
        char16_t character;
    } mappings[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
                    {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xFF, 0x00FF}};
    for (const auto& m : mappings)
        EXPECT_EQ(utf16[m.byte], m.character) << std::hex << int(m.byte);
}

TEST(TextEncoding, LenientUTF8ReplacesEachIllFormedSequence) {
    const std::u16string bad(1, host::kReplacementCharacter);
    // One mark stands for the longest start of a possible sequence, so the cut E2 82 gives one. C0
    // can begin nothing, A0 cannot follow ED, and 90 cannot follow F4, so in those rows every byte
    // gets its own mark: two, three and four.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"stray byte", "a\xFFz", u"a" + bad + u"z"},
        {"cut at the end", "a\xE2\x82", u"a" + bad},
        {"cut before ascii", "\xE2\x82z", bad + u"z"},
        {"overlong", "\xC0\xAF", bad + bad},
        {"surrogate code point", "\xED\xA0\x80", bad + bad + bad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::UTF8ToUTF16(c.utf8), c.expected) << c.name;

    // A high surrogate without its low half becomes U+FFFD, which is EF BF BD in UTF-8. The next
    // check has both halves in the wrong order, so they form no pair and give two marks.
    EXPECT_EQ(host::UTF16ToUTF8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(host::UTF16ToUTF8(std::u16string(u"\xDC00\xD83D")), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextEncoding, StrictUTF8RejectsIllFormedInput) {
    // The valid rows lie right at the limits: F4 8F BF BF is U+10FFFF, and ED 9F BF is U+D7FF, the
    // last before the surrogates. The overlong rows all spell '/', whose proper form is one byte.
    const struct {
        const char* name;
        std::string utf8;
        bool valid;
    } cases[] = {
        {"last of the plane", "\xF4\x8F\xBF\xBF", true},
        {"below the surrogates", "\xED\x9F\xBF", true},
        {"overlong 2 bytes", "\xC0\xAF", false},
        {"overlong 3 bytes", "\xE0\x80\xAF", false},
        {"overlong 4 bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate code point", "\xED\xA0\x80", false},
        {"truncated", "ok\xE2\x82", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"stray continuation", "\x80", false},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that rejected input leaves the caller's string as it was.
        std::u16string out = u"before";
        EXPECT_EQ(host::UTF8ToUTF16Strict(c.utf8, &out), c.valid) << c.name;
        if (c.valid)
            EXPECT_EQ(host::UTF16ToUTF8(out), c.utf8) << c.name;
        else
            EXPECT_EQ(out, u"before") << c.name;
    }
}

class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        host::StringTable::Clear();
        host::StringTable::Add("0x1B9B00kGreetingKey", "Gr\xC3\xBC\xC3\x9F Gott");
        // The value is itself a key, so a translation that looked up its own result would end at
        // "second".
        host::StringTable::Add("kFirstKey", "kSecondKey");
        host::StringTable::Add("kSecondKey", "second");
    }
    void TearDown() override { host::StringTable::Clear(); }
};

TEST_F(Translation, TranslatesKeysOfTranslatableStringsOnce) {
    const struct {
        const char* name;
        PMString text;
        const char* expectedUTF8;
    } cases[] = {
        {"key found", PMString("0x1B9B00kGreetingKey"), "Gr\xC3\xBC\xC3\x9F Gott"},
        {"key missing", PMString("0x1B9B00kMissingKey"), "0x1B9B00kMissingKey"},
        {"not translatable", PMString("0x1B9B00kGreetingKey", PMString::kNoTranslate),
         "0x1B9B00kGreetingKey"},
        {"text that is itself a key", PMString("kFirstKey"), "kSecondKey"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        c.text.Translate();
        // The first call clears the translatable flag whether or not the key was found, so the
        // second does nothing. Otherwise kFirstKey would go on to "second".
        c.text.Translate();
        EXPECT_EQ(c.text.GetUTF8String(), c.expectedUTF8);
        EXPECT_FALSE(c.text.IsTranslatable());
    }
}

TEST_F(Translation, FlagFollowsTheStringThroughEdits) {
    PMString data = PMString::FromUTF8("kSecondKey", PMString::kNoTranslate);
    // Substring passes the flag on, so the copy holds the text of a key but still counts as data.
    PMString key = data.Substring(0);
    EXPECT_FALSE(key.IsTranslatable());
    key.SetTranslatable(kTrue);
    // Clear empties the text and keeps the flag, so the key appended next is translated.
    key.Clear();
    key.Append("kSecondKey");
    key.Translate();
    // Equality looks at the text alone: key lost its flag in Translate, while a PMString made from
    // a literal is translatable by default.
    EXPECT_EQ(key, PMString("second"));
}

TEST(PMStringSearch, FindsFirstAndLastOccurrences) {
    // A match may start no earlier than from and no later than lastFrom: with lastFrom 3 the "bc"
    // at 4 is too late and the one at 1 is found. A negative from counts as 0, but a negative
    // lastFrom finds nothing. An empty needle matches where the search starts, even at the end of
    // the text.
    const struct {
        std::string text;
        std::string needle;
        int32 from;
        int32 first;
        int32 lastFrom;
        int32 last;
    } cases[] = {
        {"abcabc", "bc", 0, 1, PMString::kToEnd, 4},
        {"abcabc", "bc", 2, 4, 3, 1},
        {"abcabc", "c", 6, -1, 1, -1},
        {"abcabc", "x", 0, -1, PMString::kToEnd, -1},
        {"abc", "", 1, 1, PMString::kToEnd, 3},
        {"abc", "a", -5, 0, -1, -1},
        {"abc", "a", 10, -1, 10, 0},
        {"ab", "abc", 0, -1, PMString::kToEnd, -1},
        {"Caf\xC3\xA9 caf\xC3\xA9", "\xC3\xA9", 0, 3, PMString::kToEnd, 8},
        {"\xF0\x9F\x98\x80x", "x", 0, 2, PMString::kToEnd, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        const PMString text = PMString::FromUTF8(c.text);
        const PMString needle = PMString::FromUTF8(c.needle);
        EXPECT_EQ(text.IndexOfString(needle, c.from), c.first);
        EXPECT_EQ(text.LastIndexOfString(needle, c.lastFrom), c.last);
        // CharCount counts UTF-16 units, so é takes this branch, while an emoji would not, as it
        // cannot be passed as one unit.
        if (needle.CharCount() == 1) {
            EXPECT_EQ(text.IndexOfCharacter(needle[0], c.from), c.first);
            EXPECT_EQ(text.LastIndexOfCharacter(needle[0], c.lastFrom), c.last);
        }
    }
}

TEST(PMStringEditing, InsertRemoveReplaceClampToTheString) {
    // Each edit runs on a fresh "abcdef", so rows do not affect each other. An insert position
    // outside the text moves to the nearer end, and counts stop at the end: Replace(5, 10, "!")
    // takes away just the f.
    const struct {
        const char* name;
        std::function<void(PMString&)> edit;
        const char* expected;
    } cases[] = {
        {"insert inside", [](PMString& s) { s.Insert(2, PMString("XY")); }, "abXYcdef"},
        {"insert at end", [](PMString& s) { s.Insert(6, PMString("XY")); }, "abcdefXY"},
        {"insert past end appends", [](PMString& s) { s.Insert(99, PMString("XY")); }, "abcdefXY"},
        {"insert before start prepends", [](PMString& s) { s.Insert(-3, PMString("XY")); }, "XYabcdef"},
        {"insert character", [](PMString& s) { s.Insert(1, u'\u20AC'); }, "a\u20ACbcdef"},
        {"remove inside", [](PMString& s) { s.Remove(1, 2); }, "adef"},
        {"remove past end stops at end", [](PMString& s) { s.Remove(4, 99); }, "abcd"},
        {"remove from past end", [](PMString& s) { s.Remove(6, 1); }, "abcdef"},
        {"remove nothing", [](PMString& s) { s.Remove(2, 0); }, "abcdef"},
        {"remove negative count", [](PMString& s) { s.Remove(2, -4); }, "abcdef"},
        {"replace shorter", [](PMString& s) { s.Replace(1, 4, PMString("X")); }, "aXf"},
        {"replace longer", [](PMString& s) { s.Replace(1, 1, PMString("XYZ")); }, "aXYZcdef"},
        {"replace nothing inserts", [](PMString& s) { s.Replace(3, 0, PMString("-")); }, "abc-def"},
        {"replace past end", [](PMString& s) { s.Replace(5, 10, PMString("!")); }, "abcde!"},
        {"append kinds",
         [](PMString& s) {
             s.Append(PMString("1"));
             s.Append("\x80");
             s.Append(u'\u00E9');
             // The cast selects the char pointer overload; a null pointer adds nothing.
             s.Append(static_cast<const char*>(nullptr));
         },
         "abcdef1\xE2\x82\xAC\xC3\xA9"},
    };
    for (const auto& c : cases) {
        PMString text("abcdef");
        c.edit(text);
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.name;
    }
}

TEST(PMStringEditing, SubstringClampsAndIndexingIsSafe) {
    // A negative position moves to 0 without shortening the count, so (-1, 2) gives "ab" and not
    // "a". A count of -1 gives an empty string, so it cannot stand in for kToEnd.
    const struct {
        int32 position;
        int32 count;
        const char* expected;
    } cases[] = {
        {1, 2, "bc"}, {3, PMString::kToEnd, "def"}, {4, 99, "ef"}, {10, 2, ""}, {-1, 2, "ab"}, {1, -1, ""},
    };
    const PMString text("abcdef");
    for (const auto& c : cases)
        EXPECT_EQ(text.Substring(c.position, c.count).GetUTF8String(), c.expected)
            << c.position << "," << c.count;
    EXPECT_EQ(text[5], u'f');
    // An index at the length or below 0 yields 0, so a scan can look at the next unit without
    // checking the length first.
    EXPECT_EQ(text[6], 0);
    EXPECT_EQ(text[-1], 0);
}

TEST(PMStringCompare, OrdersByUnitWithOrWithoutCase) {
    // Order goes by unit value, not by dictionary: é (E9) comes after z (7A), and B (42) before a
    // (61) unless case is ignored. Case is ignored unit by unit, so a final sigma equals the
    // capital one, but ß is not expanded to SS and sorts after S.
    const struct {
        const char* a;
        const char* b;
        bool16 caseSensitive;
        int32 expected;
    } cases[] = {
        {"abc", "abc", kTrue, 0},
        {"abc", "abd", kTrue, -1},
        {"abd", "abc", kTrue, 1},
        {"ab", "abc", kTrue, -1},
        {"", "", kTrue, 0},
        {"ABC", "abc", kTrue, -1},
        {"ABC", "abc", kFalse, 0},
        {"a", "B", kTrue, 1},
        {"a", "B", kFalse, -1},
        {"Caf\xC3\xA9", "CAF\xC3\x89", kTrue, 1},
        {"Caf\xC3\xA9", "CAF\xC3\x89", kFalse, 0},
        {"\xC5\x93", "\xC5\x92", kFalse, 0},
        {"\xCF\x82", "\xCE\xA3", kFalse, 0},
        {"\xC3\xA9", "z", kTrue, 1},
        {"Stra\u00DFe", "STRASSE", kFalse, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " <> " + c.b);
        const PMString a = PMString::FromUTF8(c.a);
        const PMString b = PMString::FromUTF8(c.b);
        EXPECT_EQ(a.Compare(b, c.caseSensitive), c.expected);
        EXPECT_EQ(b.Compare(a, c.caseSensitive), -c.expected);
        EXPECT_EQ(a.IsEqual(b, c.caseSensitive), c.expected == 0 ? kTrue : kFalse);
        EXPECT_EQ(WideString(a).Compare(WideString(b), c.caseSensitive), c.expected);
        // The operators take no case parameter and follow the case-sensitive order, so rows that
        // ignore case are left out.
        if (c.caseSensitive) {
            EXPECT_EQ(a == b, c.expected == 0);
            EXPECT_EQ(a < b, c.expected < 0);
            EXPECT_EQ(a >= b, c.expected >= 0);
        }
    }
}

TEST(PMStringCase, MapsLatinGreekAndCyrillicLetters) {
    // Letters map one unit to one unit, so ß, which has no such capital, stays. The signs × and ÷
    // lie among the Latin-1 letters, 20 hex apart like a letter and its capital, yet must not be
    // swapped. ÿ becomes U+0178, outside Latin-1.
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"abc XYZ 1!", "ABC XYZ 1!", "abc xyz 1!"},
        {"caf\xC3\xA9 \xC3\xBF \xC3\x80", "CAF\xC3\x89 \xC5\xB8 \xC3\x80", "caf\xC3\xA9 \xC3\xBF \xC3\xA0"},
        {"\xC3\x9F\xC3\xB7\xC3\x97", "\xC3\x9F\xC3\xB7\xC3\x97", "\xC3\x9F\xC3\xB7\xC3\x97"},
        {"\xC5\x93\xC5\xA1\xC5\xBE\xC5\x82", "\xC5\x92\xC5\xA0\xC5\xBD\xC5\x81",
         "\xC5\x93\xC5\xA1\xC5\xBE\xC5\x82"},
        {"\xCF\x83\xCF\x82\xCE\x86", "\xCE\xA3\xCE\xA3\xCE\x86", "\xCF\x83\xCF\x82\xCE\xAC"},
        {"\xD0\xBF\xD0\xA0\xD1\x91", "\xD0\x9F\xD0\xA0\xD0\x81", "\xD0\xBF\xD1\x80\xD1\x91"},
    };
    for (const auto& c : cases) {
        PMString upper = PMString::FromUTF8(c.text);
        upper.ToUpper();
        EXPECT_EQ(upper.GetUTF8String(), c.upper) << c.text;
        // Starts from the original text again, because capitals lose information: ς becomes Σ,
        // which could come back as σ.
        PMString lower = PMString::FromUTF8(c.text);
        lower.ToLower();
        EXPECT_EQ(lower.GetUTF8String(), c.lower) << c.text;
    }
}

TEST(PMStringNumbers, GetAsNumberAcceptsOnlyAWholeNumberInRange) {
    // White space is skipped around a number but not inside it. Well-formed text that does not
    // fit, such as 2147483648, is told apart from text that is no number. Digits outside ASCII,
    // such as U+0661, do not count as digits.
    const struct {
        const char* text;
        int32 value;
        int32 error;
    } cases[] = {
        {"42", 42, 0},
        {" \t-17\r\n", -17, 0},
        {"+5", 5, 0},
        {"007", 7, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483647 - 1, 0},
        {"2147483648", 0, PMString::kNumberOutOfRange},
        {"-99999999999", 0, PMString::kNumberOutOfRange},
        {"", 0, PMString::kNotANumber},
        {"   ", 0, PMString::kNotANumber},
        {"12a", 0, PMString::kNotANumber},
        {"1 2", 0, PMString::kNotANumber},
        {"-", 0, PMString::kNotANumber},
        {"+-5", 0, PMString::kNotANumber},
        {"4.5", 0, PMString::kNotANumber},
        {"0x10", 0, PMString::kNotANumber},
        {"\xD9\xA1", 0, PMString::kNotANumber},
    };
    for (const auto& c : cases) {
        // Starts at -1, which no row expects, so a success has to store 0 and not just leave the
        // variable alone.
        int32 error = -1;
        EXPECT_EQ(PMString::FromUTF8(c.text).GetAsNumber(&error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
    EXPECT_EQ(PMString("x").GetAsNumber(), 0);
}

TEST(PMStringNumbers, GetAsDoubleAcceptsOnlyAWholeDecimalInRange) {
    // The C function strtod would accept inf, nan and 0x1p3, but here they are no numbers. 1e400
    // is beyond the largest double, about 1.8e308, and gives 0 with an error instead of infinity.
    const struct {
        const char* text;
        double value;
        int32 error;
    } cases[] = {
        {"3.25", 3.25, 0},
        {" -0.5 ", -0.5, 0},
        {".5", 0.5, 0},
        {"5.", 5.0, 0},
        {"12", 12.0, 0},
        {"+2.5E-1", 0.25, 0},
        {"1e3", 1000.0, 0},
        {"1e400", 0, PMString::kNumberOutOfRange},
        {"-1e400", 0, PMString::kNumberOutOfRange},
        {"", 0, PMString::kNotANumber},
        {"1.5x", 0, PMString::kNotANumber},
        {".", 0, PMString::kNotANumber},
        {"1e", 0, PMString::kNotANumber},
        {"1,5", 0, PMString::kNotANumber},
        {"+-1", 0, PMString::kNotANumber},
        {"inf", 0, PMString::kNotANumber},
        {"nan", 0, PMString::kNotANumber},
        {"0x1p3", 0, PMString::kNotANumber},
    };
    for (const auto& c : cases) {
        int32 error = -1;
        EXPECT_EQ(PMString(c.text).GetAsDouble(&error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

TEST(PMStringNumbers, AppendNumberWritesDecimalText) {
    PMString text("n=");
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    text.AppendNumber(-2147483647 - 1);
    EXPECT_EQ(text.GetUTF8String(), "n=-2147483648");

    // Negative decimals count as none, so 1.25 with -1 gives "1". A value that rounds to zero
    // loses its minus sign: -0.004 with two decimals is "0.00". Large values get no exponent, so
    // 1e20 takes 21 digits before the point.
    const struct {
        double value;
        int32 decimals;
        const char* expected;
    } cases[] = {
        {3.14159, 2, "3.14"}, {2.7, 0, "3"},  {1.25, -1, "1"},   {-1.04, 1, "-1.0"},
        {-0.004, 2, "0.00"},  {-0.4, 0, "0"}, {0.1, 3, "0.100"}, {1e20, 1, "100000000000000000000.0"},
    };
    for (const auto& c : cases) {
        PMString number;
        number.AppendNumber(c.value, c.decimals);
        EXPECT_EQ(number.GetUTF8String(), c.expected) << c.value << " with " << c.decimals;
    }
}

TEST(WideStringTest, ConvertsWithPMStringAndUTF8) {
    const std::string utf8 = "Plug-Ins/Caf\xC3\xA9 \xF0\x9F\x98\x80";
    WideString name = WideString::FromUTF8(utf8);
    // Nine units for "Plug-Ins/", four for "Café", one for the space and two for the emoji make
    // 16, while the UTF-8 form has 19 bytes.
    EXPECT_EQ(name.CharCount(), 16);
    EXPECT_EQ(name.GetUTF8String(), utf8);

    const PMString text(name, PMString::kNoTranslate);
    EXPECT_FALSE(text.IsTranslatable());
    EXPECT_EQ(text.GetUTF8String(), utf8);
    EXPECT_EQ(WideString(text), name);

    name.Append(WideString(u".json"));
    name.Append(u'!');
    EXPECT_EQ(name.GetUTF8String(), utf8 + ".json!");
    EXPECT_NE(name, WideString(text));
}

} // namespace
