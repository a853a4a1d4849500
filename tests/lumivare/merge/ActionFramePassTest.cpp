// Action frames through the text pass of a merge of two one-page slots: the document's action frames
// are counted before the merge, their stories are merged in a first walk and their criteria tested on
// the merged text, so that only the page whose frame shows the wanted text is flagged.
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/DocumentPasses.h"

#include "ISpreadList.h"
#include "links/LVTRActionFrames.h"
#include "links/LVTRAttributeRecords.h"
#include "merge/pages/MergeTables.h"
#include "merge/pull/FramePullFixture.h"
#include "merge/pull/PullPasses.h"

#include <string>

namespace {
using namespace text_building;

class ActionFramePass : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        if (HasFatalFailure())
            return;
        gMergeState.definition = definition;
        gMergeState.dataSource = source;
        host::AddSpread(document, 1, kInvalidUID);
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        for (int32 slot = 0; slot < 2; ++slot) {
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
            ASSERT_EQ(AppendRecordPagePair(slot, 0, noErr), noErr);
        }
        gMergeState.stage = kMergeRunning;
        gMergeState.workingDocument = ::GetUIDRef(document);
        gMergePrefs.restartSectionAfterFlaggedPage = 0;
    }
    void TearDown() override {
        ClearActionFrameLists();
        FreeMergeTables(noErr);
        FramePullFixture::TearDown();
    }
    // An action frame on the page (from 0) whose story holds one link of the key: marks its page when
    // the merged text contains "Ann".
    InterfacePtr<ITextModel> ActionFrameOnPage(int32 page, const std::string& key) {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const UID frame = host::AddTextFrame(Ref(spreads->GetNthSpreadUID(page)), PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = FrameStory(frame);
        EXPECT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 0, 6, Link("Name", key)), kSuccess);
        ActionFrameAttrRec record;
        CritActionItem criterion;
        criterion.item = 2;
        criterion.arg = PMString("Ann", PMString::kNoTranslate);
        record.critList.push_back(criterion);
        CritActionItem action;
        action.item = 1;
        record.actionList.push_back(action);
        EXPECT_EQ(SetActionFrameAttrRec(Ref(frame), &record), 0);
        return story;
    }
};
} // namespace

TEST_F(ActionFramePass, OnlyThePageWhoseFrameShowsTheTextIsFlagged) {
    InterfacePtr<ITextModel> first = ActionFrameOnPage(0, "1");
    InterfacePtr<ITextModel> second = ActionFrameOnPage(1, "2");
    ASSERT_EQ(CollectDocumentParameters(::GetUIDRef(document)), 0);
    EXPECT_EQ(gMergeState.documentParameters.actionFrameCount, 2) << "each frame once";
    gMergeState.definition = definition;
    gMergeState.dataSource = source;
    int16 status = 0;
    RunTextPullPass(document, nullptr, nullptr, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StoryText(first.get()), "Anna");
    EXPECT_EQ(StoryText(second.get()), "Bruno");
    EXPECT_EQ(gMergeTables.pairTable[0].skipFlags, 1);
    EXPECT_EQ(gMergeTables.pairTable[1].skipFlags, 0);
    EXPECT_TRUE(MergeActionFrames().empty());
}
