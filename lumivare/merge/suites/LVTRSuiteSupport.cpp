/*
 * Gives the link suites their way from a selection to its story and runs the passes of a pull. A
 * price over a range goes through RunPricePasses, which wraps one manager call into a pass and
 * leaves the repetition to RunPullPasses. The passes talk to the link code through globals, the
 * first-on tracker and the magic key fields of the merge state, so one pull must end before
 * another starts.
 */
#include "merge/suites/LVTRSuiteSupport.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "ISession.h"
#include "ITextSelectionSuite.h"
#include "PMString.h"
#include "RangeData.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

namespace link_suites {
InterfacePtr<ILVTRDataTagManager> TagManager() {
    return InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
}

// Pairs with the destructor; copying is deleted because two objects would otherwise destroy the
// same record's contents.
ModeIdentity::ModeIdentity() {
    InitTagDataRec(&fRecord, gOperatingMode);
}

ModeIdentity::~ModeIdentity() {
    DestroyTagDataRec(&fRecord);
}

bool ModeIdentity::IsOurs() const {
    return fRecord.owner.GetUTF8String() == GetActiveModuleName();
}

void ShowErrorAlert(const char* key) {
    PMString message(key);
    message.Translate();
    CAlert::ErrorAlert(message);
}

bool GetSelectedText(const IPMUnknown* suite, SelectedText* text, bool alerts) {
    text->target = InterfacePtr<ITextTarget>(suite, UseDefaultIID());
    if (!text->target)
        return false;
    text->focus = InterfacePtr<ITextFocus>(text->target->QueryTextFocus());
    if (!text->focus) {
        if (alerts)
            ShowErrorAlert(kNoTextFocusKey);
        return false;
    }
    text->model = InterfacePtr<ITextModel>(text->focus->QueryModel());
    if (!text->model) {
        if (alerts)
            ShowErrorAlert(kInsertFailedKey);
        return false;
    }
    return true;
}

void SelectTextRange(ITextTarget* target, int16 flag, int32 start, int32 length) {
    if (flag == 0 || !target)
        return;
    const UIDRef story = target->GetTextModel();
    InterfacePtr<ITextSelectionSuite> selection(target, UseDefaultIID());
    if (!selection)
        return;
    // A negative length counts as 0: start 40 with length -1 gives the insertion point 40 to 40.
    RangeData range(start, start + (length > 0 ? length : 0));
    range.ClipTo(nullptr, kTrue);
    selection->SetTextSelection(story, range, 1, nullptr);
}

UIDRef DocumentOf(IDataBase* database) {
    return database ? UIDRef(database, database->GetRootUID()) : UIDRef();
}

bool RunPullPasses(const UIDRef& document, const std::function<bool()>& pass) {
    // A tracker still installed is freed first, or the new pointer would overwrite it.
    delete currentFirstOnTracker;
    currentFirstOnTracker = new FirstOnLinkTracker(document);
    bool completed = true;
    for (int32 round = 1; round <= 2 && completed; ++round) {
        // Counted afresh for each round, so the test below sees only what this round left. If
        // round 1 leaves 3 links, round 2 runs with magicKeyPass 1; the loop then ends whatever
        // the count.
        gMergeState.magicKeyLinkCount = 0;
        gMergeState.magicKeyPass = round == 2 ? 1 : 0;
        completed = pass();
        if (gMergeState.magicKeyLinkCount == 0)
            break;
    }
    gMergeState.magicKeyPass = 0;
    gMergeState.magicKeyLinkCount = 0;
    delete currentFirstOnTracker;
    // Must be null again, since the next pull deletes this pointer before it sets its own.
    currentFirstOnTracker = nullptr;
    return completed;
}

void RunPricePasses(ILVTRDataTagManager* manager, ITextModel* model, IStoryCallback* processor,
                    const char* sequenceKey, int32* start, int32* length) {
    // Each pass gets a fresh identity but the same `start` and `length` pointers, so a second pass
    // covers the range as the first one left it.
    RunPullPasses(DocumentOf(::GetDataBase(model)), [&] {
        ModeIdentity identity;
        manager->ProcessTaggedRange(model, identity.Get(), processor, sequenceKey, start, length);
        return true;
    });
}
} // namespace link_suites
