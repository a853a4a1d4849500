// Composed text as the walkers read it: the bounds of a range (and of its composed part only when it is
// overset), the overset test, the frame of an index, wrapped paragraphs, and the default font.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IAttributeStrand.h"
#include "ICommandProcessor.h"
#include "IDocFontList.h"
#include "IFontFamily.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "ITextAttrFont.h"
#include "IWaxStrand.h"
#include "walkers/document/LVTRComposedText.h"

#include <string>

namespace {
using namespace text_building;

// An inside-out rectangle to start a union from: the first box joined to it replaces all four
// edges, as min(1000000, 0) is 0 and max(-1000000, 50) is 50. Finding it unchanged means that no
// glyph was in the range.
const PMRect kStartRect{1000000, 1000000, -1000000, -1000000};

const char kLong[] =
    "A paragraph long enough to run over more than one line of a frame two hundred points wide.";

// Fixture for the composed-text tests: a new document per test, with frames and stories added as
// needed. The expected indices and line counts rest on the frame sizes and the default text
// settings.
class ComposedText : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    // A story in a frame of 200 × `height` points holding `text`.
    InterfacePtr<ITextModel> FramedStory(const std::string& text, PMReal height = 200) {
        // Each call overwrites fFrame, so a test that needs an earlier frame must keep its UID.
        fFrame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, height});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, fFrame));
        if (!text.empty())
            Insert(story.get(), 0, text);
        return story;
    }

    // The composed line that holds `at`.
    static WaxLineInfo LineOf(ITextModel* story, TextIndex at) {
        // The composed lines hang on the story's frame list, so this works only for a story that a
        // frame shows.
        InterfacePtr<IFrameList> frames(story->QueryFrameList());
        InterfacePtr<IWaxStrand> wax(frames.get(), UseDefaultIID());
        WaxLineInfo info;
        EXPECT_TRUE(wax->GetLine(wax->FindLine(at), &info));
        return info;
    }

    // The UID of the text content inside a frame, which is not the frame's own.
    // FindFrameOfTextIndex answers with this one.
    UID ContentOf(UID frame) const {
        InterfacePtr<IGraphicFrameData> data(
            static_cast<IGraphicFrameData*>(fDataBase->Instantiate(frame, IID_IGRAPHICFRAMEDATA)));
        return data->GetTextContentUID();
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fFrame;
};

TEST_F(ComposedText, BoundsOfAComposedRangeAreTheUnionOfItsGlyphBoxes) {
    InterfacePtr<ITextModel> story = FramedStory(kLong);
    const WaxLineInfo first = LineOf(story.get(), 0);
    // The first line's start plus its span is the first index of the second line.
    const WaxLineInfo second = LineOf(story.get(), first.start + first.span);
    PMRect word;
    // The range is 2 up to but not including 11: "A" and a space take 0 and 1, and the word's nine
    // letters follow. A line's y lies between the top and bottom of its glyphs, as the checks
    // below show.
    EXPECT_EQ(GetTextRangeBounds(story.get(), 2, 11, &word), 0); // "paragraph"
    EXPECT_GT(word.left, 0);
    EXPECT_LT(word.right, first.width);
    EXPECT_LT(word.top, first.y);
    EXPECT_GT(word.bottom, first.y);
    PMRect across;
    // Three characters of the second line are enough to move the bottom edge down by one line,
    // while left, top and right still come from the first.
    EXPECT_EQ(GetTextRangeBounds(story.get(), 0, first.span + 3, &across), 0);
    EXPECT_EQ(across.left, 0);
    EXPECT_EQ(across.top, word.top);
    EXPECT_NEAR(across.bottom - word.bottom, second.y - first.y, 1e-9);
    EXPECT_GE(across.right, first.width);

    PMRect empty{1, 2, 3, 4};
    // An empty range is no error, but it does overwrite the rectangle; a null story answers 1 and
    // leaves it alone.
    EXPECT_EQ(GetTextRangeBounds(story.get(), 5, 5, &empty), 0);
    EXPECT_EQ(empty, kStartRect);
    PMRect untouched{1, 2, 3, 4};
    EXPECT_EQ(GetTextRangeBounds(nullptr, 0, 5, &untouched), 1);
    EXPECT_EQ(untouched, (PMRect{1, 2, 3, 4}));
}

TEST_F(ComposedText, AnOversetRangeAnswersOneWithTheBoundsOfItsComposedPart) {
    // Two lines fit 35 points; the third paragraph is overset.
    InterfacePtr<ITextModel> story = FramedStory("First line\rSecond line\rThird line", 35);
    PMRect composed;
    // Index 23 is where the third paragraph starts: ten letters and a return, then eleven and a
    // return. This range therefore ends with the last composed character and gives the bounds
    // expected of the longer, overset range.
    ASSERT_EQ(GetTextRangeBounds(story.get(), 6, 23, &composed), 0);
    PMRect overset;
    EXPECT_EQ(GetTextRangeBounds(story.get(), 6, story->TotalLength() - 1, &overset), 1);
    EXPECT_EQ(overset, composed);

    PMRect none{1, 2, 3, 4};
    // 24 to 28 lies wholly in the overset paragraph, so no box is joined and the start rectangle
    // remains.
    EXPECT_EQ(GetTextRangeBounds(story.get(), 24, 28, &none), 1);
    EXPECT_EQ(none, kStartRect);
}

TEST_F(ComposedText, OversetTestWithAndWithoutRecomposing) {
    InterfacePtr<ITextModel> story = FramedStory("First line\rSecond line\rThird line", 35);
    InterfacePtr<ICommandProcessor> processor(
        static_cast<ICommandProcessor*>(GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    const int32 steps = processor->CountUndoSteps(fDataBase);
    int16 overset = -1;
    EXPECT_EQ(IsStoryOverset(story.get(), 1, &overset), 0);
    EXPECT_EQ(overset, 1);
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps) << "recomposing is no undo step";
    // The text has 34 characters with the story's own last one. Deleting 22 from index 11 leaves
    // "First line", its return and that last character, which fit the frame.
    ASSERT_EQ(Delete(story.get(), 11, story->TotalLength() - 12), kSuccess);
    overset = -1;
    EXPECT_EQ(IsStoryOverset(story.get(), 0, &overset), 0);
    EXPECT_EQ(overset, 0);

    // A story no frame shows has no frame list: nothing to recompose, nothing to test.
    InterfacePtr<ITextModel> loose =
        Story(fDocument, host::NewStory(fDocument, WideString::FromUTF8("Loose")));
    // Reset to -1 to show that a failing call does not write the flag.
    overset = -1;
    EXPECT_EQ(IsStoryOverset(loose.get(), 1, &overset), 1);
    EXPECT_EQ(IsStoryOverset(loose.get(), 0, &overset), 1);
    EXPECT_EQ(overset, -1);
    EXPECT_EQ(IsStoryOverset(nullptr, 1, &overset), 1);
}

TEST_F(ComposedText, TheFrameOfAnIndexInTheSecondFrameAndOfAnOversetOne) {
    InterfacePtr<ITextModel> story = FramedStory("One\rTwo\rThree\rFour\rFive\rSix", 35);
    const UID first = fFrame;
    const UID second = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{300, 0, 500, 35});
    // Two lines fit each frame: indices 0 to 7 go into the first and 8 to 18 into the second.
    // Index 9 is in "Three"; index 20, in "Five", is overset and has no frame.
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, first), second), kSuccess);
    UIDRef found;
    FindFrameOfTextIndex(story.get(), 1, &found);
    EXPECT_EQ(found, UIDRef(fDataBase, ContentOf(first)));
    FindFrameOfTextIndex(story.get(), 9, &found);
    EXPECT_EQ(found, UIDRef(fDataBase, ContentOf(second)));
    // Filled with the frame's own UID, which differs from the content UIDs the function gives, so
    // any write would show.
    UIDRef untouched(fDataBase, first);
    FindFrameOfTextIndex(story.get(), 20, &untouched);
    EXPECT_EQ(untouched, UIDRef(fDataBase, first));
}

TEST_F(ComposedText, WrappedParagraphs) {
    const struct {
        const char* name;
        std::string text;
        int16 wrapped;
    } cases[] = {
        {"one character", "", 0},
        {"short paragraphs", "One\rTwo\rThree", 0},
        {"a paragraph over two lines", kLong, 1},
        {"a long paragraph after short ones", std::string("Short\r") + kLong, 1},
        {"line breaks are breaks", "One\nTwo\nThree", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds another frame with its own story, so earlier cases do not affect the
        // result.
        InterfacePtr<ITextModel> story = FramedStory(c.text);
        EXPECT_EQ(HasWrappedParagraph(story.get()), c.wrapped);
    }
    EXPECT_EQ(HasWrappedParagraph(nullptr), 0);
}

TEST_F(ComposedText, TheDefaultFontGoesOnTheRange) {
    InterfacePtr<ITextModel> story = FramedStory("Some words here");
    // Here the second number is a length: 5 and 5 cover "words", indices 5 to 9. The null story at
    // the end answers 1 as well, so the attributes read below, not the answer, show that the font
    // was applied.
    EXPECT_EQ(ApplyDefaultFontToRange(story.get(), 5, 5), 1);
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    // Family and style are two separate attributes, the family held as a UID and the style as a
    // name; index 6 lies inside the range.
    InterfacePtr<ITextAttrFontUID> family(static_cast<ITextAttrFontUID*>(
        runs->QueryOverride(6, kTextAttrFontUIDBoss, IID_ITEXTATTRFONTUID, nullptr)));
    InterfacePtr<ITextAttrFontStyle> style(static_cast<ITextAttrFontStyle*>(
        runs->QueryOverride(6, kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE, nullptr)));
    ASSERT_TRUE(family);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetStyleName(), PMString("Regular", PMString::kNoTranslate));
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    // The family's UID has a meaning only in this document's font list, which turns it into a
    // name.
    InterfacePtr<IDocFontList> fonts(
        static_cast<IDocFontList*>(fDataBase->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST)));
    InterfacePtr<IFontFamily> named(fonts->QueryFamily(family->GetFontUID()));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetFamilyName(), PMString("Liberation Serif", PMString::kNoTranslate));
    // Index 2 lies before the range, so it must have no font override.
    InterfacePtr<IPMUnknown> outside(
        runs->QueryOverride(2, kTextAttrFontUIDBoss, IID_ITEXTATTRFONTUID, nullptr));
    EXPECT_FALSE(outside);
    EXPECT_EQ(ApplyDefaultFontToRange(nullptr, 0, 1), 1);
}
} // namespace
