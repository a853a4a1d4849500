// The text helpers: trimming, comparing, character tests, value-buffer conversions, the substitute
// texts, the clipboard, the host's language and the exported C functions.
#include "foundation/text/LVTRTextHelpers.h"

#include "ILocaleSetting.h"
#include "ISession.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "PlatformControls.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWHostLanguage.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the preference record as the test found it.
class PrefsGuard {
public:
    // The whole record is copied as raw bytes, and the destructor writes it back on every way out
    // of the test, including an early return from a failed ASSERT. A test can then change global
    // preferences without affecting the next one.
    PrefsGuard() { std::memcpy(&fSaved, &gMergePrefs, sizeof fSaved); }
    ~PrefsGuard() { std::memcpy(&gMergePrefs, &fSaved, sizeof fSaved); }

private:
    MergePrefsRecord fSaved;
};

// A value buffer as the data engine hands it out.
struct ValueBuffer {
    // The block holds exactly the given bytes with no terminating zero, so length is the only
    // thing that says where the value ends.
    explicit ValueBuffer(const std::string& bytes) : length(static_cast<int32>(bytes.size())) {
        block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
    }
    // A conversion may have replaced the block or left it null. Whatever the pointer holds at the
    // end is disposed here, so a test must not dispose it itself.
    ~ValueBuffer() {
        if (block)
            TLWDisposePtr(block);
    }
    std::string Bytes() const {
        return block ? std::string(block, static_cast<size_t>(length)) : std::string();
    }
    Ptr block = nullptr;
    int32 length = 0;
};

TEST(TextHelpers, TrimPStringWhiteSpace) {
    // The removed count covers both ends. In the third case four characters go from the front
    // (space, tab, CR, LF) and two from the back (space and 0xA0), which makes 6.
    struct Case {
        std::string text, kept;
        int32 removed;
    };
    const Case cases[] = {
        {"   ", "", 3},    {"", "", 0},       {" \t\r\nword \xA0", "word", 6},
        {"a b", "a b", 0}, {"\x85x", "x", 1}, {"x\x01", "x\x01", 0}, // a control that is no white space stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PStr text(c.text);
        // Starting at -1 shows whether the count is really written, since 0 is a valid answer.
        int32 removed = -1;
        TrimPStringWhiteSpace(text, &removed);
        EXPECT_EQ(text.Text(), c.kept);
        EXPECT_EQ(removed, c.removed);
    }
}

TEST(TextHelpers, TrimTextRangeWhiteSpace) {
    PrefsGuard guard;
    // The range is given and returned as start and length; the text itself is not changed. With
    // whiteSpace 0, CR, LF, tab and backspace still go but spaces stay: the first text loses three
    // characters in front and two behind, which leaves start 3 and length 2. With whiteSpace 1
    // spaces go too, the ideographic U+3000 among them. With dollars on as well, "$ 12 $" shrinks
    // to "12" at start 2; with dollars alone the spaces inside stay, giving start 1 and length 4.
    struct Case {
        std::u16string text;
        int32 start, length;
        uint8 whiteSpace, dollars;
        int32 keptStart, keptLength;
    };
    const Case cases[] = {
        {u"\r\n\tab\b\r", 0, 7, 0, 0, 3, 2}, {u" ab ", 0, 4, 0, 0, 0, 4},   {u" ab\u3000", 0, 4, 1, 0, 1, 2},
        {u"xx\t\t", 2, 2, 0, 0, 4, 0}, // the back scan stops at the front position
        {u"$ 12 $", 0, 6, 1, 0, 0, 6},       {u"$ 12 $", 0, 6, 1, 1, 2, 2}, {u"$ 12 $", 0, 6, 0, 1, 1, 4},
        {u"ab\r", 1, 50, 0, 0, 1, 1}, // a range past the end is cut to the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << "+" << c.length << " ws " << int(c.whiteSpace) << " $ " << int(c.dollars));
        gMergePrefs.priceTrim = c.dollars;
        gMergePrefs.priceTrim2 = c.dollars;
        gMergePrefs.skipDollarWhenTrimming = c.dollars;
        // The function changes both numbers in place, so each case works on copies. For "ab\r"
        // with start 1 and length 50 the length is first cut to 2, then the trailing CR goes and 1
        // is left.
        int32 start = c.start, length = c.length;
        EXPECT_EQ(TrimTextRangeWhiteSpace(WideString(c.text), &start, &length, c.whiteSpace), 0);
        EXPECT_EQ(start, c.keptStart);
        EXPECT_EQ(length, c.keptLength);
    }
    // One of the three preference bytes off keeps the dollars.
    gMergePrefs.priceTrim2 = 0;
    int32 start = 0, length = 3;
    TrimTextRangeWhiteSpace(WideString(u"$1$"), &start, &length, 1);
    EXPECT_EQ(length, 3);
}

TEST(TextHelpers, CompareAndCharacterTests) {
    // The expected results are for option 1, which compares bytes as they are, for option 0, which
    // folds case, and for PStringsDiffer, which does not fold either. "price" against "PRICE"
    // gives 1 in the exact comparison because lower-case letters have the higher codes, and 0 when
    // folded.
    struct Case {
        std::string a, b;
        int16 exact, loose, differ;
    };
    const Case cases[] = {
        {"price", "PRICE", 1, 0, 1}, {"abc", "abc", 0, 0, 0},   {"ab", "abc", -1, -1, 1},
        {"abd", "ABC", 1, 1, 1},     {"\xE9", "\xC9", 1, 1, 1}, // only ASCII letters fold
        {"", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(ComparePStringsCaseOption(PStr(c.a), PStr(c.b), 1), c.exact);
        EXPECT_EQ(ComparePStringsCaseOption(PStr(c.a), PStr(c.b), 0), c.loose);
        EXPECT_EQ(PStringsDiffer(PStr(c.a), PStr(c.b)), c.differ);
    }
    for (UTF32TextChar c : {U' ', U'\t', U'\u00A0', U'\u2003', U'\u3000', U'\u2029'})
        EXPECT_TRUE(IsWhiteSpaceChar(c)) << uint32(c);
    // These look close to white space but do not count: backspace, the zero width space and the
    // byte order mark. Backspace is still cut by TrimTextRangeWhiteSpace, so the two functions do
    // not share one set of characters.
    for (UTF32TextChar c : {U'a', U'\u0008', U'\u200B', U'\uFEFF', U'0'})
        EXPECT_FALSE(IsWhiteSpaceChar(c)) << uint32(c);
    EXPECT_TRUE(IsAsciiDigit('0'));
    EXPECT_TRUE(IsAsciiDigit('9'));
    // Slash and colon are the direct neighbours of 0 and 9 in ASCII, so an off-by-one in either
    // bound shows here.
    EXPECT_FALSE(IsAsciiDigit('/'));
    EXPECT_FALSE(IsAsciiDigit(':'));
}

TEST(TextHelpers, StrrevReversesEveryStringOfTwoBytesOrMore) {
    // Odd and even lengths are both covered, since an odd one has a middle byte that stays in
    // place. "ab" is the shortest string that changes.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "cba"}, {"ab", "ba"}, {"a", "a"}, {"", ""}, {"abcd", "dcba"},
    };
    for (const auto& c : cases) {
        std::string text = c.first;
        // The reversal happens in the string's own buffer and the same pointer comes back. For the
        // empty string that pointer addresses the terminator, which must stay untouched.
        char* result = strrev(&text[0]);
        EXPECT_EQ(result, &text[0]);
        EXPECT_EQ(text, c.second) << c.first;
    }
    EXPECT_EQ(strrev(nullptr), nullptr);
}

TEST(TextHelpers, StruprRaisesAStringOfAnyLength) {
    std::string text;
    // The nine-byte pattern holds both ends of the lower-case range and their outer neighbours,
    // the backquote and the opening brace, along with capitals, a byte above 127, a space and a
    // digit. Only a to z may change.
    for (int32 i = 0; i < 2000; ++i)
        text.push_back("az{`AZ\xE9 1"[i % 9]);
    std::string expected = text;
    for (char& c : expected)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    char* result = strupr(&text[0]);
    EXPECT_EQ(result, &text[0]);
    EXPECT_EQ(text.size(), 2000u);
    EXPECT_EQ(text, expected);
    // One full period is also compared with a literal, so the check does not rest on the loop
    // above alone.
    EXPECT_EQ(text.substr(0, 9), "AZ{`AZ\xE9 1");
    EXPECT_EQ(strupr(nullptr), nullptr);
}

class TextHelpersInHost : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        // The clipboard control is reset while the host is still running, so one test's clipboard
        // settings do not reach the next.
        host::ClipboardControl::Reset();
        InProgramLumivare::TearDown();
    }
};

// Value blocks come from the memory service, so these need the host.
TEST_F(TextHelpersInHost, ValueBufferConversions) {
    PrefsGuard guard;
    // The three conversions share one signature and take block and length by address, because the
    // result can have another size and so need another block.
    struct Case {
        void (*convert)(Ptr*, int32*);
        uint8 trimOn;
        std::string in, out;
    };
    // The two encodings are not inverses here: byte 0x80 becomes the three-byte euro sign, but a
    // euro sign going back is dropped, as is any other character in the table above U+00FF. The
    // four-byte case is split into two literals because the hex escape would otherwise take the
    // following b as one more digit.
    const Case cases[] = {
        {TrimFieldValueSpaces, 1, "  a b  ", "a b"},
        {TrimFieldValueSpaces, 1, "\ta\t", "\ta\t"}, // only spaces
        {TrimFieldValueSpaces, 1, "   ", ""},
        {TrimFieldValueSpaces, 0, "  a  ", "  a  "},
        {ConvertBufferToUTF8, 0, "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {ConvertBufferToUTF8, 0, "plain", "plain"},
        // An e with acute accent is kept, the euro sign dropped.
        {ConvertUTF8BufferToLatin1, 0, "\xC3\xA9\xE2\x82\xAC", "\xE9"},
        {ConvertUTF8BufferToLatin1, 0,
         "a\xF0\x9F\x98\x80"
         "b",
         "ab"},
        {ConvertUTF8BufferToLatin1, 0, "\xC2\xA0x", "\xA0x"},
        {ConvertUTF8BufferToLatin1, 0, "x\x80y", "x\x80y"}, // a stray byte stands for itself
        {ConvertUTF8BufferToLatin1, 0, "ab\xE2\x82", "ab"}, // cut off by the end: dropped
        {ConvertUTF8BufferToLatin1, 0, "\xE2\x82\xAC", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        gMergePrefs.trimFieldValues = c.trimOn;
        ValueBuffer value(c.in);
        c.convert(&value.block, &value.length);
        EXPECT_EQ(value.Bytes(), c.out);
        // An empty result may come back as no block at all, and then the length must be 0.
        // Otherwise the block must be exactly as large as the length says, with no spare bytes.
        if (!value.block)
            EXPECT_EQ(value.length, 0);
        else
            EXPECT_EQ(TLWGetPtrSize(value.block), static_cast<uint32>(value.length));
    }
}

TEST_F(TextHelpersInHost, AConversionWithoutMemoryKeepsTheOldBlock) {
    PrefsGuard guard;
    gMergePrefs.trimFieldValues = 1;
    void (*const conversions[])(Ptr*, int32*) = {TrimFieldValueSpaces, ConvertBufferToUTF8,
                                                 ConvertUTF8BufferToLatin1};
    for (auto convert : conversions) {
        // The bytes give each conversion something to change: spaces at the ends for the trim,
        // bytes above 127 for the conversion to UTF-8, and a two-byte sequence for the conversion
        // to Latin-1.
        ValueBuffer value(" \xE9\xC3\xA9 ");
        const Ptr old = value.block;
        // Allocation fails only around the call. The value's block has to exist before, and the
        // checks and the next round need memory again.
        host::MemoryServiceControl::FailAllAllocations(true);
        convert(&value.block, &value.length);
        host::MemoryServiceControl::FailAllAllocations(false);
        // The same pointer with the same bytes shows that the old block was neither released nor
        // half rewritten, so the buffer can still dispose it.
        EXPECT_EQ(value.block, old);
        EXPECT_EQ(value.Bytes(), " \xE9\xC3\xA9 ");
    }
}

TEST_F(TextHelpersInHost, IsSubstituteTextTakesTheEndOfFileStackPaddingAndNoDataTexts) {
    PrefsGuard guard;
    // All six entries get different texts, so a match can be traced to one entry. The padding text
    // is stored with the single byte 0xE9 and asked for below in UTF-8, so the comparison has to
    // work on characters and not on raw bytes.
    const std::pair<SubstituteTextIndex, std::string> texts[] = {
        {kSubstituteNoData, "<none>"},   {kSubstituteNoMatch, "<nomatch>"},
        {kSubstituteBadTag, "<badtag>"}, {kSubstituteMissingItem, "<missing>"},
        {kSubstituteEndOfFile, "<eof>"}, {kSubstituteStackPadding, "<pad \xE9>"},
    };
    for (const auto& entry : texts)
        TLWCopyPString(gMergePrefs.textSubstitutes.entries[entry.first].text, PStr(entry.second));
    // Only the no-data, end-of-file and stack-padding texts count. "<EOF>" shows that case
    // matters, and an empty text is never a substitute.
    const std::pair<std::string, bool> cases[] = {
        {"<none>", true},    {"<eof>", true},  {"<pad \xC3\xA9>", true}, {"<nomatch>", false},
        {"<badtag>", false}, {"<EOF>", false}, {"<missing>", false},     {"", false},
    };
    for (const auto& c : cases) {
        PMString text;
        TLWUTF8StringToPMString(c.first, text);
        EXPECT_EQ(IsSubstituteText(text), c.second) << c.first;
    }
}

TEST_F(TextHelpersInHost, CopyTextToClipboard) {
    PMString text;
    // The euro sign lies outside Latin-1, so it would be lost if the text went through a Latin-1
    // conversion on its way to the clipboard.
    TLWUTF8StringToPMString("Caf\xC3\xA9 \xE2\x82\xAC", text);
    EXPECT_EQ(CopyTextToClipboard(text), 0);
    std::u16string unicode;
    ASSERT_TRUE(host::Clipboard::GetUnicodeText(&unicode));
    EXPECT_EQ(unicode, u"Caf\u00E9 \u20AC");
    // Each open of the clipboard must be matched by a close.
    EXPECT_EQ(host::ClipboardControl::UnbalancedOpens(), 0);

    host::ClipboardControl::SetUnavailable(true);
    PMString other;
    TLWUTF8StringToPMString("other", other);
    EXPECT_EQ(CopyTextToClipboard(other), kClipboardUnavailable);
    // The clipboard has to be available again before it can be read back to show that the failed
    // copy did not empty it.
    host::ClipboardControl::SetUnavailable(false);
    ASSERT_TRUE(host::Clipboard::GetUnicodeText(&unicode));
    EXPECT_EQ(unicode, u"Caf\u00E9 \u20AC") << "the clipboard is left as it was";
}

TEST_F(TextHelpersInHost, HostLanguage) {
    InterfacePtr<ILocaleSetting> locale(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(locale);
    locale->SetLocale(PMLocaleId("de_DE"));
    PMString name;
    EXPECT_EQ(GetHostLanguageName(name), 0);
    EXPECT_EQ(name.GetUTF8String(), "German");
    PMString display;
    EXPECT_EQ(GetHostLanguageDisplayName(display), 0);
    EXPECT_EQ(display.GetUTF8String(), "German");
    // The name is compared without regard to case, as the language reported above is "German".
    EXPECT_EQ(IsHostLanguage("german"), 1);
    EXPECT_EQ(IsHostLanguage("English"), 0);
    EXPECT_EQ(IsHostLanguage(nullptr), 0);

    locale->SetLocale(PMLocaleId("xx_YY"));
    // The string is filled beforehand to show that an unknown locale returns 1 and leaves the
    // caller's text alone.
    PMString kept("kept", PMString::kNoTranslate);
    EXPECT_EQ(GetHostLanguageName(kept), 1);
    EXPECT_EQ(GetHostLanguageDisplayName(kept), 1);
    EXPECT_EQ(kept.GetUTF8String(), "kept");
    // With no language found, an empty name must not count as a match.
    EXPECT_EQ(IsHostLanguage(""), 0);
}

} // namespace

// The dialogs' field lists sort by the number each entry carries in its second 32-bit field.
TEST(TextHelpers, FieldEntriesSortByTheirSecondWord) {
    // The comparison finds the number by its place in the entry, so number has to stay directly
    // behind the 32-bit id. The fields after it do not matter to the sort.
    struct Entry {
        int32 id;
        int32 number;
        char name[32];
    };
    // Two entries share the number 7. The stable sort keeps them in their first order, so the ids
    // come out as 2, 3, 4, 1.
    std::vector<Entry> entries = {{1, 30, "c"}, {2, -4, "a"}, {3, 7, "b"}, {4, 7, "d"}};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return CompareFieldEntryOrder(&a, &b); });
    std::vector<int32> ids;
    for (const Entry& e : entries)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int32>{2, 3, 4, 1}));
    // After the sort these are ids 3 and 4, both with number 7. The standard sorts need a strict
    // order, and an answer of true for equal entries would break that requirement.
    EXPECT_FALSE(CompareFieldEntryOrder(&entries[1], &entries[2])) << "equal numbers are not ordered";
}
