// Inserting text at a position that then moves past it, in UTF-16 units.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "ErrorUtils.h"
#include "foundation/text/LVTRTextInsertion.h"

namespace {
using namespace text_building;

// Checks that the insert functions advance the caller's position past the new text and leave it
// alone on failure, using a story rebuilt with "ab" for each test.
class TextInsertion : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fStory = Story(fDocument, host::NewStory(fDocument, WideString::FromUTF8("ab")));
    }
    void TearDown() override {
        // The story reference is released before the base class tears down what it belongs to.
        fStory = InterfacePtr<ITextModel>();
        InProgramLumivare::TearDown();
    }
    std::u16string Text() const {
        WideString text;
        // The copy includes the story's final return, hence the \r in the expected strings.
        fStory->CopyText(0, fStory->TotalLength(), &text);
        return text.GetUTF16();
    }

    IDocument* fDocument = nullptr;
    InterfacePtr<ITextModel> fStory;
};

TEST_F(TextInsertion, ThePositionMovesPastWhatWasInserted) {
    // From 1, "x" adds one unit and the pair two, giving 4; "y" gives 5, and an empty string adds
    // nothing.
    int32 position = 1;
    EXPECT_EQ(InsertTextAt(fStory.get(), &position,
                           PMString::FromUTF8("x\xF0\x9F\x98\x80", PMString::kNoTranslate)),
              0);
    EXPECT_EQ(position, 4) << "a surrogate pair is two units";
    EXPECT_EQ(InsertWideTextAt(fStory.get(), &position, WideString::FromUTF8("y")), 0);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(InsertTextAt(fStory.get(), &position, PMString("", PMString::kNoTranslate)), 0);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(Text(), u"ax\U0001F600yb\r");
}

TEST_F(TextInsertion, APositionOutsideTheStoryStays) {
    // The story holds three units with its return, so 4 lies past the end.
    for (int32 outside : {-1, 4, 100}) {
        SCOPED_TRACE(outside);
        int32 position = outside;
        EXPECT_EQ(InsertTextAt(fStory.get(), &position, PMString("x", PMString::kNoTranslate)),
                  kTextRangeOutsideStoryError);
        EXPECT_EQ(position, outside);
        // Clears the error so it cannot affect the next round.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(InsertTextAt(nullptr, nullptr, PMString("x", PMString::kNoTranslate)), 1);
    EXPECT_EQ(Text(), u"ab\r");
}
} // namespace
