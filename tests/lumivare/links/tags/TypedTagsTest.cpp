// Typed text tags: the tokenizer over a table of tags (both forms and brackets, escapes, every error),
// and on stories the conversion into links, the questions about invalid tags, tags that stay, a
// tagging the host refuses, and links written back as tags that read back the same.
#include "InProgramLumivare.h"
#include "RefuseFirstCommand.h"
#include "TextBuilding.h"

#include "ICommandProcessor.h"
#include "IHierarchy.h"
#include "UIScript.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/tags/LVTRTypedTags.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;
using host::UIScript;

// A Pascal string: byte 0 holds the length and the characters follow without a closing zero, so
// the length has to be read from the text itself.
std::string PString(const uint8* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The length goes into a single byte, so the text may have at most 255 characters, and the field
// behind out must have room for them plus the length byte.
void SetPString(uint8* out, const std::string& text) {
    out[0] = static_cast<uint8>(text.size());
    std::memcpy(out + 1, text.data(), text.size());
}

// One row of the tokenizer table. The key and record are compared just when link is set; a row
// with a null link checks the error, the position and, unless it is -1, the consumed length.
struct TokenCase {
    const char* what;
    std::string text;
    int32 error;
    int32 consumed;   // -1: not checked
    const char* link; // the link text, or null
    const char* key;
    const char* record;
};

class TypedTags : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fManager = InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
    }
    // The story and manager pointers are emptied before the base class tears down, so that neither
    // is still held while the program behind them is being closed.
    void TearDown() override {
        fStory = InterfacePtr<ITextModel>();
        fManager = InterfacePtr<ILVTRDataTagManager>();
        InProgramLumivare::TearDown();
    }

    void MakeStory(const std::string& text) {
        fStory = NewFrameStory(fDocument, text);
        ASSERT_TRUE(fStory);
    }
    std::string Text() const { return StoryText(fStory.get()); }
    // The length leaves out the story's last character, its closing return, which is no part of
    // the typed text.
    int16 Parse() { return ParseTaggedText(fStory.get(), 0, fStory->TotalLength() - 1); }

    // The link at the index: its range and record; false when there is none.
    bool LinkAt(int32 at, int32* start, int32* length, dbLinkRec* link) {
        tagDataRec identity;
        Ptr blob = nullptr;
        int32 tagStart = 0;
        int32 tagLength = 0;
        *start = at;
        *length = 0;
        // A null blob is the sign that no link covers the index. Otherwise start and length come
        // back as the whole range of the link, so a test may ask with an index inside it.
        fManager->GetDataTagAt(fStory.get(), &identity, start, length, &blob, &tagStart, &tagLength);
        if (!blob)
            return false;
        std::memset(link, 0, sizeof *link);
        // A record that fails to decode is reported as a test failure here, but the function still
        // returns true, because a link was found.
        EXPECT_EQ(DecodeLinkTag(blob, 1, link, 0), 0);
        return true;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ILVTRDataTagManager> fManager;
    InterfacePtr<ITextModel> fStory;
};

TEST_F(TypedTags, TheTokenizerFindsTagsAndTheirErrors) {
    gOperatingMode = 0;
    // Semicolons decide which field a value lands in: 1 key, 2 extraction record, 3 rule or search
    // criteria, 4 style, 5 to 7 the match fields, 8 variant, 9 hex data, 10 kind, 11 to 13 names.
    // So "K;ER;;;;;;1" sets field 8, the variant. A tag without a closing bracket consumes just
    // its 3 opening characters, which lets the scan go on right behind them. Where one field is
    // bad, the link text is still located; a key that is too long or badly escaped reads as empty.
    const TokenCase cases[] = {
        {"enclosing form", "<!$K1; Price; ; ; : >9.99<!!>", 0, 29, "9.99", "K1", "Price"},
        {"inline form in brackets", "[!$K2;ER;Rule: the text]", 0, 24, "the text", "K2", "ER"},
        {"enclosing form in brackets", "[!$K;E:]x[!!]", 0, 13, "x", "K", "E"},
        {"escaped key", "<!$K%3B1;ER:x>", 0, 14, "x", "K;1", "ER"},
        {"escape of either case", "<!$%4b%4B;ER:x>", 0, -1, "x", "KK", "ER"},
        {"blanks are skipped, trailing ones kept", "<!$ \tK ;ER:x>", 0, -1, "x", "K ", "ER"},
        {"no close", "<!$K;ER:x", kTypedTagUnclosed, 3, nullptr, "", ""},
        {"the next tag before the close", "<!$K;ER:x <!$L;E:y>", kTypedTagUnclosed, 3, nullptr, "", ""},
        {"an end tag before the close", "<!$K;ER:x[!!]>", kTypedTagUnclosed, 3, nullptr, "", ""},
        {"nothing after the colon, no end tag", "<!$K;ER: >", kTypedTagNoLinkText, -1, nullptr, "", ""},
        {"two colons", "<!$K;ER:a:b>", kTypedTagTwoColons, -1, nullptr, "", ""},
        {"a key of 65 characters", "<!$" + std::string(65, 'k') + ";ER:x>", kTypedTagFieldTooLong, -1, "x",
         "", "ER"},
        {"a raw field of 256 characters", "<!$K;ER;;;" + std::string(256, 'm') + ":x>", kTypedTagFieldTooLong,
         -1, "x", "K", "ER"},
        {"a variant field of 31 characters", "<!$K;ER;;;;;;" + std::string(31, '0') + ":x>",
         kTypedTagFieldTooLong, -1, "x", "K", "ER"},
        {"one semicolon and no colon", "<!$K;ER>", kTypedTagNoColon, -1, nullptr, "", ""},
        {"ten semicolons and no colon", "<!$K;E;;;;;;;;;>", kTypedTagNoColon, -1, nullptr, "", ""},
        {"eleven semicolons and no colon", "<!$K;E;;;;;;;;;;>", kTypedTagBadSemicolons, -1, nullptr, "", ""},
        {"no semicolon", "<!$K:x>", kTypedTagBadSemicolons, -1, nullptr, "", ""},
        {"fourteen semicolons", "<!$K;E;;;;;;;;;;;;;:x>", kTypedTagBadSemicolons, -1, nullptr, "", ""},
        {"odd hex", "<!$K;E;;;;;;;ABC:x>", kTypedTagBadHex, -1, "x", "K", "E"},
        {"not hex", "<!$K;E;;;;;;;0G:x>", kTypedTagBadHex, -1, "x", "K", "E"},
        {"a bad escape", "<!$K%3G;ER:x>", kTypedTagBadEscape, -1, "x", "", "ER"},
        {"a cut escape", "<!$K%3;ER:x>", kTypedTagBadEscape, -1, "x", "", "ER"},
        {"no key", "<!$;ER:x>", kTypedTagMissingValue, -1, "x", "", "ER"},
        {"no extraction record", "<!$K;:x>", kTypedTagMissingValue, -1, "x", "K", ""},
        {"variant 1 without data", "<!$K;ER;;;;;;1:x>", kTypedTagMissingValue, -1, "x", "K", "ER"},
        {"variant 2 without data", "<!$K;ER;;;;;;2:x>", kTypedTagMissingValue, -1, "x", "K", "ER"},
        {"kind 2 with an empty name", "<!$K;ER;;;;;;;;1;a;b:x>", kTypedTagMissingValue, -1, "x", "K", "ER"},
        {"kind 2 with its names", "<!$K;ER;;;;;;;;1;a;b;c:x>", 0, -1, "x", "K", "ER"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that the 0 expected below proves the tokenizer wrote it. This is the
        // result of the whole call; what is wrong with a single tag stands in the node's own
        // error.
        int32 error = -1;
        // The last argument is the position of the text's first byte. With 100, a tag at the very
        // start is reported at 100, and positions have to be reduced by 100 before they index the
        // string.
        TypedTagNode* node = TokenizeTags(static_cast<int32>(c.text.size()),
                                          reinterpret_cast<const uint8*>(c.text.data()), &error, 100);
        EXPECT_EQ(error, 0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->error, c.error);
        EXPECT_EQ(node->tagPosition, 100);
        if (c.consumed >= 0) {
            EXPECT_EQ(node->consumed, c.consumed);
        }
        if (c.link) {
            // For the first row the opening tag is 21 characters long, so the text position is
            // 121, and 121 - 100 = 21 is where "9.99" begins.
            EXPECT_EQ(c.text.substr(static_cast<size_t>(node->textPosition - 100),
                                    static_cast<size_t>(node->textLength)),
                      c.link);
            EXPECT_EQ(PString(node->link.key), c.key);
            EXPECT_EQ(PString(node->link.extractionRecord), c.record);
        }
        DisposeTypedTags(node);
    }
}

// The tag has 13 semicolons and therefore 14 fields, the largest count the tests show accepted;
// the table above has 14 semicolons refused. The kind is field 10 and the names are fields 11 to
// 13, so "ABCDEFGH" is left over and must not spill into the third name or the node's link to the
// next one.
TEST_F(TypedTags, AFieldAfterTheThreeNamesIsPassedOver) {
    gOperatingMode = 0;
    const std::string tag = "<!$K;ER;;;;;;;;1;a;b;c;ABCDEFGH:x>";
    int32 error = 0;
    TypedTagNode* node =
        TokenizeTags(static_cast<int32>(tag.size()), reinterpret_cast<const uint8*>(tag.data()), &error);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->error, 0);
    EXPECT_EQ(node->next, nullptr) << "the fourteenth field is written nowhere";
    EXPECT_EQ(PString(node->names[2]), "c");
    DisposeTypedTags(node);
}

// The same ten fields are read under three operating modes. Mode 0 puts the third field into the
// rule name, mode 1 into the search criteria, and the other of the two stays empty. Mode 2 reports
// a field as too long although the tag has not changed.
TEST_F(TypedTags, TheTokenizerPutsFieldsWhereTheModeSays) {
    const std::string tag = "<!$K;ER;Third;Style;m1;m2;m3;2;00ab;0:x>";
    for (int16 mode : {0, 1}) {
        gOperatingMode = mode;
        int32 error = 0;
        TypedTagNode* node =
            TokenizeTags(static_cast<int32>(tag.size()), reinterpret_cast<const uint8*>(tag.data()), &error);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->error, 0);
        EXPECT_EQ(PString(mode == 1 ? node->link.searchCriteria : node->link.ruleName), "Third");
        EXPECT_EQ(PString(mode == 1 ? node->link.ruleName : node->link.searchCriteria), "");
        EXPECT_EQ(PString(node->link.styleRecord), "Style");
        EXPECT_EQ(PString(node->link.match3), "m3");
        EXPECT_EQ(node->link.variant, 2);
        // Two hex digits make a byte, in either letter case: "00ab" gives the 2 bytes 00 and AB.
        // The leading zero byte counts, so the length cannot be found by looking for a zero.
        ASSERT_EQ(node->dataLength, 2);
        EXPECT_EQ(TLWGetPtrSize(node->data), 2u) << "a block of exactly the data";
        EXPECT_EQ(static_cast<uint8>(node->data[1]), 0xAB);
        EXPECT_EQ(node->kind, kTypedTagKindLink);
        DisposeTypedTags(node);
    }
    // The mode is a global that other tests read too, so it is set back to 0 at the end.
    gOperatingMode = 2;
    int32 error = 0;
    TypedTagNode* node =
        TokenizeTags(static_cast<int32>(tag.size()), reinterpret_cast<const uint8*>(tag.data()), &error);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->error, kTypedTagFieldTooLong);
    DisposeTypedTags(node);
    gOperatingMode = 0;
}

// Both bracket kinds and a broken tag in one text. The first tag fills positions 2 to 10, and " b
// " follows, which puts the second at 14. The third has no close and still gets a node, with its
// error, at the end of the list.
TEST_F(TypedTags, TheTokenizerListsTagsInTextOrder) {
    gOperatingMode = 0;
    const std::string text = "a <!$K;E:x> b [!$L;F: ]y[!!] <!$ c";
    int32 error = 0;
    TypedTagNode* first =
        TokenizeTags(static_cast<int32>(text.size()), reinterpret_cast<const uint8*>(text.data()), &error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    ASSERT_NE(first->next->next, nullptr);
    EXPECT_EQ(first->tagPosition, 2);
    EXPECT_EQ(first->next->tagPosition, 14);
    EXPECT_EQ(PString(first->next->link.key), "L");
    EXPECT_EQ(first->next->next->error, kTypedTagUnclosed);
    EXPECT_EQ(first->next->next->next, nullptr);
    // One call disposes of the whole list, so it is made with the first node, after the last look
    // at the others.
    DisposeTypedTags(first);
    // Text without a tag gives a null list and not an empty node.
    EXPECT_EQ(TokenizeTags(5, reinterpret_cast<const uint8*>("plain"), &error), nullptr);
}

TEST_F(TypedTags, ATagBecomesALinkAndIsWrittenBackTheSame) {
    // Spelled as the writer spells a tag, with a blank before each field after the key and empty
    // fields kept as blanks. Another spelling would convert as well, but would not come back
    // character for character.
    const std::string tag = "<!$K1; Price; ; ; : >9.99<!!>";
    MakeStory("ab" + tag + "cd");
    EXPECT_EQ(Parse(), 0);
    EXPECT_EQ(Text(), "ab9.99cd");
    int32 start = 0;
    int32 length = 0;
    dbLinkRec link;
    // Index 3 lies inside the converted text; the range reported is that of the whole link, 2 to
    // 5.
    ASSERT_TRUE(LinkAt(3, &start, &length, &link));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(PString(link.key), "K1");
    EXPECT_EQ(PString(link.extractionRecord), "Price");
    EXPECT_EQ(PString(link.ruleName), "");

    int32 opening = 0;
    int32 closing = 0;
    // The two lengths returned are those of the text added around the link: 21 for the opening tag
    // and 4 for "<!!>". With the 4 characters of "9.99" they make up the 29 of the typed tag.
    EXPECT_EQ(InsertLinkAsTextTag(fStory.get(), 2, 4, &link, &opening, &closing), 0);
    EXPECT_EQ(Text(), "ab" + tag + "cd");
    EXPECT_EQ(opening, 21);
    EXPECT_EQ(closing, 4);
}

// The first tag takes up 0 to 11 and a blank follows, so 13 is the "t" of "then". The length
// passed is reduced by the same 13, or the range would run past the end of the story.
TEST_F(TypedTags, AnInlineTagAndAScanFromAStart) {
    MakeStory("<!$A;E:skip> then [!$K2;ER;R:text]!");
    // The scan starts where it is told: the first tag lies before it and stays.
    EXPECT_EQ(ParseTaggedText(fStory.get(), 13, fStory->TotalLength() - 1 - 13), 0);
    EXPECT_EQ(Text(), "<!$A;E:skip> then text!");
    int32 start = 0;
    int32 length = 0;
    dbLinkRec link;
    ASSERT_TRUE(LinkAt(19, &start, &length, &link));
    // The inline tag opened at 18, and what remains of it, "text", begins in the same place, since
    // nothing before it was changed.
    EXPECT_EQ(start, 18);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(PString(link.ruleName), "R");
}

// Tags are worked through from the last to the first, which keeps the positions of those still to
// come valid while text is removed. So C is converted, the tag of kind 2 is passed without a
// question, and the missing key raises the question. The No ends the run before A is reached, and
// the result is still 0.
TEST_F(TypedTags, ANoStopsWithTheLaterTagsConverted) {
    MakeStory("<!$A;E:x> <!$;E:y> <!$B;E;;;;;;;;1;p;q;r:w> <!$C;E:z>");
    UIScript::ExpectAlert("has no key", "No");
    EXPECT_EQ(Parse(), 0);
    EXPECT_EQ(Text(), "<!$A;E:x> <!$;E:y> <!$B;E;;;;;;;;1;p;q;r:w> z") << "a kind-2 tag stays as typed";
    EXPECT_EQ(UIScript::PendingExpectations(), 0);
}

// The expected questions stand in reverse text order, because the run goes from the end to the
// start: bad hex, variant 1, variant 2, missing record. Yes means go on: the invalid tag stays as
// typed and the next one is tried, so A and C at the two ends are both converted.
TEST_F(TypedTags, InvalidTagsAreAskedAboutOneByOne) {
    MakeStory("<!$A;E:x> <!$K;:y> <!$K;E;;;;;;2:v> <!$K;E;;;;;;1:u> <!$K;E;;;;;;;0G:t> <!$C;E:z>");
    UIScript::ExpectAlert("(error 20)", "Yes");
    UIScript::ExpectAlert("has a link variant that needs data", "Yes");
    UIScript::ExpectAlert("has no data", "Yes");
    UIScript::ExpectAlert("names no variable link", "Yes");
    EXPECT_EQ(Parse(), 0);
    EXPECT_EQ(Text(), "x <!$K;:y> <!$K;E;;;;;;2:v> <!$K;E;;;;;;1:u> <!$K;E;;;;;;;0G:t> z");
    EXPECT_EQ(UIScript::PendingExpectations(), 0);
}

// The interceptor refuses the command that applies the link attribute. The tag characters must
// then be back in the story, with one alert shown and a result of 0.
TEST_F(TypedTags, ARefusedTaggingLeavesTheTextAsItWas) {
    const std::string text = "a <!$K;E: >x<!!> b";
    MakeStory(text);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    RefuseFirst refuse("Apply Attributes");
    processor->InstallInterceptor(&refuse);
    UIScript::ExpectAlert("could not be applied");
    EXPECT_EQ(Parse(), 0);
    // The processor was given the address of a local object, so it is taken out again before that
    // object goes out of scope.
    processor->RemoveInterceptor(&refuse);
    // Shows that the command was really sent and refused; without this, an unchanged text could
    // also mean that nothing was tried.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(Text(), text);
    int32 start = 0;
    int32 length = 0;
    dbLinkRec link;
    EXPECT_FALSE(LinkAt(12, &start, &length, &link));
}

// Characters that have a meaning in a tag are written as a percent sign and two hex digits: ";"
// becomes %3B and "%" itself %25. The leading blank needs %20 because the tokenizer skips blanks
// at the start of a field, and byte E9 needs %E9 because a raw one would be read as a space.
TEST_F(TypedTags, FieldsWithTagCharactersRoundTrip) {
    MakeStory("ab value cd");
    dbLinkRec link;
    // Fields left at zero are empty Pascal strings, which the writer puts out as blanks.
    std::memset(&link, 0, sizeof link);
    SetPString(link.key, "K;1:x");
    SetPString(link.extractionRecord, "<Price>[%]");
    SetPString(link.ruleName, " lead\xE9");
    // Null is accepted for both lengths when the caller has no use for them.
    EXPECT_EQ(InsertLinkAsTextTag(fStory.get(), 3, 5, &link, nullptr, nullptr), 0);
    EXPECT_EQ(Text(), "ab <!$K%3B1%3Ax; %3CPrice%3E%5B%25%5D; %20lead%E9; ; : >value<!!> cd");
    EXPECT_EQ(Parse(), 0);
    EXPECT_EQ(Text(), "ab value cd");
    int32 start = 0;
    int32 length = 0;
    dbLinkRec read;
    ASSERT_TRUE(LinkAt(4, &start, &length, &read));
    EXPECT_EQ(PString(read.key), "K;1:x");
    EXPECT_EQ(PString(read.extractionRecord), "<Price>[%]");
    EXPECT_EQ(PString(read.ruleName), " lead\xE9");
}

// Raw bytes outside the printable range turn into spaces. The tab inside the key stays as a space,
// "K X", while the two bytes before the R stand at the start of their field and are dropped with
// the other leading blanks.
TEST_F(TypedTags, NonPrintableCharactersInAFieldAreSpaces) {
    MakeStory("<!$K\tX;\xC3\xA9R:x>");
    EXPECT_EQ(Parse(), 0);
    int32 start = 0;
    int32 length = 0;
    dbLinkRec link;
    ASSERT_TRUE(LinkAt(0, &start, &length, &link));
    EXPECT_EQ(PString(link.key), "K X");
    EXPECT_EQ(PString(link.extractionRecord), "R") << "the leading space it became is skipped";
}
} // namespace

namespace {
// Here the caller passes just the page item, and the function finds the story and its range
// itself. The story holds one inline and one enclosing tag, and both are converted.
TEST_F(TypedTags, ATextFramesStoryIsParsedWhole) {
    const UID frame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 300, 300});
    fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
    ASSERT_EQ(Insert(fStory.get(), 0, "<!$K;E:x> and <!$L;E: >y<!!>"), kSuccess);
    InterfacePtr<IHierarchy> item(fDataBase, frame, UseDefaultIID());
    ParseTaggedTextInFrame(item.get());
    EXPECT_EQ(Text(), "x and y");

    // Any other page item is left alone.
    const UID other = host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss);
    // Neither of the two calls below has a result to compare; the test is that they return for an
    // item that holds no text and for null.
    InterfacePtr<IHierarchy> plain(fDataBase, other, UseDefaultIID());
    ParseTaggedTextInFrame(plain.get());
    ParseTaggedTextInFrame(nullptr);
}
} // namespace

namespace {
TEST_F(TypedTags, AnyBytesTokenize) {
    // Whole markers are mixed with single characters so that random texts often form tags. Some
    // pieces are halves: "%4" is a cut escape unless a hex digit happens to follow.
    const std::string pieces[] = {"<!$", "[!$", ";", ":", ">",  "]", "<!!>", "[!!]", "%",
                                  "%4",  "0",   "1", "2", "AB", " ", "\t",   "x",    "\xFF"};
    // The fixed seed gives the same 300 texts on each run, so a failure can be repeated. It is not
    // reset between rounds.
    uint32 seed = 7;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The high bits are used because the low bits of such a generator repeat after a short
            // period.
            text += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        int32 error = 0;
        TypedTagNode* first = TokenizeTags(static_cast<int32>(text.size()),
                                           reinterpret_cast<const uint8*>(text.data()), &error);
        for (const TypedTagNode* node = first; node; node = node->next) {
            // At least the 3 opening characters are consumed, which guarantees that the scan moves
            // forward. A tag may not reach past the end of the text, and where it has no error
            // neither may its link text.
            EXPECT_GE(node->consumed, 3);
            EXPECT_LE(node->tagPosition + node->consumed, static_cast<int32>(text.size()));
            if (node->error == 0) {
                EXPECT_LE(node->textPosition + node->textLength, static_cast<int32>(text.size()));
            }
        }
        DisposeTypedTags(first);
    }
}
} // namespace
