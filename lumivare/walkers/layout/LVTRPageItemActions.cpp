/*
 * Applies actions to page items at two scales: the whole front document, or one item with what
 * lies below it. The two whole-document actions share one template, which counts the work, then
 * runs a frame callback and after it a story callback inside a single command sequence. The
 * single-item walks build their own pair of callbacks and hand both to RunPageItemTree, while the
 * two mark switches share a routine that changes a slug record and an adornment together.
 * Whole-document actions return nothing and report some failures by message key; the item walks
 * return a status, 0 for success.
 */
#include "walkers/layout/LVTRPageItemActions.h"

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/conversion/LVTRChangeKeysCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/callbacks/reports/LVTRReportCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>

namespace {

constexpr const char* kFramesTitleKey = "0x1B9B00kLVTRProcessingDocumentFramesMessageStringKey";

// Answers 0 as well when the host's type utilities cannot be had, so such an item is passed over.
int16 IsTextFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextFrame(item) ? 1 : 0;
}

// Stands in for "no frame at all", which a null test cannot express because null lets every frame
// through.
int16 TakesNoFrame(const UIDRef&) {
    return 0;
}

// Which spline items of a change of keys take the new key; null for every one.
PageItemFrameTest FramesOfType(int16 type) {
    switch (type) {
    case kChangeKeysAllFrames:
    case kChangeKeysAllFramesToo:
        return nullptr;
    case kChangeKeysTextFrames:
        return IsTextFrameItem;
    case kChangeKeysGraphicFrames:
        return IsGraphicFrame;
    // An unknown type must not fall back to null: type 9, for example, gets the test that refuses
    // every frame, and TypeProcessesText gives 0 for it too.
    default:
        return TakesNoFrame;
    }
}

// Types 1, 2 and 4 give 1; type 3, graphic frames, and any unknown value give 0.
int16 TypeProcessesText(int16 type) {
    return type == kChangeKeysAllFrames || type == kChangeKeysTextFrames || type == kChangeKeysAllFramesToo;
}

// The counting walk of a whole-document action: all spreads and masters.
int32 CountDocumentItems(IDocument* document, int32* count) {
    // With no callbacks passed, the walk only fills in the count. It takes the same page scope as
    // WalkDocumentFrames, so the total fits the walk it is used for.
    return WalkDocumentPageItems(document, nullptr, nullptr, 0, 0, kWalkAllPages, 0, 0, count, nullptr,
                                 nullptr, 1);
}

int32 WalkDocumentFrames(IDocument* document, IFrameCallback* frames) {
    // This count is dropped on return; the processor was already given its total when it was
    // built.
    int32 count = 0;
    int16 cancel = 0;
    return WalkDocumentPageItems(document, frames, nullptr, 0, 0, kWalkAllPages, 0, 0, &count, nullptr,
                                 &cancel, 1);
}

void RemovePageRuleTags(IDocument* document) {
    InterfacePtr<IPageList> pages(::GetDataBase(document), ::GetDataBase(document)->GetRootUID(),
                                  UseDefaultIID());
    if (!pages)
        return;
    // Page indexes start at 0, so a document of three pages is handled as 0, 1 and 2.
    for (int32 i = 0; i < pages->GetPageCount(); ++i)
        RulesRemovePageRuleTag(document, i);
}

// The steps the two whole-document actions share: one named sequence, the frames, then the stories.
template <class FrameProcessor, class StoryProcessor>
void RunDocumentAction(const char* failureKey, const char* sequenceKey, const char* textTitleKey,
                       bool removeRuleTags) {
    IDocument* document = GetFrontDocument();
    if (!document)
        return;
    ICommandSequence* sequence = BeginNamedCommandSequence(sequenceKey);
    // Without a sequence nothing in the document is changed, since the steps could not be undone
    // as one.
    if (!sequence) {
        ShowErrorByKey(failureKey);
        return;
    }
    int32 itemCount = 0;
    // From here on failures are handled by nesting, not by returning, so that the sequence begun
    // above is ended on every path.
    if (CountDocumentItems(document, &itemCount) == 0) {
        FrameProcessor frames(1, itemCount, PMString(kFramesTitleKey));
        if (frames.GetStatus() == 0)
            WalkDocumentFrames(document, &frames);
        int32 characters = 0;
        // Characters are counted after the frame walk, so the total is that of the text as the
        // frame processor left it.
        if (CountDocumentCharacters(&characters) == 0) {
            StoryProcessor stories(1, characters, PMString(textTitleKey));
            if (stories.GetStatus() != 0) {
                ShowErrorByKey(failureKey);
            } else {
                WalkDocumentStories(document, &stories);
                // Reached only once the story processor could be made and its walk has run; an
                // earlier failure leaves the page rule tags in place.
                if (removeRuleTags)
                    RemovePageRuleTags(document);
            }
        }
    }
    CmdUtils::EndCommandSequence(sequence);
}

// Switches one mark: the record and its adornment, in one step named after the change.
void ToggleMark(const UIDRef& item, int16 (*isMarked)(const UIDRef&), uint32 mark, ClassID adornment,
                const char* markKey, const char* unmarkKey) {
    if (!item.IsValid())
        return;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Read before anything is written, because this one answer picks both the step's name and the
    // direction of the switch.
    const bool marked = isMarked(item) != 0;
    // A missing sequence does not stop the switch; the record and the adornment are then changed
    // without being grouped.
    if (sequence)
        sequence->SetName(PMString(marked ? unmarkKey : markKey));
    if (marked) {
        // A null block of length 0 takes the record away, whereas marking writes a block of four
        // bytes.
        WriteSlugRecord(item, kSlugOnPageItem, mark, nullptr, 0, gOperatingMode);
        RemovePageItemAdornment(UIDList(item), adornment);
    } else {
        constexpr uint32 kMarkSize = 4;
        Ptr zeros = TLWNewPtr(kMarkSize);
        // If the memory cannot be had, the adornment is left off along with the record, so the
        // item does not show a mark it lacks.
        if (zeros) {
            std::memset(zeros, 0, kMarkSize);
            WriteSlugRecord(item, kSlugOnPageItem, mark, zeros, kMarkSize, gOperatingMode);
            AddPageItemAdornment(UIDList(item), adornment);
        }
    }
    if (sequence)
        CmdUtils::EndCommandSequence(sequence);
}

} // namespace

void RemoveInfo() {
    RunDocumentAction<LVTRRemoveInfoFrameCallback, LVTRRemoveInfoCallback>(
        "0x1B9B00kLVTRErrorRemoveInfoSequenceFailed", "0x1B9B00kLVTRRemoveInfoSequenceStringKey",
        "0x1B9B00kLVTRRemovingInfoMessageStringKey", true);
}

void SearchReplacePlaceholders() {
    RunDocumentAction<LVTRSrchRplcPhFrameCallback, LVTRSrchRplcPhTextCallback>(
        "0x1B9B00kLVTRErrorSearchReplaceSequenceFailed", "0x1B9B00kLVTRSearchReplaceSequenceStringKey",
        "0x1B9B00kLVTRProcessingDocumentTextMessageStringKey", false);
}

int32 ChangeKeysInPageItem(IHierarchy* item, ConstStringPtr key, int16 type) {
    if (!item)
        return 0;
    LVTRChangeKeysFrameCallback frames(0, 0, PMString());
    LVTRChangeKeysTextCallback stories(0, 0, PMString());
    // Both callbacks are checked before the walk starts, so a failure here leaves every item with
    // its old key.
    if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
        return 1;
    frames.SetNewKey(key);
    stories.SetNewKey(key);
    // The type is split into two independent choices: type 3 passes 0 for text and tests for
    // graphic frames, while type 1 passes 1 and no test.
    return RunPageItemTree(::GetUIDRef(item), &frames, &stories, TypeProcessesText(type), FramesOfType(type));
}

int32 ProofPageItem(IHierarchy* item) {
    if (!item)
        return 0;
    LVTRProofFrameCallback frames(0, 0, PMString(), 2);
    LVTRProofStoryCallback stories(0, 0, PMString());
    if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
        return 1;
    // Text is always included and the null test lets every frame through, unlike a change of keys,
    // which narrows both by type.
    return RunPageItemTree(::GetUIDRef(item), &frames, &stories, 1, nullptr);
}

void ToggleVariableMark(const UIDRef& item) {
    ToggleMark(item, IsMarkedAsVariable, kSlugVariableItem, kLVVariableItemAdornmentBoss,
               "0x1B9D00kLVTRMarkAsVariableMenuKey", "0x1B9D00kLVTRUnMarkAsVariableMenuKey");
}

void ToggleImagePassThroughMark(const UIDRef& item) {
    ToggleMark(item, IsImagePassThrough, kSlugPassThroughImage, kLVTRPassThruImageAdornmentBoss,
               "0x1B9D00kLVTRMarkImageAsPassThruMenuKey", "0x1B9D00kLVTRUnMarkImageAsPassThruMenuKey");
}

int16 RunFrameTaggerOnFrame(const UIDRef& frame) {
    Ptr block = nullptr;
    int32 length = 0;
    const int16 status = FrameTaggerGetData(frame, 0, &block, &length);
    // Only the status is wanted, so the block handed back by the tagger is released here unread;
    // after a failure or with length 0 the pointer is not touched.
    if (status == 0 && length > 0)
        TLWDisposePtr(block);
    return status;
}
