/*
 * Checks the conversions between host strings, UTF-8, Pascal strings and wide strings, and the
 * in-place joining of letters and combining marks into Windows-1252 letters. Output buffers are
 * filled with a marker byte first, so the tests see how far a call wrote as well as what it wrote.
 * Setting a host string accepts damaged UTF-8, whereas the wide conversions throw on it. The plain
 * conversions are tested without starting a host; the joining tests start one in their fixture.
 */
#include "HostFixture.h"
#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "portability/TLWTextConversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Differs from a zero and from the texts used here, so a byte that still holds it was not written.
constexpr unsigned char kUnwritten = 0xEE;

// Puts the length byte in front and leaves the marker behind the text. The text may have at most
// 255 bytes: more would fit neither the length byte nor the 256-byte buffer.
std::vector<unsigned char> MakePString(const std::string& text) {
    std::vector<unsigned char> buffer(256, kUnwritten);
    buffer[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), buffer.begin() + 1);
    return buffer;
}

const std::string k300Bytes(300, 'a');
const std::string kCafe = "caf\xC3\xA9"; // five UTF-8 bytes

// Shared by the Pascal and the C string test. The size is that of the whole buffer, so the length
// byte or the terminator takes one byte of it.
struct CutCase {
    const char* name;
    std::string utf8;
    int32 size;
    std::string written;
    int16 result; // the Pascal-string form's only
};

// Room for text is the smaller of size - 1 and 255. "café" has five bytes: a buffer of 6 holds it,
// while one of 5 has room for four and ends with C3, the first half of é. A cut is reported as -1
// and a complete text as 0, but the cut text is written in both cases.
TEST(TextConversions, UTF8PascalStringIsCutToTheBufferAndTo255) {
    const CutCase cases[] = {
        {"300 bytes into 256", k300Bytes, 256, std::string(255, 'a'), -1},
        {"255 bytes into 256", std::string(255, 'b'), 256, std::string(255, 'b'), 0},
        {"larger buffer still 255", k300Bytes, 1000, std::string(255, 'a'), -1},
        {"fits exactly", kCafe, 6, kCafe, 0},
        {"cut inside a character", kCafe, 5, "caf\xC3", -1},
        {"room for the length only", kCafe, 1, "", -1},
        {"empty text", "", 1, "", 0},
    };
    for (const CutCase& c : cases) {
        // Exactly as large as the size passed on, so the call has no spare bytes behind it.
        std::vector<unsigned char> buffer(static_cast<size_t>(c.size), kUnwritten);
        EXPECT_EQ(TLWPMStringToUTF8PString(PMString::FromUTF8(c.utf8), buffer.data(), c.size), c.result)
            << c.name;
        EXPECT_EQ(FromPString(buffer.data()), c.written) << c.name;
        // The byte after the text must still hold the marker: the rest of the buffer is not
        // cleared. With the sizes that the text fills completely there is no such byte to look at.
        if (c.written.size() + 1 < buffer.size()) {
            EXPECT_EQ(buffer[c.written.size() + 1], kUnwritten) << c.name;
        }
    }
    unsigned char untouched = kUnwritten;
    // A buffer of size 0 has no room even for the length byte, so nothing is written and the text
    // counts as cut. A null buffer gives the same result.
    EXPECT_EQ(TLWPMStringToUTF8PString(PMString::FromUTF8(kCafe), &untouched, 0), -1);
    EXPECT_EQ(untouched, kUnwritten);
    EXPECT_EQ(TLWPMStringToUTF8PString(PMString::FromUTF8(kCafe), nullptr, 256), -1);
}

// There is no length byte here, so 301 bytes take all 300 and the terminator. A size of 1 leaves
// room for the terminator alone.
TEST(TextConversions, UTF8CStringIsCutAndAlwaysTerminated) {
    const CutCase cases[] = {
        {"300 bytes into 256", k300Bytes, 256, std::string(255, 'a'), 0},
        {"no 255 limit", k300Bytes, 301, k300Bytes, 0},
        {"fits exactly", kCafe, 6, kCafe, 0},
        {"cut inside a character", kCafe, 5, "caf\xC3", 0},
        {"room for the terminator only", kCafe, 1, "", 0},
    };
    for (const CutCase& c : cases) {
        std::vector<char> buffer(static_cast<size_t>(c.size), static_cast<char>(kUnwritten));
        TLWPMStringToUTF8CString(PMString::FromUTF8(c.utf8), buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.written) << c.name;
    }
    char untouched = static_cast<char>(kUnwritten);
    // With size 0 the terminator is left out too, since writing it would go past the buffer.
    TLWPMStringToUTF8CString(PMString::FromUTF8(kCafe), &untouched, 0);
    EXPECT_EQ(untouched, static_cast<char>(kUnwritten));
}

TEST(TextConversions, UTF8Length) {
    EXPECT_EQ(TLWGetUTF8Length(PMString()), 0);
    EXPECT_EQ(TLWGetUTF8Length(PMString::FromUTF8(kCafe)), 5);
    // The first character is two UTF-16 units but one code point of four bytes, and the euro sign
    // takes three: 4 + 3 = 7. Counting each surrogate by itself would give a wrong sum.
    EXPECT_EQ(TLWGetUTF8Length(PMString(u"\U0001F600\u20AC")), 7);
}

TEST(TextConversions, UTF8TextsSetHostStrings) {
    const std::u16string cafe = u"caf\u00E9";
    PMString text;
    TLWUTF8StringToPMString(kCafe, text);
    EXPECT_EQ(text.GetUTF16(), cafe);
    // Emptied between the calls, so a conversion that did nothing would not pass on the result of
    // the one before.
    text = PMString();
    TLWUTF8CStringToPMString(kCafe.c_str(), text);
    EXPECT_EQ(text.GetUTF16(), cafe);
    text = PMString();
    // The Pascal form takes the target first, the other two take it last.
    TLWUTF8PStringToPMString(text, MakePString(kCafe).data());
    EXPECT_EQ(text.GetUTF16(), cafe);

    // A Pascal string's length byte bounds it, NULs and all.
    TLWUTF8PStringToPMString(text, MakePString(std::string("a\0b", 3)).data());
    EXPECT_EQ(text.GetUTF16(), std::u16string(u"a\0b", 3));
    // A cut character is decoded as the host decodes it.
    TLWUTF8CStringToPMString("caf\xC3", text);
    EXPECT_EQ(text.GetUTF16(), u"caf\uFFFD");

    text = PMString::FromUTF8("old");
    // A null source empties the string; the old text must not stay behind as if it had been read.
    TLWUTF8CStringToPMString(nullptr, text);
    EXPECT_TRUE(text.empty());
    text = PMString::FromUTF8("old");
    TLWUTF8PStringToPMString(text, nullptr);
    EXPECT_TRUE(text.empty());
}

// A conversion changes only the text. A string made as plain data stays that, and a default string
// stays translatable.
TEST(TextConversions, SettingAHostStringKeepsItsTranslatableFlag) {
    PMString data("", PMString::kNoTranslate);
    TLWUTF8StringToPMString("Name", data);
    EXPECT_FALSE(data.IsTranslatable());
    PMString key;
    TLWUTF8CStringToPMString("Name", key);
    EXPECT_TRUE(key.IsTranslatable());
}

TEST(TextConversions, WideStringsRoundTrip) {
    const std::string texts[] = {"", "C:/Daten/Adressen.txt", kCafe,
                                 "\xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD"};
    // The last text mixes characters of three and four bytes; the four-byte one becomes a
    // surrogate pair in the wide string and has to come back as one character.
    for (const std::string& utf8 : texts) {
        const WideString wide = TLWUTF8ToWide(utf8);
        EXPECT_EQ(wide.GetUTF16(), PMString::FromUTF8(utf8).GetUTF16()) << utf8;
        EXPECT_EQ(TLWWideToUTF8(wide), utf8);
    }
    EXPECT_EQ(TLWUTF8ToWide("\xF0\x9F\x98\x80").GetUTF16(), u"\U0001F600");
}

// These inputs break different rules of UTF-8. C0 AF spells a slash in two bytes and E0 80 AF in
// three, though one is enough; ED A0 80 would be the surrogate U+D800 and F4 90 80 80 would be
// U+110000. In the Latin-1 text, DF announces a continuation byte, but an "e" follows.
TEST(TextConversions, IllFormedUTF8Throws) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut sequence", "caf\xC3"},
        {"stray continuation", "a\x80"},
        {"overlong slash", "\xC0\xAF"},
        {"overlong three-byte form", "\xE0\x80\xAF"},
        {"surrogate code point", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"byte never in UTF-8", "ab\xFF"},
        {"Latin-1 text", "Stra\xDF"
                         "e"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(TLWUTF8ToWide(c.bytes), TLWTextConversionError) << c.name;
}

// A high surrogate at the end, a low one without a high one, a pair in the wrong order, and a lone
// high one before a good pair. The last must fail although the rest of the text is well-formed.
TEST(TextConversions, UnpairedSurrogatesThrow) {
    const std::u16string cases[] = {
        {u'a', char16_t(0xD83D)},
        {char16_t(0xDE00), u'a'},
        {char16_t(0xDE00), char16_t(0xD83D)},
        {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
    };
    for (const std::u16string& text : cases)
        EXPECT_THROW(TLWWideToUTF8(WideString(text)), TLWTextConversionError);
}

// The field-name repair writes through the host's platform conversion, which takes a memory block.
class ComposeDiacritics : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // The call works in place: UTF-8 goes in, and the same buffer comes back in the platform
    // encoding with a new length byte.
    static std::string Compose(const std::string& utf8) {
        std::vector<unsigned char> text = MakePString(utf8);
        TLWComposeDiacriticsInPString(text.data());
        return FromPString(text.data());
    }
};

// The letters in a row belong together by position: base i with the row's mark gives composed
// letter i, such as A with CC 80 giving C0.
TEST_F(ComposeDiacritics, EveryTableEntryComposesToItsPlatformLetter) {
    const struct {
        const char* marks;    // the combining mark as UTF-8
        const char* bases;    // base letters, in table order
        const char* composed; // the precomposed letters in Windows-1252
    } rows[] = {
        {"\xCC\x80", "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
        {"\xCC\x81", "AEIOUaeiou", "\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA"},
        {"\xCC\x82", "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},
        {"\xCC\x83", "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},
        {"\xCC\x88", "AEIOUYaeiouy", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF"},
        {"\xCC\x8A", "Aa", "\xC5\xE5"},
        {"\xCC\xA7", "Cc", "\xC7\xE7"},
    };
    int entries = 0;
    for (const auto& row : rows) {
        const std::string bases = row.bases;
        // Both strings are read with the same index, so a letter missing from one would pair the
        // rest wrongly.
        ASSERT_EQ(bases.size(), std::string(row.composed).size());
        for (size_t i = 0; i < bases.size(); ++i, ++entries) {
            // The brackets show that the neighbours stay in place while the text shrinks: "<", the
            // letter, two mark bytes and ">" are five bytes and become three.
            const std::string decomposed = "<" + bases.substr(i, 1) + row.marks + ">";
            EXPECT_EQ(Compose(decomposed), "<" + std::string(1, row.composed[i]) + ">")
                << bases[i] << " with the mark " << int(uint8(row.marks[1]));
        }
    }
    // 10 + 10 + 10 + 6 + 12 + 2 + 2 entries; a letter dropped from both strings of a row would
    // otherwise go unnoticed.
    EXPECT_EQ(entries, 52);
}

// A mark joins only the letter right before it, and only if the pair is listed. What is left over
// has no Windows-1252 form and becomes "?". So with two acute accents the first makes é, and the
// second finds no listed base and turns into "?". Text that is already composed is just converted.
TEST_F(ComposeDiacritics, OnlyListedPairsCompose) {
    const struct {
        const char* name;
        std::string utf8;
        std::string platform;
    } cases[] = {
        {"field name", "Cafe\xCC\x81", "Caf\xE9"},
        {"tilde", "n\xCC\x83", "\xF1"},
        {"base not in the table", "x\xCC\x81", "x?"},
        {"mark not listed for the base", "N\xCC\x88", "N?"},
        {"mark not in the table", "a\xCC\x84", "a?"},
        {"second mark on one letter", "e\xCC\x81\xCC\x81", "\xE9?"},
        {"mark first",
         "\xCC\x81"
         "e",
         "?e"},
        {"base at the end",
         "Stra\xC3\x9F"
         "e",
         "Stra\xDF"
         "e"},
        {"precomposed text",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xFC\xDF"
         "e"},
        {"letters in a row",
         "A\xCC\x8A"
         "ngstro\xCC\x88m",
         "\xC5ngstr\xF6m"},
        {"mark cut at the end", "Cafe\xCC", "Cafe?"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compose(c.utf8), c.platform) << c.name;
}

TEST_F(ComposeDiacritics, LongNamesStayWithin255Bytes) {
    // 85 decomposed letters are 255 bytes of UTF-8 and become 85 platform bytes.
    std::string decomposed;
    for (int i = 0; i < 85; ++i)
        decomposed += "e\xCC\x81";
    EXPECT_EQ(Compose(decomposed), std::string(85, '\xE9'));
    // The longest text a length byte allows passes through without loss.
    EXPECT_EQ(Compose(std::string(255, 'z')), std::string(255, 'z'));
    // Bytes past the string's length are not its text: a mark lying there composes nothing.
    std::vector<unsigned char> text = MakePString("ab");
    text[3] = 0xCC;
    text[4] = 0x81;
    TLWComposeDiacriticsInPString(text.data());
    EXPECT_EQ(FromPString(text.data()), "ab");
    TLWComposeDiacriticsInPString(nullptr);
}

TEST_F(ComposeDiacritics, ComposingNeedsNoMemoryOfTheService) {
    // A name composed while memory runs out must not come back empty or half done.
    std::vector<unsigned char> text = MakePString("Cafe\xCC\x81");
    host::MemoryServiceControl::FailAllAllocations(true);
    TLWComposeDiacriticsInPString(text.data());
    // Switched off again before the checks and the teardown, so that the failures hit the
    // composing call alone.
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(FromPString(text.data()), "Caf\xE9");
}

} // namespace
