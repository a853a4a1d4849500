/*
 * Holds the steps that do not depend on whether a range operation runs over text or over table
 * cells. The table suite makes a processor here, hands it to the tag manager together with the
 * matching sequence key, and after a price calls for the recompose. The insertion of a data tag
 * takes its own path: selection to story, identity to attribute, then delete, insert and apply in
 * one command sequence. The operating mode and the merge state are shared globals that steer both.
 */
#include "merge/suites/LVTRSuiteRanges.h"

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextInsertion.h"
#include "links/LVTRLinkTexts.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "merge/suites/LVTRSuiteSupport.h"
#include "walkers/callbacks/conversion/LVTRChangeKeysCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRDocumentData.h"

using namespace link_suites;

std::unique_ptr<IStoryCallback> MakeRangeProcessor(RangeOperation operation, int16 showProgress, int32 total,
                                                   const char* titleKey, ConstStringPtr newKey) {
    const PMString title(titleKey);
    switch (operation) {
    case kRangePrice:
        return std::unique_ptr<IStoryCallback>(new LVTRPullStoryCallback(
            showProgress, total, title, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0));
    case kRangeChangeKeys: {
        auto* keys = new LVTRChangeKeysTextCallback(showProgress, total, title);
        keys->SetNewKey(newKey);
        return std::unique_ptr<IStoryCallback>(keys);
    }
    case kRangeProof:
        break;
    }
    // Anything that is neither a price nor a change of keys ends here, so callers may ask for
    // GetStatus without a null test.
    return std::unique_ptr<IStoryCallback>(new LVTRProofStoryCallback(showProgress, total, title));
}

const char* RangeSequenceKey(RangeOperation operation, bool cells) {
    switch (operation) {
    case kRangePrice:
        return cells ? "0x1B9B00kLVTRPriceTableStringKey" : "0x1B9B00kLVTRPriceRangeStringKey";
    case kRangeChangeKeys:
        return gOperatingMode == 1 ? "0x1B9B00kLVTRChangeKeysStringKey"
                                   : "0x1B9B00kLVTRChangeSeqNumStringKey";
    case kRangeProof:
        break;
    }
    return "0x1B9B00kLVTRProofRangeStringKey";
}

void RecomposeWhenWanted(IDataBase* database) {
    if (!gMergeState.recomposeWanted)
        return;
    RecomposeDocumentByRef(DocumentOf(database), 1);
    // Cleared so that a later call does nothing until the flag is set again.
    gMergeState.recomposeWanted = 0;
}

// Folds any nonzero answer into the caller's error number: 5 with 373 gives 373, while 0 stays 0.
int16 VarTableResult(int32 answer, int16 error) {
    return answer != 0 ? error : 0;
}

namespace {
int32 InsertDataTagText(ITextModel* model, int32 start, int32 length, IDataTagAttr* attribute) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Nonzero, so that the caller shows its alert as for a failed insertion.
    if (!sequence)
        return 2;
    PMString name("0x1B9B00kLVTRInsertSequenceStringKey");
    name.Translate();
    sequence->SetName(name);
    int32 result = 0;
    // A bare insertion point has length 0 and nothing to delete.
    if (length > 0)
        result = DeleteTextRange(model, &start, length);
    if (result == 0) {
        // The text commands take positions by address, so each gets a copy and `start` still marks
        // the first inserted character for the attribute.
        int32 position = start;
        const PMString text = GetLinkDisplayMode() == 0 ? attribute->GetSpare() : attribute->GetDisplayText();
        result = InsertTextAt(model, &position, text);
        if (result == 0) {
            int32 from = start;
            // The attribute covers exactly the new text: 4 characters inserted at 10 are tagged
            // from 10 with length 4.
            result = ApplyLinkAttribute(model, &from, text.CharCount(), attribute);
        }
    }
    // Reached after a failed step too, so an opened sequence is closed on each path.
    CmdUtils::EndCommandSequence(sequence);
    return result;
}
} // namespace

// Only the insertion itself can give a nonzero result. A missing target, focus, story or attribute
// answers 0, and of these the focus and the story are told by an alert.
int32 InsertDataTagIntoSelection(const IPMUnknown* suite, tagDataRec& identity, uint8* data) {
    SelectedText text;
    text.target = InterfacePtr<ITextTarget>(suite, UseDefaultIID());
    if (!text.target)
        return 0;
    text.focus = InterfacePtr<ITextFocus>(text.target->QueryTextFocus());
    if (!text.focus) {
        ShowErrorAlert(kNoTextFocusKey);
        return 0;
    }
    const int32 start = text.focus->GetStart(nullptr);
    const int32 length = text.focus->GetLength();
    text.model = InterfacePtr<ITextModel>(text.focus->QueryModel());
    if (!text.model) {
        ShowErrorAlert(kInsertFailedKey);
        return 0;
    }
    // A new link inserted at the selection has no value yet: it shows its field name in both display
    // modes until a merge fills it.
    tagDataRec texts = identity;
    if (HasDefaultLinkTexts(texts) && SetLinkTexts(&texts, data, PMString()))
        texts.spare = texts.highlight;
    InterfacePtr<IDataTagAttr> attribute(CreateDataTagAttribute(
        texts.owner, texts.highlight, texts.color, texts.spare, reinterpret_cast<Ptr>(data), gOperatingMode));
    if (!attribute)
        return 0;
    const int32 result = InsertDataTagText(text.model.get(), start, length, attribute.get());
    if (result != 0)
        ShowErrorAlert(kInsertFailedKey);
    return result;
}
