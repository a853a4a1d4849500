// The pull passes over the pass page range: text links and text frames' own links merged by the text
// pass, frames left to the frame pass, the two rounds for documents with action frames, and a pull
// that cannot be built stopping the merge through the caller's status.
#include "foundation/LVTRCurrentDefinition.h"
#include "merge/DocumentPasses.h"

#include "ISpreadList.h"
#include "merge/pull/FakeRules.h"
#include "merge/pull/FramePullFixture.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

class PullPasses : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        if (HasFatalFailure())
            return;
        gMergeState.definition = definition;
        gMergeState.dataSource = source;
        host::AddSpread(document, 1, kInvalidUID);
    }
    // A text frame on the page (1-based, one page per spread) whose story holds one link.
    InterfacePtr<ITextModel> LinkedStoryOnPage(int32 page, const std::string& key) {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const UID frame =
            host::AddTextFrame(Ref(spreads->GetNthSpreadUID(page - 1)), PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = FrameStory(frame);
        EXPECT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 0, 6, Link("Name", key)), kSuccess);
        return story;
    }
};

TEST_F(PullPasses, TheTextPassMergesThePassPageRangeInOneOrTwoRounds) {
    InterfacePtr<ITextModel> first = LinkedStoryOnPage(1, "1");
    InterfacePtr<ITextModel> second = LinkedStoryOnPage(2, "2");
    const UID ownLink = TextFrame("old");
    StoreFrameLink(ownLink, Link("Text", "1"));
    // Every walk hands each text frame to the frame rules, which note the round they are asked in.
    std::vector<int32> rounds;
    const FakeRules rules([&rounds](const UIDRef&, RuleActionList*) {
        if (rounds.empty() || rounds.back() != GetTextPassRound())
            rounds.push_back(GetTextPassRound());
    });
    gMergePrefs.rulesEnabled = 1;

    gMergeState.passFirstPage = 2;
    gMergeState.passLastPage = 2;
    int16 status = 0;
    RunTextPullPass(document, nullptr, nullptr, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StoryText(first.get()), "<name>") << "outside the pass page range";
    EXPECT_EQ(StoryText(second.get()), "Bruno");
    EXPECT_EQ(FrameText(ownLink), "old");
    EXPECT_EQ(rounds, std::vector<int32>{0}) << "one walk";

    // With action frames the document is walked twice; the stories without them merge in round 1.
    rounds.clear();
    gMergeState.passFirstPage = 0;
    gMergeState.passLastPage = 0;
    gMergeState.documentParameters.actionFrameCount = 1;
    RunTextPullPass(document, nullptr, nullptr, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StoryText(first.get()), "Anna");
    EXPECT_EQ(FrameText(ownLink), "Anna") << "a text frame's own link goes with the text";
    EXPECT_EQ(rounds, (std::vector<int32>{2, 1}));
    EXPECT_EQ(gMergeState.textPassRound, 0);
    EXPECT_EQ(gMergeState.recomposeWanted, 0);
}

TEST_F(PullPasses, TheFramePassLeavesTextFramesAlone) {
    const UID ownLink = TextFrame("old");
    StoreFrameLink(ownLink, Link("Text", "1"));
    int16 status = 0;
    int16 state = 9;
    Str255 key = {3, 'x', 'y', 'z'};
    RunFramePullPass(document, &state, key, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FrameText(ownLink), "old");
    EXPECT_EQ(state, 0) << "the state the pull fetched at construction";
    EXPECT_EQ(key[0], 0);
}

TEST_F(PullPasses, APullThatCannotBeBuiltSetsTheCallersStatus) {
    InterfacePtr<ITextModel> story = LinkedStoryOnPage(1, "1");
    gMergeState.definition = nullptr;
    gMergeState.dataSource = nullptr;
    GetCurrentDefinitionName()[0] = 0;
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text" : "frames");
        int16 status = 0;
        if (text)
            RunTextPullPass(document, nullptr, nullptr, 1, &status);
        else
            RunFramePullPass(document, nullptr, nullptr, 1, &status);
        EXPECT_EQ(status, 1);
    }
    EXPECT_EQ(StoryText(story.get()), "<name>");
    int16 earlier = 7;
    RunTextPullPass(document, nullptr, nullptr, 1, &earlier);
    EXPECT_EQ(earlier, 1) << "the pass reports its own failure";
}

} // namespace
