// Reading the text of frames and stories: the range a caller asks for held to the story, its final
// paragraph break never returned, and nothing for page items that show no text.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IHierarchy.h"
#include "foundation/text/LVTRTextQueries.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRStoryText.h"

#include <climits>
#include <string>

namespace {
using namespace text_building;

// Each test builds its own frames in a new document. The tests compare reading through a frame
// with reading through its story, which must agree.
class TextQueries : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    // A text frame showing `text` (and the story's closing return).
    UID TextFrame(const std::string& text) {
        const UID frame = host::AddTextFrame(Spread(), PMRect{0, 0, 200, 200});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        // Inserting at 0 puts the text ahead of the closing return the story already has. An empty
        // string must succeed too, because a test builds an empty frame this way.
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    UIDRef Spread() const { return UIDRef(fDataBase, FirstSpread(fDocument)); }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(TextQueries, ARangeIsHeldToTheStoryWithoutItsFinalBreak) {
    // "Hello world" and the closing return: the last index is 11.
    const UIDRef frame = Ref(TextFrame("Hello world"));
    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    ASSERT_NE(story, nullptr);
    // A count of 0 or less reads to the end: {3, -4} gives "lo world". A start at or past 11 reads
    // the whole story and ignores the count. A negative start still sets the end: {-2, 5} ends at
    // 3 and gives "Hel", while {-5, 3} ends at -2 and gives nothing. In {5, INT_MAX} the sum does
    // not fit in an int32, yet the end must be held to 11.
    const struct {
        int32 start, count;
        const char* text;
    } cases[] = {
        {0, 0, "Hello world"},
        {11, 0, "Hello world"}, // a start at the last index falls back to 0
        {11, 3, "Hello world"},
        {40, 2, "Hello world"},
        {6, 5, "world"},
        {6, 6, "world"}, // up to the final break, not over it
        {6, 0, "world"},
        {3, -4, "lo world"},
        {1, 3, "ell"},
        {-2, 5, "Hel"}, // from 0 up to start + count
        {-5, 3, ""},
        {INT_MIN, INT_MAX, ""},
        {INT_MAX, INT_MAX, "Hello world"},
        {5, INT_MAX, " world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.count));
        // The old content has to be replaced, not appended to, and cleared when the range is
        // empty.
        PMString text("stale");
        GetTextFrameText(frame, &text, c.start, c.count);
        EXPECT_EQ(text.GetUTF8String(), c.text);
        PMString direct("stale");
        GetStoryText(story.get(), &direct, c.start, c.count);
        EXPECT_EQ(direct, text);
    }
}

TEST_F(TextQueries, BoundsAreThoseOfTheRangeRead) {
    InterfacePtr<ITextModel> story = QueryTextFrameStory(Ref(TextFrame("Hello world")));
    ASSERT_NE(story, nullptr);
    // The last two numbers are the range really read, with the end excluded: {-2, 5} becomes 0 to
    // 3, and {11, 0} falls back to 0 to 11.
    const struct {
        int32 start, count, first, end;
    } cases[] = {{6, 5, 6, 11}, {0, 0, 0, 11}, {-2, 5, 0, 3}, {11, 0, 0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.count));
        PMString text;
        PMRect bounds{1, 2, 3, 4};
        GetStoryText(story.get(), &text, c.start, c.count, &bounds);
        PMRect expected{1, 2, 3, 4};
        GetTextRangeBounds(story.get(), c.first, c.end, &expected);
        EXPECT_EQ(bounds, expected);
        // Two empty rectangles would also be equal, so the width is checked separately.
        EXPECT_LT(bounds.left, bounds.right) << "the range is composed";
    }
    PMString text;
    PMRect bounds{1, 2, 3, 4};
    // Without a story the caller's rectangle must be left untouched.
    GetStoryText(nullptr, &text, 0, 0, &bounds);
    EXPECT_EQ(bounds, (PMRect{1, 2, 3, 4}));
}

TEST_F(TextQueries, AnEmptyStoryAndASurrogatePairReadWhole) {
    PMString text("stale");
    // The story holds only its closing return, which is never handed back, so the text is empty.
    GetTextFrameText(Ref(TextFrame("")), &text, 0, 0);
    EXPECT_TRUE(text.empty());

    // The four escaped bytes are one character in UTF-8 but two units in the story, so cutting by
    // units must not split it.
    GetTextFrameText(Ref(TextFrame("a\xF0\x9F\x98\x80z")), &text, 0, 0);
    EXPECT_EQ(text.GetUTF8String(), "a\xF0\x9F\x98\x80z");
}

// The text of a range of a story: clipped to the story, and a range that cuts a surrogate pair reads the
// whole character.
TEST_F(TextQueries, ARangeStringIsClippedAndKeepsPairsWhole) {
    InterfacePtr<ITextModel> story =
        Story(fDocument, host::GetTextFrameStory(fDataBase, TextFrame("a\xF0\x9F\x98\x80z")));
    // Indices count UTF-16 units: "a" is 0, the pair is 1 and 2, "z" is 3 and the return is 4. A
    // range of 1 to 2 grows forward to 3, and 2 to 3 grows back to 1. Unlike GetStoryText, this
    // read keeps the final return, so 3 to 100 gives "z\r". A reversed range is empty.
    struct Case {
        int32 from;
        int32 to;
        const char* expected;
    } const cases[] = {
        {0, 1, "a"},     {-5, 1, "a"}, {1, 2, "\xF0\x9F\x98\x80"}, {2, 3, "\xF0\x9F\x98\x80"},
        {3, 100, "z\r"}, {3, 2, ""},
    };
    for (const Case& c : cases) {
        WideString text(std::u16string(u"stale"));
        GetTextRangeString(story.get(), c.from, c.to, &text);
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.from << ".." << c.to;
    }
}

TEST_F(TextQueries, ItemsThatShowNoTextGiveNothing) {
    const UID textFrame = TextFrame("Hello");
    // The hierarchy supplies the frame's child, which holds the text content. Only the frame
    // itself is accepted, so this child must give nothing.
    InterfacePtr<IHierarchy> hierarchy(
        static_cast<IHierarchy*>(fDataBase->Instantiate(textFrame, IID_IHIERARCHY)));
    const UID group = host::AddPageItem(Spread(), kGroupItemBoss);
    // The last two differ: one reference has no database at all, the other has a real database but
    // names no object in it.
    const struct {
        const char* item;
        UIDRef ref;
    } items[] = {
        {"empty frame", Ref(host::AddPageItem(Spread(), kSplineItemBoss, PMRect{0, 0, 50, 50}))},
        {"group", Ref(group)},
        {"spread", Spread()},
        {"text content of a frame", Ref(hierarchy->GetChildUID(0))},
        {"invalid reference", UIDRef()},
        {"no such object", Ref(UID(99999))},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        PMString text("stale");
        GetTextFrameText(item.ref, &text, 0, 0);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(QueryTextFrameStory(item.ref), nullptr);
    }
    // A null story must still clear the output.
    PMString text("stale");
    GetStoryText(nullptr, &text, 0, 0);
    EXPECT_TRUE(text.empty());
    // This frame does show text, so the null output is the only thing left for the call to cope
    // with.
    GetTextFrameText(Ref(textFrame), nullptr, 0, 0);
}
} // namespace
