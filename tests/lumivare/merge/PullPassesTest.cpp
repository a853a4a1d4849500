// The pull passes over the pass page range: text links and text frames' own links merged by the text
// pass, frames left to the frame pass, the two rounds for documents with action frames, and a pull
// that cannot be built stopping the merge through the caller's status.
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/DocumentPasses.h"

#include "ComposerPasses.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "ISpreadList.h"
#include "merge/pull/FakeRules.h"
#include "merge/pull/FramePullFixture.h"
#include "merge/pull/PullPasses.h"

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
    // A text frame on the page (1-based, one page per spread) whose story holds one link, with the
    // rule when one is named.
    InterfacePtr<ITextModel> LinkedStoryOnPage(int32 page, const std::string& key,
                                               const std::string& rule = std::string()) {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const UID frame =
            host::AddTextFrame(Ref(spreads->GetNthSpreadUID(page - 1)), PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = FrameStory(frame);
        EXPECT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 0, 6, rule.empty() ? Link("Name", key) : RuledLink("Name", key, rule)),
                  kSuccess);
        return story;
    }
    // What the text frame shows as laid out: the characters its columns hold, without the story's end.
    std::string ShownText(UID frame) {
        InterfacePtr<IGraphicFrameData> data(Ref(frame), UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> columns(Ref(data ? data->GetTextContentUID() : kInvalidUID),
                                                    UseDefaultIID());
        InterfacePtr<ITextModel> story(columns ? columns->QueryTextModel() : nullptr);
        if (!story)
            return "<no text>";
        WideString shown;
        story->CopyText(columns->TextStart(), columns->TextSpan(), &shown);
        std::string text = shown.GetUTF8String();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }
};

TEST_F(PullPasses, TheTextPassMergesThePassPageRangeInOneOrTwoRounds) {
    InterfacePtr<ITextModel> first = LinkedStoryOnPage(1, "1");
    InterfacePtr<ITextModel> second = LinkedStoryOnPage(2, "2");
    const UID ownLink = TextFrame("old");
    StoreFrameLink(ownLink, Link("Text", "1"));
    // A rule that reads the layout: its link shows what the text frame above shows once composed. It
    // lies in front of that frame, which the walk reaches after it, so it shows the frame's merged
    // value only when the frame merged in an earlier walk.
    InterfacePtr<ITextModel> reader = LinkedStoryOnPage(1, "1", "Shown");
    // Every walk hands each text frame to the frame rules, which note the round they are asked in and
    // how often the document was recomposed by then.
    std::vector<int32> rounds;
    std::vector<uint64> recomposedBefore;
    const uint64 recomposes = host::GetDocumentRecomposeCount();
    FakeRules rules([&](const UIDRef&, RuleActionList*) {
        if (rounds.empty() || rounds.back() != GetTextPassRound()) {
            rounds.push_back(GetTextPassRound());
            recomposedBefore.push_back(host::GetDocumentRecomposeCount() - recomposes);
        }
    });
    rules.valueRules["Shown"] = [&] { return ShownText(ownLink); };
    gMergePrefs.rulesEnabled = 1;

    gMergeState.passFirstPage = 2;
    gMergeState.passLastPage = 2;
    int16 status = 0;
    RunTextPullPass(document, nullptr, nullptr, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StoryText(first.get()), "<name>") << "outside the pass page range";
    EXPECT_EQ(StoryText(reader.get()), "<name>");
    EXPECT_EQ(StoryText(second.get()), "Bruno");
    EXPECT_EQ(FrameText(ownLink), "old");
    EXPECT_EQ(rounds, std::vector<int32>{0}) << "one walk";
    EXPECT_EQ(host::GetDocumentRecomposeCount() - recomposes, 1u) << "the merged story is laid out again";

    // With action frames the document is walked twice: the first walk merges the text frames' own
    // links (and the action frames' stories), the second the other stories, after the recompose that
    // the stories merged in a walk ask for.
    rounds.clear();
    recomposedBefore.clear();
    gMergeState.passFirstPage = 0;
    gMergeState.passLastPage = 0;
    gMergeState.documentParameters.actionFrameCount = 1;
    RunTextPullPass(document, nullptr, nullptr, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StoryText(first.get()), "Anna");
    EXPECT_EQ(FrameText(ownLink), "Anna") << "a text frame's own link goes with the text";
    EXPECT_EQ(StoryText(reader.get()), "Anna") << "the frame merged in the first walk";
    EXPECT_EQ(rounds, (std::vector<int32>{2, 1}));
    EXPECT_EQ(recomposedBefore, (std::vector<uint64>{1, 1})) << "no story merged in the first walk";
    EXPECT_EQ(host::GetDocumentRecomposeCount() - recomposes, 2u) << "after the second walk";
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
