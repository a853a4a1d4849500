// Helpers over host strings: conversions, translation, thousands, replacing, joining, trimming.
#include "HostFixture.h"
#include "PascalString.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "StringTable.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <string>

namespace {
class StringUtils : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(StringUtils, HostStringsToPlatformPascalStringsAreCut) {
    Str255 out;
    // In Windows-1252 é is the single byte E9 and € is 80, so the ten UTF-8 bytes become seven.
    TLWPMStringToPlatformPString(PMString::FromUTF8("Café €5"), out, 255);
    EXPECT_EQ(FromPString(out), "Caf\xE9 \x80"
                                "5");
    TLWPMStringToPlatformPString(PMString::FromUTF8("abcdef"), out, 3);
    EXPECT_EQ(FromPString(out), "abc");
    // A limit of 300 is more than a length byte can state, so the cut falls at 255 all the same.
    TLWPMStringToPlatformPString(PMString(std::u16string(300, u'x')), out, 300);
    EXPECT_EQ(FromPString(out), std::string(255, 'x'));
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);

    // The conversion needs no block of the memory service: a failing service cannot leave the buffer
    // holding an older (or an empty) text, which a caller would then save as a name.
    host::MemoryServiceControl::FailAllAllocations(true);
    TLWPMStringToPlatformPString(PMString("other"), out, 255);
    EXPECT_EQ(FromPString(out), "other");
    host::MemoryServiceControl::FailAllAllocations(false);

    PMString back;
    const uchar pascal[] = {4, 'N', 0xE9, 'e', '!'};
    // The last argument sets the translatable flag of the result: 0 makes it plain data, 1 a
    // string that may be translated.
    TLWPlatformPStringToPMString(back, pascal, 0);
    EXPECT_EQ(back.GetUTF8String(), "Née!");
    EXPECT_FALSE(back.IsTranslatable());
    TLWPlatformPStringToPMString(back, pascal, 1);
    EXPECT_TRUE(back.IsTranslatable());
}

TEST_F(StringUtils, TranslatedKeysAndKeysNoTableHas) {
    host::StringTable::Add("kTestGreeting", "Grüße");
    Str255 out;
    TLWGetTranslatedPString("kTestGreeting", out);
    EXPECT_EQ(FromPString(out), "Gr\xFC\xDF"
                                "e");
    // A key without an entry comes back as its own text, so the caller still has something to
    // show.
    TLWGetTranslatedPString("kNobodysKey", out);
    EXPECT_EQ(FromPString(out), "kNobodysKey");
}

TEST_F(StringUtils, ThousandsAreGroupedByThree) {
    const struct {
        int32 value;
        uchar separator;
        const char* text;
    } cases[] = {
        {0, ',', "0"},
        {999, ',', "999"},
        {1000, ',', "1,000"},
        {1234567, ',', "1,234,567"},
        {1234567890, ',', "1,234,567,890"},
        {INT32_MAX, '.', "2.147.483.647"},
        {123456, ' ', "123 456"},
        {-1234, ',', "-1,234"},
        {-123, ',', "-123"},
    };
    // The sign is not counted as a digit: -123 stays as it is and does not become "-,123". The old
    // text "junk" must be gone from each result.
    for (const auto& c : cases) {
        PMString text("junk");
        TLWFormatThousands(text, c.value, c.separator);
        EXPECT_EQ(text.GetPlatformString(), c.text) << c.value;
    }
}

TEST_F(StringUtils, ReplaceAllSearchesOnAfterEachReplacement) {
    const struct {
        const char *text, *find, *replacement, *result;
    } cases[] = {
        {"a-b-c", "-", "--", "a--b--c"}, // the replacement holds what is searched for
        {"aaa", "a", "", ""},
        {"x^0y^0", "^0", "path", "xpathypath"},
        {"none", "z", "y", "none"},
        {"keep", "", "y", "keep"},
    };
    // The search goes on behind the inserted text; searching it again would find the new dashes of
    // "a--b--c" without end. An empty search text changes nothing, and the call returns -1 whether
    // or not it replaced something.
    for (const auto& c : cases) {
        PMString text(c.text, PMString::kNoTranslate);
        EXPECT_EQ(TLWReplaceAll(text, PMString(c.find), PMString(c.replacement)), -1);
        EXPECT_EQ(text.GetPlatformString(), c.result) << c.text;
    }
}

TEST_F(StringUtils, JoinAddsNoSeparatorWhileTheResultIsEmpty) {
    PMString joined("old");
    // The first empty part adds nothing, "a" starts the text, the second empty part adds just a
    // separator ("a, ") and "b" adds ", b". The old content is dropped first, which is why an
    // empty list gives an empty string.
    TLWJoinPMStrings(joined, {PMString(""), PMString("a"), PMString(""), PMString("b")}, ", ");
    EXPECT_EQ(joined.GetPlatformString(), "a, , b");
    TLWJoinPMStrings(joined, {}, ", ");
    EXPECT_EQ(joined.GetPlatformString(), "");
}

// Trimming at the ends takes control characters but stops at a space: the sample loses tab and
// return in front, and only the newline behind. The all-control mode also takes spaces, wherever
// they stand, so " a b " loses three characters, while 0x7F stays. An unknown mode such as 4
// removes nothing and returns 0.
TEST_F(StringUtils, TrimModes) {
    const std::string sample = "\t\r x \n";
    const struct {
        std::string text;
        int32 mode;
        std::string result;
        int32 removed;
    } cases[] = {
        {sample, kTLWTrimLeading, " x \n", 2},
        {sample, kTLWTrimTrailing, "\t\r x ", 1},
        {"\t\n\rx\r\t", kTLWTrimBoth, "x", 5},
        {" a b ", kTLWTrimAllControl, "ab", 3},
        {"\x01y\x1Fz\x7F", kTLWTrimAllControl, "yz\x7F", 2},
        {sample, 4, sample, 0},
        {"", kTLWTrimBoth, "", 0},
        {"\r\n", kTLWTrimBoth, "", 2},
    };
    for (const auto& c : cases) {
        PMString text(c.text.c_str(), PMString::kNoTranslate);
        EXPECT_EQ(TLWTrimPMString(text, c.mode), c.removed) << c.mode;
        EXPECT_EQ(text.GetPlatformString(), c.result) << c.mode;
        EXPECT_FALSE(text.IsTranslatable());
    }
}
} // namespace
