// The evaluation of collected action frames on a merge of 4 one-page slots: the pages of frames whose
// criteria hit are flagged once, other actions and missing hits flag nothing, a frame without text is
// passed by, and a story's final character is no part of the text tested.
#include "merge/pages/ActionFrameMarks.h"

#include "HostDocumentFiles.h"
#include "ISpreadList.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/AttrRecordItems.h"
#include "links/LVTRActionFrames.h"
#include "merge/pages/MergeTables.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr int32 kPages = 4;

class ActionFrameMarks : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fSavedPrefs = gMergePrefs;
        host::NewDocumentSettings settings;
        settings.pages = kPages;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        for (int32 slot = 0; slot < kPages; ++slot) {
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
            ASSERT_EQ(AppendRecordPagePair(slot, 0, noErr), noErr);
        }
        gMergeState.stage = kMergeRunning;
        gMergeState.workingDocument = ::GetUIDRef(fDocument);
        gMergePrefs.restartSectionAfterFlaggedPage = 0;
        ClearActionFrameLists();
    }
    void TearDown() override {
        ClearActionFrameLists();
        FreeMergeTables(noErr);
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }
    // A text frame on the page (from 0) showing the text, evaluated with the criterion and the action.
    UIDRef AddActionFrame(int32 page, const std::string& text, CritActionItem criterion, int32 action) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, spreads->GetNthSpreadUID(page)), PMRect{10, 10, 200, 100});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        if (!text.empty()) {
            EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        }
        ActionFrameEntry entry;
        entry.frame = UIDRef(fDataBase, frame);
        entry.record.status = 0;
        entry.record.critList.push_back(criterion);
        entry.record.actionList.push_back(Item(action));
        MergeActionFrames().push_back(entry);
        return entry.frame;
    }
    static std::vector<int16> Flags() {
        std::vector<int16> flags;
        for (int32 n = 0; n < kPages; ++n)
            flags.push_back(gMergeTables.pairTable[n].skipFlags);
        return flags;
    }

    MergePrefsRecord fSavedPrefs{};
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};
} // namespace

TEST_F(ActionFrameMarks, PagesOfHittingFramesAreFlaggedOnce) {
    AddActionFrame(0, "   ", Item(1), 1);                   // blank: hits
    AddActionFrame(1, "abc", Item(2, "x"), 1);              // no hit
    AddActionFrame(1, "(no street)", Item(2, "street"), 1); // hits: page 1 once
    AddActionFrame(1, "", Item(3), 1);                      // hits too
    AddActionFrame(2, "", Item(1), 2);                      // another action: nothing
    AddActionFrame(3, "ab", Item(2, "b\r"), 1);             // the story's closing return is not tested
    EXPECT_EQ(ApplyActionFrames(fDocument), 0);
    EXPECT_EQ(Flags(), (std::vector<int16>{1, 1, 0, 0}));
    EXPECT_TRUE(MergeActionFrames().empty());
    EXPECT_EQ(ApplyActionFrames(fDocument), 0) << "an empty list";
}

TEST_F(ActionFrameMarks, AFrameWithoutTextIsPassedBy) {
    // An empty graphic frame on page 0 holds no text to reach.
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    ActionFrameEntry empty;
    empty.frame = UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                      kSplineItemBoss, PMRect{0, 0, 50, 50}));
    empty.record.status = 0;
    empty.record.critList.push_back(Item(1));
    empty.record.actionList.push_back(Item(1));
    MergeActionFrames().push_back(empty);
    AddActionFrame(2, " ", Item(1), 1);
    EXPECT_EQ(ApplyActionFrames(fDocument), 0);
    EXPECT_EQ(Flags(), (std::vector<int16>{0, 0, 1, 0}));
}

TEST_F(ActionFrameMarks, APageOutsideTheSlotsEndsTheMarking) {
    AddActionFrame(3, "", Item(1), 1);
    AddActionFrame(0, "", Item(1), 1);
    gMergeTables.pairCount = 2; // page 3 lies outside the pairs
    EXPECT_EQ(ApplyActionFrames(fDocument), 1);
    EXPECT_EQ(gMergeTables.pairTable[0].skipFlags, 0) << "the loop ended before page 0";
    EXPECT_TRUE(MergeActionFrames().empty());
}
