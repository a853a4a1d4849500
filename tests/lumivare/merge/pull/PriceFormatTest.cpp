// Price formatting of pulled links: the three style parts and their formats, text after the cents,
// values too short to be prices, the currency symbol before and after, and the cents' and symbol's
// attributes on the host's text (superscript, size held to 720 pt, underline, kerning).
#include "PullFixture.h"

#include "merge/pull/LVTRPriceFormat.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;

// The value of a 16-bit attribute override per character of [from, to): its digit, "-" for none.
std::string Int16Marks(ITextModel* story, int32 from, int32 to, ClassID cls) {
    // Marks are single digits, so this reading holds for attribute values 0 to 9. "0" means an
    // override of value 0 is present, while "-" means there is no override at all; the two are not
    // interchangeable in expected strings.
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    std::string marks;
    for (int32 i = from; i < to; ++i) {
        InterfacePtr<ITextAttrInt16> value(
            static_cast<ITextAttrInt16*>(runs->QueryOverride(i, cls, IID_ITEXTATTRINT16, nullptr)));
        marks += value ? static_cast<char>('0' + value->GetInt16()) : '-';
    }
    return marks;
}

PMReal RealAt(ITextModel* story, int32 at, ClassID cls) {
    return GetTextRealAttribute(story, at, cls, -1);
}

// Style sizes are 16.16 fixed point: 5.0 becomes 327680 and -40 becomes -2621440. The cast drops
// the rest, so 0.1 is stored as 6553 and reads back slightly below 0.1.
int32 Fixed(double value) {
    return static_cast<int32>(value * 65536);
}

} // namespace

class PriceFormat : public PullFixture {
protected:
    // With price checking off and the parts zeroed, a test sets just the fields it is about, and
    // what it reads back cannot come from the base fixture's style.
    void SetUp() override {
        PullFixture::SetUp();
        StyleRecord* style = Style();
        style->checkPrice = 0;
        for (StylePart& part : style->part)
            std::memset(&part, 0, sizeof part);
    }
    // The story reference is dropped before the base fixture is torn down; left to the destructor,
    // it would be released after that.
    void TearDown() override {
        story.reset();
        PullFixture::TearDown();
    }
    // Part 0 is for ordinary prices, part 1 for prices below one and part 2 for whole prices, the
    // numbers ReadPriceText reports as its variant. The index is not checked.
    StylePart& Part(int32 n) { return Style()->part[n]; }
    // The symbol is given in platform bytes, so the euro sign goes in as "\x80" and is read from
    // the story as the UTF-8 bytes E2 82 AC. The superior, size and kerning fields keep their
    // former settings.
    static void SetSymbol(StylePart& part, const std::string& platformText, uint8 after) {
        part.currency.enable = 1;
        SetPString(part.currency.string, 256, platformText);
        part.currency.insAfter = after;
    }

    // Pulls the price of the record with the key into "<" + link + ">" (the link 200 pt) and answers the
    // link's text, from after "<" to before ">".
    std::string Pull(const std::string& key) {
        // The four x characters at index 1 are the link's placeholder. They get their 200 pt
        // before the pull, so the sizes and shifts tested later are fractions of 200.
        story = FramedStory("<xxxx>");
        EXPECT_EQ(ApplyPointSize(story.get(), 1, 4, 200), kSuccess);
        dbLinkRec link = Link("Price", key);
        SetPString(link.styleRecord, sizeof link.styleRecord, "Price");
        EXPECT_EQ(TagLink(story.get(), 1, 4, link), kSuccess);
        PullProbe pull(this, 0);
        // The range leaves out the story's last character. ProcessStory must bring the length up
        // to date as the text grows or shrinks, which the check after the call compares with the
        // new total.
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(LastStatus, 0);
        EXPECT_EQ(length, story->TotalLength() - 1);
        const std::string text = StoryText(story.get());
        // LinkedText shows a dot for a character outside the link. For "<12.99>" it must be
        // ".12.99..": a dot for "<", the price, then dots for ">" and the story's last character.
        EXPECT_EQ(LinkedText(story.get()), "." + text.substr(1, text.size() - 2) + "..")
            << "the link stays on its whole text";
        return text.substr(1, text.size() - 2);
    }
    // The range skips "<" in front and ">" with the story's last character behind. "<12.99>" has a
    // total length of 8, so characters 1 to 5 are read and give five marks.
    std::string Superscript() {
        return Int16Marks(story.get(), 1, story->TotalLength() - 2, kTextAttrPositionModeBoss);
    }
    std::string Underline() {
        return Int16Marks(story.get(), 1, story->TotalLength() - 2, kTextAttrUnderlineBoss);
    }

    // Set by Pull and read by the attribute helpers, so a test calls Pull before it looks at marks
    // or sizes.
    InterfacePtr<ITextModel> story;
};

// Checking is off, so part 0 serves whatever the value. Format 1 keeps the whole part, 2 the cents
// and 3 both; radix 0 drops the separator, 2 makes it a comma and 3 raises the point with the
// cents. "12.99 each" with format 3 and radix 2 gives "12,99 each", with characters 3 and 4
// raised.
TEST_F(PriceFormat, EachFormatKeepsItsParts) {
    struct Case {
        const char* label;
        const char* key;
        int16 format;
        int16 radix;
        std::string expected;
        std::string superscript;
    } cases[] = {
        {"dollars", "10", 1, 0, "12", "00"},
        {"cents", "10", 2, 0, "99", "00"},
        {"all, with a comma", "10", 3, 2, "12,99", "00011"},
        {"all, without a separator", "10", 3, 0, "1299", "0011"},
        {"all, the separator raised with the cents", "10", 3, 3, "12.99", "00111"},
        {"text after the cents stays after them", "14", 3, 2, "12,99 each", "0001100000"},
        {"dollars of a price without a whole part", "18", 1, 0, "0", "0"},
        {"a value of one character", "16", 1, 0, "9", "0"},
        {"a value of two characters", "17", 3, 1, "99", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Part(0).price.format = c.format;
        Part(0).price.useRadix = c.radix;
        EXPECT_EQ(Pull(c.key), c.expected);
        EXPECT_EQ(Superscript(), c.superscript);
    }
}

TEST_F(PriceFormat, CheckPricePicksThePartByTheValue) {
    // Three different formats tell which part was chosen: 0.50 takes part 1 and shows its cents,
    // 12.00 takes part 2 and shows its whole part, 12.50 takes part 0 and keeps everything.
    Style()->checkPrice = 1;
    Part(0).price.format = 3;
    Part(0).price.useRadix = 1;
    Part(1).price.format = 2;
    Part(2).price.format = 1;
    struct Case {
        const char* key;
        std::string expected;
    } cases[] = {
        {"11", "50"},     // 0.50: below one
        {"12", "12"},     // 12.00: whole
        {"13", "$12.50"}, // 12.50: ordinary, with its symbol
        {"15", "12.999"}, // three decimals: no price, nothing done
        {"16", "9"},
    };
    // Only part 0 has a symbol, so a "$" before "50" or "12" would show that the wrong part was
    // used.
    SetSymbol(Part(0), "$", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Pull(c.key), c.expected);
    }
}

TEST_F(PriceFormat, CentsAttributes) {
    Part(0).price.format = 3;
    Part(0).price.useRadix = 1;
    Part(0).price.specialCents = 1;
    Part(0).price.specialCentsValue[0] = Fixed(5.0);  // 500 %
    Part(0).price.specialCentsValue[1] = Fixed(0.25); // a quarter of the size up
    Part(0).price.underline = 1;
    Part(0).price.kernCentsValue = Fixed(-40);
    // In "<12.99>" the cents are characters 4 and 5 and the separator is character 3. 500 % of 200
    // pt would be 1000 pt, hence the limit of 720. The shift is a quarter of the original 200 pt,
    // which is 50, and not of the enlarged size.
    EXPECT_EQ(Pull("10"), "12.99");
    EXPECT_EQ(RealAt(story.get(), 1, kTextAttrPointSizeBoss), 200);
    EXPECT_EQ(RealAt(story.get(), 4, kTextAttrPointSizeBoss), 720) << "held to 720 pt";
    EXPECT_EQ(RealAt(story.get(), 5, kTextAttrPointSizeBoss), 720);
    EXPECT_EQ(RealAt(story.get(), 4, kTextAttrBaselineShiftBoss), 50);
    EXPECT_EQ(RealAt(story.get(), 3, kTextAttrKerningBoss), -40) << "kerning before the cents";
    EXPECT_EQ(Superscript(), "00000") << "sized cents are not superscript";
    EXPECT_EQ(Underline(), "00011");
}

TEST_F(PriceFormat, CurrencySymbolBeforeAndAfter) {
    struct Case {
        const char* label;
        const char* key;
        int16 format;
        std::string symbol;
        uint8 after;
        uint8 superior;
        std::string expected;
        std::string superscript;
    } cases[] = {
        {"before", "10", 0, "$", 0, 1, "$12.99", "100000"},
        {"after", "10", 0, "\x80", 1, 1, "12.99\xE2\x82\xAC", "000001"},
        {"after the dollars", "10", 1, "\x80", 1, 0, "12\xE2\x82\xAC", "000"},
        {"already after: not twice", "19", 0, "\x80", 1, 0, "12.99\xE2\x82\xAC", "000000"},
        {"after the cents with text after them", "14", 3, "\x80", 1, 0, "12.99\xE2\x82\xAC each",
         "00011000000"},
        {"none for a value too short to be a price", "16", 0, "$", 0, 0, "9", "0"},
        // A symbol longer than the text after the cents, which the value already ends with: it is the
        // value's last characters, never a place past the link.
        {"already after, over the cents", "10", 0, "9", 1, 1, "12.99", "00001"},
    };
    Style()->checkPrice = 1;
    // The cases share part 0, so the loop sets all the fields that vary between them. In the last
    // case "12.99" already ends with the symbol "9": nothing is inserted, and the final 9 alone is
    // raised.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Part(0).price.format = c.format;
        Part(0).price.useRadix = 1;
        SetSymbol(Part(0), c.symbol, c.after);
        Part(0).currency.superior = c.superior;
        EXPECT_EQ(Pull(c.key), c.expected);
        // Marks are compared where format 3 raises the cents or the symbol is superior; for the
        // other cases the text is the whole check.
        if (c.format == 3 || c.superior) {
            EXPECT_EQ(Superscript(), c.superscript);
        }
    }
}

TEST_F(PriceFormat, SymbolSizeAndKerning) {
    Part(0).price.format = 0;
    Style()->checkPrice = 1;
    SetSymbol(Part(0), "$", 0);
    Part(0).currency.sizeSymbol = 1;
    Part(0).currency.sizeSymbolValue[0] = Fixed(0.5);
    Part(0).currency.sizeSymbolValue[1] = Fixed(0.1);
    Part(0).currency.kernSymbolValue = Fixed(25);
    EXPECT_EQ(Pull("10"), "$12.99");
    EXPECT_EQ(RealAt(story.get(), 1, kTextAttrPointSizeBoss), 100);
    // The stored factor is 6553/65536, so the shift comes to about 19.998 rather than 20 and needs
    // a tolerance. The size factor 0.5 has an exact fixed-point form and is compared exactly.
    EXPECT_NEAR(RealAt(story.get(), 1, kTextAttrBaselineShiftBoss), 20, 0.01);
    EXPECT_EQ(RealAt(story.get(), 1, kTextAttrKerningBoss), 25);
    EXPECT_EQ(RealAt(story.get(), 2, kTextAttrPointSizeBoss), 200);
}

// The decimalDigits field counts the characters after the cents: 5 for " each". With trailing text
// not allowed, the same value stops the reading. "000,00" stays variant 0 and is not taken as a
// price below one.
TEST(PriceReading, ReadsTheValueWithoutTheStory) {
    StyleRecord style{};
    style.checkPrice = 1;
    struct Case {
        std::u16string text;
        bool trailing;
        bool detected;
        bool stop;
        int32 variant;
        int32 decimalDigits;
    } cases[] = {
        {u"12.99", true, true, false, 0, 0},      {u"0.50", true, true, false, 1, 0},
        {u"000,00", true, true, false, 0, 0},     {u"12.00", true, true, false, 2, 0},
        {u"12.99 each", true, true, false, 0, 5}, {u"12.99 each", false, false, true, 0, 0},
        {u"12.999", true, false, true, 0, 0},     {u"9", true, false, true, 0, 0},
        {u"99", true, false, true, 0, 0},         {u".5x", true, false, true, 0, 0},
        {u"", true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideString(c.text).GetUTF8String());
        const PriceReading reading = ReadPriceText(c.text, style, c.trailing);
        EXPECT_EQ(reading.detected, c.detected);
        EXPECT_EQ(reading.stop, c.stop);
        EXPECT_EQ(reading.variant, c.variant);
        EXPECT_EQ(reading.decimalDigits, c.decimalDigits);
        EXPECT_GE(reading.decimalDigits, 0);
    }
    // Sizes are held between 2 and 720 pt; values inside the range, fractions included, pass
    // unchanged.
    EXPECT_EQ(ClampPriceSize(1), 2);
    EXPECT_EQ(ClampPriceSize(1000), 720);
    EXPECT_EQ(ClampPriceSize(12.5), 12.5);
}
