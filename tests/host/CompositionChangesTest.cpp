// What the document's composition lays out again after a change: a change of layout (a frame's insets)
// or of styles reaches every story when it is next asked for, however many other stories were laid out
// in between; an edit of one story's text leaves the others as they were.
#include "HostFixture.h"

#include "HostDocumentFiles.h"
#include "HostStyles.h"
#include "HostText.h"
#include "IRecomposeDocument.h"
#include "IWaxStrand.h"
#include "TextBuilding.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

const char kProse[] =
    "The quick brown fox jumps over the lazy dog while a gentle breeze moves through the tall grass, "
    "and the morning light falls on the quiet village where nobody hurries and every door stays open.";

// A line as the wax strand gives it: start, span, left edge and baseline.
using Line = std::tuple<TextIndex, int32, PMReal, PMReal>;

class CompositionChanges : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        for (int32 i = 0; i < kStories; ++i) {
            const PMReal left = 20 + 190 * i;
            fFrames.push_back(host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)),
                                                 PMRect{left, 36, left + 180, 636}));
            fStories.push_back(Story(fDocument, host::GetTextFrameStory(fDataBase, fFrames.back())));
            ASSERT_EQ(Insert(fStories.back().get(), 0, kProse), kSuccess);
        }
    }

    void TearDown() override {
        fStories.clear();
        HostFixture::TearDown();
    }

    std::vector<Line> Lines(int32 story) {
        InterfacePtr<IWaxStrand> wax(fStories[static_cast<size_t>(story)].get(), UseDefaultIID());
        std::vector<Line> lines;
        for (int32 i = 0; wax && i < wax->GetLineCount(); ++i) {
            WaxLineInfo info;
            EXPECT_TRUE(wax->GetLine(i, &info));
            lines.emplace_back(info.start, info.span, info.x, info.y);
        }
        return lines;
    }
    // Every story's lines, laid out in the order given.
    std::vector<std::vector<Line>> LinesInOrder(const std::vector<int32>& order) {
        std::vector<std::vector<Line>> lines(static_cast<size_t>(kStories));
        for (const int32 story : order)
            lines[static_cast<size_t>(story)] = Lines(story);
        return lines;
    }
    // Every story's lines from a composition made from nothing.
    std::vector<std::vector<Line>> FreshLines() {
        InterfacePtr<IRecomposeDocument> recompose(fDocument, UseDefaultIID());
        recompose->ResetComposition(0);
        return LinesInOrder({0, 1, 2});
    }
    // Sets the right inset of the story's frame: a change of layout alone, the story's text and frame
    // list as they were.
    ErrorCode SetRightInset(int32 story, PMReal inset) {
        return host::SetTextFrameOptions(UIDRef(fDataBase, fFrames[static_cast<size_t>(story)]), 1, 10,
                                         TextInsets{0, 0, 0, inset});
    }

    static constexpr int32 kStories = 3;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    std::vector<UID> fFrames;
    std::vector<InterfacePtr<ITextModel>> fStories;
};

TEST_F(CompositionChanges, AChangeOfLayoutOrStylesReachesEachStoryWhenItIsNextAsked) {
    const std::vector<std::vector<Line>> before = LinesInOrder({0, 1, 2});
    ASSERT_FALSE(before[1].empty());

    // Story 1's frame gets narrower; the others are laid out before it is asked for.
    ASSERT_EQ(SetRightInset(1, 90), kSuccess);
    std::vector<std::vector<Line>> after = LinesInOrder({0, 2, 1});
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], before[1]) << "a narrower frame breaks the lines elsewhere";
    EXPECT_EQ(after, FreshLines());

    // Two changes of layout with only some stories asked for between them.
    const std::vector<std::vector<Line>> narrow = LinesInOrder({0, 1, 2});
    ASSERT_EQ(SetRightInset(2, 90), kSuccess);
    Lines(0);
    ASSERT_EQ(SetRightInset(1, 0), kSuccess);
    Lines(0);
    after = LinesInOrder({2, 1, 0});
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], narrow[1]) << "the same frame and inset as story 1 had";
    EXPECT_EQ(after, FreshLines());

    // A new style composes everything anew, and nothing shows differently for it.
    LinesInOrder({0, 1, 2});
    ASSERT_NE(
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Body", PMString::kNoTranslate)),
        kInvalidUID);
    EXPECT_EQ(LinesInOrder({1, 0, 2}), FreshLines());
}

TEST_F(CompositionChanges, AnEditOfOneStoryLaysOutThatStoryAlone) {
    const std::vector<std::vector<Line>> before = LinesInOrder({0, 1, 2});
    ASSERT_EQ(Insert(fStories[1].get(), 0, "Suddenly, "), kSuccess);
    const std::vector<std::vector<Line>> after = LinesInOrder({0, 2, 1});
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after, FreshLines());
}
} // namespace
