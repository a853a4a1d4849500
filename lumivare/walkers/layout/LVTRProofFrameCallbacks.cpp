/*
 * Callbacks for linked frames that write proof text into them, cut their stories down or take
 * their group pictures out. AcceptFrame filters by frame kind, IsLinkData decodes the link, and
 * ProcessLink works from that link and the current frame. The optimiser and the picture removal
 * also look up the link's extraction record, whose nodata setting steers them. ProcessLink answers
 * 0 on each path, so errors show in LastStatus and not in its result.
 */
#include "walkers/layout/LVTRProofFrameCallbacks.h"

#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextQueries.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRFrameLinkUse.h"
#include "walkers/layout/LVTRGroupPicture.h"

namespace {

constexpr char kBoxTagProofKey[] = "0x1B9B00kLVTRBoxTagProofStringKey";

bool IsTextFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextFrame(item);
}

// Deletes all of a text frame's story but its first and final characters. 0, or the deletion's result.
int32 CutFrameStoryToFirstCharacter(ITextModel* story) {
    // A story of 10 characters loses the 8 from index 1 on, which leaves indexes 0 and 9. With 2
    // or fewer there is nothing between the two ends.
    const int32 length = story->TotalLength();
    if (length <= 2)
        return 0;
    int32 start = 1;
    return DeleteTextRange(story, &start, length - 2);
}

// Asks the group-picture question; true when the user wants the picture removed. Without the dialog
// the picture stays: nothing is taken from a frame the user was not asked about.
bool AskRemoveGroupPicture(int16* removeAll) {
    int16 answer = kRemoveGroupPicture;
    GroupPictureQuestionFields = {&answer, removeAll};
    if (!RunDialogById(kGroupPictureQuestionDialog, kLVTRModalDialogKind, 0, -1, -1, 0))
        answer = 0;
    // The fields hold a pointer to the local answer, which must not outlive this call.
    GroupPictureQuestionFields = {};
    return answer == kRemoveGroupPicture;
}

} // namespace

LVTRProofFrameCallback::LVTRProofFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                               const PMString& titleKey, int32 kind)
    : frameKind(kind) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRProofFrameCallback::AcceptFrame(UIDRef* item, int16*) {
    return item ? AcceptFrameKind(*item, frameKind) : 0;
}

int16 LVTRProofFrameCallback::IsLinkData(Ptr data) {
    return IsDecodedLinkData(data, &link);
}

int32 LVTRProofFrameCallback::ProcessLink() {
    if (LastStatus != 0)
        return 0;
    PMString text = MakeProofText(link);
    if (!IsTextFrameItem(frame)) {
        RenderGroupPicture(frame, text, 1, 0, 1);
        return 0;
    }
    // The key must be translated before it is appended, or the key itself would show. Picture
    // proofs have returned above, so only barcodes and text stories get this addition.
    PMString box(kBoxTagProofKey);
    box.Translate();
    text.Append(box);
    uint8 extra = 0;
    if (Is2DBarcodeFrame(frame, 0, &extra) != 0) {
        ClearStoryLinkAttributes(frame);
        TwoDBarcodeRenderText(frame, text);
        return 0;
    }
    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    if (!story)
        return 0;
    // In a longer story the cut leaves one character before the final one, and the replacement
    // below puts the proof text in its place.
    CutFrameStoryToFirstCharacter(story.get());
    int32 start = 0;
    ReplaceTextRange(story.get(), &start, 1, text, 0, valueFlag);
    return 0;
}

LVTROptimizeTextFrameCallback::LVTROptimizeTextFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                             const PMString& titleKey, int32 kind)
    : LVTRProofFrameCallback(0, 0, PMString(), kind) {
    // The base class has run this once with zeros and an empty title; this call brings the
    // caller's values and the extra argument that the proof does not pass.
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTROptimizeTextFrameCallback::IsLinkData(Ptr data) {
    // Cleared for each link, so that a record found for an earlier link is not taken for this
    // one's.
    extractionRecord = nullptr;
    return IsDecodedLinkData(data, &link);
}

ExtractionRecord* LVTROptimizeTextFrameCallback::FindLinkRecord() {
    extractionRecord = nullptr;
    // The lookup's result becomes the new status, and a record counts only when that status is 0.
    LastStatus = FindExtractionRecordByName(definition, link.extractionRecord, &extractionRecord, LastStatus);
    return LastStatus == 0 ? extractionRecord : nullptr;
}

int32 LVTROptimizeTextFrameCallback::ProcessLink() {
    const ExtractionRecord* record = FindLinkRecord();
    if (!record || IsClaimedBarcodeFrame(frame))
        return 0;
    if (!IsFrameUsableForLink(frame, record, 1) || LastStatus != 0)
        return 0;
    int32 result = 0;
    // Text is cut only when the link's content is not to be kept and nodata is not 1; other frames
    // stay as they are.
    if (!IsLinkContentKept(link, *record) && record->nodata != 1 && IsTextFrameItem(frame)) {
        InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
        if (story)
            result = CutFrameStoryToFirstCharacter(story.get());
    }
    LastStatus = static_cast<int16>(result);
    return 0;
}

LVTRDeleteGroupPictureCallback::LVTRDeleteGroupPictureCallback(int16 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey, int32 kind)
    : LVTROptimizeTextFrameCallback(showProgressFlag, progressTotal, titleKey, kind) {}

int32 LVTRDeleteGroupPictureCallback::ProcessLink() {
    const ExtractionRecord* record = FindLinkRecord();
    if (!record || IsTextFrameItem(frame))
        return 0;
    if (LastStatus != 0 || IsLinkContentKept(link, *record))
        return 0;
    // Only a clear answer of the module counts: both bytes set on success.
    uint8 holds = 0;
    uint8 replaceable = 0;
    if (GroupPictureGetInfo(frame, &holds, &replaceable) != 0 || !holds || !replaceable)
        return 0;
    // The tests run from left to right, so the question comes up only for nodata 1 and while
    // removeAll is 0. Once removeAll is set, later frames lose their pictures without a question.
    const bool remove = record->nodata != 1 || removeAll || AskRemoveGroupPicture(&removeAll);
    if (remove)
        GroupPictureRemove(frame);
    else if (cancelFlag)
        *cancelFlag |= 1;
    return 0;
}
