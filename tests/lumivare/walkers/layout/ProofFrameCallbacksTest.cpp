// The frame twins of the proof and the optimiser, and the group-picture removal: a text frame's text
// becomes the proof text with the box-tag text, a picture frame shows it as a picture and keeps its
// link; the optimiser keeps a text frame's first and last characters; group pictures go only where the
// module says a frame holds one and the link is neither locked nor keeps its frame without data, also
// when a processing module asks for it on its page range.
#include "foundation/LVTRGlobals.h"
#include "walkers/callbacks/LinkDocumentFixture.h"

#include "DialogActions.h"
#include "FakeModule.h"
#include "IHierarchy.h"
#include "IPlacedContent.h"
#include "ISpreadList.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/ProcessState.h"
#include "merge/module/ModuleCallAreas.h"
#include "merge/module/ModuleServer.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/layout/LVTRGroupPicture.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"

#include <algorithm>

namespace {
using namespace link_documents;

// The fake modules below are registered under this ID and tell the two calls apart by selector.
// The first asks about a frame, the second removes its group picture.
constexpr PMIID kGroupPictureIID{0x129A00};
constexpr int32 kGroupPictureGetInfo = 58;
constexpr int32 kGroupPictureRemove = 59;

// The slots are untyped, so each caller casts the pointer to what the call puts there: a UIDRef in
// slot 1, and for the get-info call a one-byte answer in each of slots 2 and 3.
void* Slot(ModuleCallBlock* block, int n) {
    return GetModuleSlot(static_cast<ModuleDataBlock*>(block->data)->slots, n);
}

// Tests build frames, give them links, run a callback over the document and then read back the
// frames' text and pictures, or the list of UIDs a fake module was asked to remove.
class ProofFrames : public LinkDocument {
protected:
    // showLinkKeys is a global, so a value left set would carry over into the next test of the
    // same process. It is cleared before the base fixture takes its own state down.
    void TearDown() override {
        showLinkKeys = 0;
        LinkDocument::TearDown();
    }
    // Each frame gets the same rectangle on the same spread, so tests must tell frames apart by
    // UIDRef and not by position.
    UIDRef TextFrame(const std::string& text) {
        const UIDRef frame(fDataBase, host::AddTextFrame(Spread(), PMRect{10, 300, 300, 400}));
        InterfacePtr<ITextModel> story = StoryOf(frame);
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    InterfacePtr<ITextModel> StoryOf(const UIDRef& frame) {
        return Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }
    std::string TextOf(const UIDRef& frame) { return StoryText(StoryOf(frame).get()); }
    // True only for a frame with exactly one child that answers IPlacedContent. The count is
    // checked first because an empty frame has no child 0 to ask for.
    static bool HoldsPicture(const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        if (!node || node->GetChildCount() != 1)
            return false;
        InterfacePtr<IPlacedContent> picture(UIDRef(frame.GetDataBase(), node->GetChildUID(0)),
                                             UseDefaultIID());
        return picture != nullptr;
    }
    // The frame kind goes to the callback's constructor, so the callback picks its frames while
    // the walk covers all pages. The constructor's status is checked before the walk; the value
    // returned is the walk's own status, which starts at 0.
    template <class Processor> int16 WalkFrames(int32 frameKind) {
        Processor frames(0, 0, PMString("Frames"), frameKind);
        EXPECT_EQ(frames.GetStatus(), 0);
        int16 status = 0;
        WalkDocumentPageItems(fDocument, &frames, nullptr, 0, 0, kWalkAllPages, 0, 0, nullptr, nullptr,
                              &status, 0);
        return status;
    }
};

// Key 1 shows as the bare field name, while key 2 is written behind it as "(2)". A frame without
// text still gets its proof text, so the replacement does not depend on there being characters to
// replace.
TEST_F(ProofFrames, ATextFrameShowsTheProofTextWithTheBoxTagText) {
    const std::string box = Translated("0x1B9B00kLVTRBoxTagProofStringKey");
    const UIDRef one = TextFrame("Anna Berg");
    SetFrameLink(one, {"1", "Name"});
    const UIDRef two = TextFrame("x");
    SetFrameLink(two, {"2", "Name"});
    const UIDRef empty = TextFrame("");
    SetFrameLink(empty, {"1", "Zip"});
    const UIDRef broken = TextFrame("kept");
    // The record is stored in the frame-link slot with a length of 3, so the frame does have a
    // record and the callback has to cope with failing to decode it.
    Ptr bad = TLWNewPtr(3);
    ASSERT_EQ(WriteSlugRecord(broken, kSlugOnPageItem, kSlugFrameLink, bad, 3, 0), 1);

    EXPECT_EQ(WalkFrames<LVTRProofFrameCallback>(kFrameKindTextFrames), 0);
    EXPECT_EQ(TextOf(one), "«Name»" + box);
    EXPECT_EQ(TextOf(two), "«Name(2)»" + box);
    EXPECT_EQ(TextOf(empty), "«Zip»" + box);
    EXPECT_EQ(TextOf(broken), "kept") << "a record that does not decode is no link";
    // The length is in characters, not UTF-8 bytes: "«Name»" is 6 characters but 8 bytes, since
    // each guillemet takes two. Hence the conversion through PMString before adding one for the
    // closing mark.
    EXPECT_EQ(StoryOf(one)->TotalLength(),
              static_cast<int32>(PMString::FromUTF8("«Name»" + box).CharCount()) + 1)
        << "the closing mark stays";
}

// Both kinds of frame are linked, so the text frame is left alone because of the frame kind passed
// to the walk and not for want of a link.
TEST_F(ProofFrames, APictureFrameShowsTheProofAsAPictureAndKeepsItsLink) {
    const UIDRef picture = PictureWithLink({"1", "Group"});
    const UIDRef text = TextFrame("Anna");
    SetFrameLink(text, {"1", "Name"});
    EXPECT_EQ(WalkFrames<LVTRProofFrameCallback>(kFrameKindOtherItems), 0);
    EXPECT_TRUE(HoldsPicture(picture));
    EXPECT_GT(LastGroupPicturePointSize(), 0);
    EXPECT_TRUE(HasFrameLink(picture));
    EXPECT_EQ(TextOf(text), "Anna") << "text frames are the other pass's";
}

// The names three and two count the closing mark. "ab" and the mark are three characters, so only
// "b" lies between first and last and goes; "a" and the mark leave nothing between them.
TEST_F(ProofFrames, TheOptimizerKeepsATextFramesFirstAndLastCharacters) {
    AddRecord("Fixed", 0)->locked = 1;
    const UIDRef three = TextFrame("ab");
    SetFrameLink(three, {"1", "Name"});
    const UIDRef two = TextFrame("a");
    SetFrameLink(two, {"1", "Name"});
    const UIDRef locked = TextFrame("abc");
    SetFrameLink(locked, {"1", "Fixed"});
    // No record of this name is added here. The frame keeps its text, and the check of LastStatus
    // below shows that passing over it is not an error.
    const UIDRef unknown = TextFrame("abc");
    SetFrameLink(unknown, {"1", "Missing"});
    EXPECT_EQ(WalkFrames<LVTROptimizeTextFrameCallback>(kFrameKindTextFrames), 0);
    EXPECT_EQ(TextOf(three), "a") << "\"ab\" and the closing mark: the first and the last stay";
    EXPECT_EQ(TextOf(two), "a");
    EXPECT_EQ(TextOf(locked), "abc");
    EXPECT_EQ(TextOf(unknown), "abc");
    EXPECT_EQ(LastStatus, 0);
}

TEST_F(ProofFrames, GroupPicturesGoWhereTheModuleSaysAndTheLinkLetsThem) {
    AddRecord("Fixed", 3)->locked = 1;
    AddRecord("Stays", 3)->nodata = 1;
    const UIDRef plain = PictureWithLink({"1", "Group"});
    const UIDRef locked = PictureWithLink({"1", "Fixed"});
    const UIDRef unknown = PictureWithLink({"1", "Missing"});
    std::vector<UID> removed;
    bool halfAnswer = false;
    // The lambda captures by reference, so changing halfAnswer or clearing removed between walks
    // takes effect without registering the fake again.
    ScopedFakeModule<0> groupPictures(kGroupPictureIID, [&](ModuleCallBlock* block) {
        block->status = 0;
        // Both selectors carry the frame in slot 1, so it can be read before the selector is
        // looked at.
        const UIDRef frame = *static_cast<UIDRef*>(Slot(block, 1));
        // A picture is removed only when both bytes come back as 1. With halfAnswer set, the
        // second is 0 and no remove call may follow.
        if (block->selector == kGroupPictureGetInfo) {
            *static_cast<uint8*>(Slot(block, 2)) = 1;
            *static_cast<uint8*>(Slot(block, 3)) = halfAnswer ? 0 : 1;
        } else if (block->selector == kGroupPictureRemove) {
            // The fake only notes the UID and leaves the frame as it was. That is why later walks
            // in this test meet the plain frame again and list it again.
            removed.push_back(frame.GetUID());
        }
    });
    EXPECT_EQ(WalkFrames<LVTRDeleteGroupPictureCallback>(kFrameKindOtherItems), 0);
    EXPECT_EQ(removed, std::vector<UID>{plain.GetUID()}) << "locked and unknown links keep theirs";
    ASSERT_NE(locked, unknown);

    // A link whose locked flag is its own keeps its picture too; a half answer removes nothing.
    removed.clear();
    const UIDRef lockedLink = PictureWithLink({"1", "Group"});
    // The link is put together by hand so that the lock sits in the link itself, not in the
    // extraction record as with "Fixed" above.
    dbLinkRec link{};
    CopyPStringToField(link.key, PStr("1"), sizeof link.key);
    CopyPStringToField(link.extractionRecord, PStr("Group"), sizeof link.extractionRecord);
    link.locked = 1;
    Ptr blob = nullptr;
    // This has to stop the test on failure, because the next line reads the size of the blob made
    // here.
    ASSERT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    ASSERT_EQ(WriteSlugRecord(lockedLink, kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob), 0), 1);
    // Two walks share the one check that follows. Had the half answer removed anything, the plain
    // frame would be listed twice: once from this walk and once from the full answer.
    halfAnswer = true;
    EXPECT_EQ(WalkFrames<LVTRDeleteGroupPictureCallback>(kFrameKindOtherItems), 0);
    halfAnswer = false;
    EXPECT_EQ(WalkFrames<LVTRDeleteGroupPictureCallback>(kFrameKindOtherItems), 0);
    EXPECT_EQ(removed, std::vector<UID>{plain.GetUID()});

    // A link that keeps its frame without data asks first (dialog 292); kept, the picture stays and the
    // walk ends there.
    removed.clear();
    PictureWithLink({"1", "Stays"});
    // Two frames carry the "Stays" record but a single dialog is expected. A walk that went on
    // after the first answer would ask again, or reach the picture on the far side and list two
    // removals.
    const UIDRef stays = PictureWithLink({"1", "Stays"});
    const UIDRef after = PictureWithLink({"1", "Group"});
    // The expectation must be in place before the walk, since the question is opened from inside
    // it. The pending count of 0 afterwards shows that it was really asked.
    host::UIScript::ExpectDialog(kLVTRPluginID, kGroupPictureQuestionDialog,
                                 {Act(host::DialogAction::kPress, WidgetID{0x1B9DF0})});
    // Only the lowest bit of the status is compared, so the test says nothing about the other
    // bits.
    EXPECT_EQ(WalkFrames<LVTRDeleteGroupPictureCallback>(kFrameKindOtherItems) & 1, 1);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    // The walk meets the items one side of the question or the other, whichever way it goes.
    ASSERT_EQ(removed.size(), 1u) << "the items past the question were not reached";
    // Going forward, the walk removes the plain frame's picture and ends at the first "Stays"
    // frame; going backward, it removes the last frame's and ends at the second.
    EXPECT_TRUE(removed[0] == plain.GetUID() || removed[0] == after.GetUID());
    EXPECT_NE(removed[0], stays.GetUID());
}

TEST_F(ProofFrames, AModuleRemovesTheGroupPicturesOfThePagesChosenForProcessing) {
    host::AddSpread(fDocument, 1, kInvalidUID);
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef first = PictureWithLink({"1", "Group"});
    const UIDRef second(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(1)),
                                                     kSplineItemBoss, {400, 10, 500, 100}));
    SetFrameLink(second, {"1", "Group"});
    std::vector<UID> removed;
    // This fake says yes for every frame, so the page range alone decides which pictures go.
    ScopedFakeModule<0> groupPictures(kGroupPictureIID, [&](ModuleCallBlock* block) {
        block->status = 0;
        if (block->selector == kGroupPictureGetInfo) {
            *static_cast<uint8*>(Slot(block, 2)) = 1;
            *static_cast<uint8*>(Slot(block, 3)) = 1;
        } else if (block->selector == kGroupPictureRemove) {
            removed.push_back(static_cast<UIDRef*>(Slot(block, 1))->GetUID());
        }
    });
    // Through the module server, as the processing module sends it, on its page range.
    const auto send = [&](UIDRef document) {
        // This 59 is addressed to the module server. The fake receives the same number under its
        // own ID, but only for frames the resulting walk reaches.
        Areas areas;
        // The text starts out non-empty so that a slot left untouched would be noticed.
        PString message("stale");
        areas.Slot(1, &document);
        areas.Slot(2, message.bytes);
        ModuleCallBlock block = MakeModuleCallBlock(-1, 59, areas.record.get(), areas.data.get());
        DispatchTessaroModuleCall(&block);
        EXPECT_EQ(block.status, 0);
        EXPECT_EQ(message.Text(), "") << "the message slot is emptied";
        // The block's status and the removal's result are separate. Without a document the call
        // still ends with status 0, and the failure appears only in this code.
        return ModuleResultCode(*areas.record);
    };
    // The merge's range is page 1 and the processing range page 2. As they differ, the removed
    // frame shows which range the walk used, and the checks after it show that the first was
    // restored.
    gMergeState.passFirstPage = 1;
    gMergeState.passLastPage = 1;
    gProcessState.firstPage = 2;
    gProcessState.lastPage = 2;
    EXPECT_EQ(send(::GetUIDRef(fDocument)), 0);
    EXPECT_EQ(removed, std::vector<UID>{second.GetUID()});
    EXPECT_EQ(gMergeState.passFirstPage, 1) << "the merge's own page range is given back";
    EXPECT_EQ(gMergeState.passLastPage, 1);

    removed.clear();
    gProcessState.firstPage = 0;
    gProcessState.lastPage = 0;
    EXPECT_EQ(send(::GetUIDRef(fDocument)), 0);
    EXPECT_EQ(removed.size(), 2u) << "0 and 0: every page";
    EXPECT_NE(std::find(removed.begin(), removed.end(), first.GetUID()), removed.end());

    removed.clear();
    EXPECT_EQ(send(UIDRef()), 1) << "no document: the walk's failure";
    EXPECT_TRUE(removed.empty());
}

TEST_F(ProofFrames, TheGroupPictureRemovalNeedsTheDefinitionInEffect) {
    // A 0 in the first element empties the name. The constructor already reports this through its
    // status, so no walk is needed.
    GetCurrentDefinitionName()[0] = 0;
    LVTRDeleteGroupPictureCallback frames(0, 0, PMString(), kFrameKindOtherItems);
    EXPECT_EQ(frames.GetStatus(), 1);
    // LastStatus is shared state, so it is reset to keep this intended failure from outliving the
    // test.
    LastStatus = 0;
}

} // namespace
