// What an output module asks of the page table while it drives its merge (the slots and record-page
// pairs of the working document, their control boxes, the pages to delete, the tables again), and the
// small requests of a module merge: the working copy, the error log, the document the module opens, the
// job's running total, the definitions to save, new keys for links.
#include "IActiveContext.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRFolders.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/pages/MergeQueries.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/SlotRecords.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "walkers/layout/PageItemChecks.h"

#include <string>

namespace {
// The outputs of the table selectors are written only while a working document is set.
bool HasWorkingDocument() {
    // The validity of the UID alone decides this; whether the document is still open is not looked
    // at here.
    return gMergeState.workingDocument.GetUID().IsValid();
}

// Both key selectors end here when they change a single item. The item is reached through its
// hierarchy interface, so a reference that has none answers 1 before any key is changed.
int16 ChangeKeysOfItem(const UIDRef& item, ConstStringPtr key) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return 1;
    return static_cast<int16>(ChangeKeysInPageItem(node.get(), key, 1));
}
} // namespace

int16 ServeCountSlots(const ModuleCall& call) {
    if (!HasWorkingDocument())
        return 1;
    // The totals go to locals first, so slots 2 to 4 of the module stay untouched when the
    // counting fails.
    int32 considered = 0, fromFirst = 0, unflagged = 0;
    if (CountSlots(call.Number(0), call.Number(1), &considered, &fromFirst, &unflagged) != 0)
        return 1;
    call.SetInt32(2, considered);
    call.SetInt32(3, fromFirst);
    call.SetInt32(4, unflagged);
    return 0;
}

// Slots 2 and 3 are required, slot 1 is optional. The two arrays are handed on by pointer exactly
// as CollectSlotPairs gives them; no copy is made here.
int16 ServeCollectSlotPairs(const ModuleCall& call) {
    auto* pairsOut = call.SlotAs<int32*>(2);
    auto* flagsOut = call.SlotAs<int32*>(3);
    // Tested before the collecting call, since without both slots there would be nowhere to put
    // the arrays.
    if (!HasWorkingDocument() || !pairsOut || !flagsOut)
        return 1;
    UIDRef document;
    int32* pairs = nullptr;
    int32* flags = nullptr;
    int32 kept = 0;
    if (CollectSlotPairs(&document, call.Number(0), call.Number(1), &pairs, &flags, &kept) != 0)
        return 1;
    *pairsOut = pairs;
    *flagsOut = flags;
    if (auto* out = call.SlotAs<UIDRef>(1))
        *out = document;
    return 0;
}

int16 ServePairInfo(const ModuleCall& call) {
    if (!HasWorkingDocument())
        return 1;
    int32 slot = 0, pageInSet = 0, lowest = 0, highest = 0;
    if (GetPairInfo(call.Number(0), &slot, &pageInSet, &lowest, &highest) != 0)
        return 1;
    call.SetInt32(2, slot);
    call.SetInt32(3, pageInSet);
    call.SetInt32(4, lowest);
    call.SetInt32(5, highest);
    return 0;
}

// The text goes out as the pointer GetControlBoxText gives, not as a copy. The document in slot 1
// is optional.
int16 ServeControlBoxText(const ModuleCall& call) {
    auto* textOut = call.SlotAs<char*>(2);
    if (!HasWorkingDocument() || !textOut)
        return 1;
    UIDRef document;
    char* text = nullptr;
    int16 duplication = 0;
    if (GetControlBoxText(&document, call.Number(0), call.Number(1), &text, &duplication) != 0)
        return 1;
    *textOut = text;
    if (auto* out = call.SlotAs<UIDRef>(1))
        *out = document;
    // Slot 3 is written only for a duplication. A module that wants to tell the two cases apart
    // has to clear the slot before it calls.
    if (duplication)
        call.SetInt16(3, 1);
    return 0;
}

// The pair is read from slot 2, while ServePairInfo takes its pair from Number(0).
int16 ServeMarkPairForDeletion(const ModuleCall& call) {
    return static_cast<int16>(MarkPairForDeletion(call.Int32(2)));
}

int16 ServeItemHasLinks(const ModuleCall& call) {
    // Cleared first, so a check that fails leaves 0 and not whatever byte the caller had there.
    call.SetByte(2, 0);
    int8 has = 0;
    const int32 status = PageItemHasLinks(call.Ref(1), &has);
    if (status == 0)
        call.SetByte(2, has ? 1 : 0);
    return static_cast<int16>(status);
}

int16 ServeReloadMergeTables(const ModuleCall& call) {
    int16 reloaded = 0;
    // The last status goes in as the incoming status and takes the result. The module gets 0
    // either way, so a failure shows only in LastStatus.
    LastStatus = ReloadMergeTables(call.Ref(1), &reloaded, LastStatus);
    return 0;
}

int16 ServeAppendToErrorLog(const ModuleCall& call) {
    const auto* text = call.SlotAs<const PMString>(1);
    if (!text)
        return 0;
    // The string is kept in a local so its bytes outlive the call. The length counts bytes, not
    // characters: one accented letter can take two bytes in UTF-8.
    const std::string bytes = text->GetUTF8String();
    return AppendToErrorLogFile(bytes.data(), static_cast<int32>(bytes.size()));
}

// One flag decides both outputs, so a module never gets the path of a saved copy without its
// document. The result is 0 in both cases; an invalid reference in slot 2 says that no copy was
// saved.
int16 ServeWorkingCopy(const ModuleCall& call) {
    const MergeState& state = gMergeState;
    const bool saved = state.workingCopySaved != 0;
    call.SetString(1, PMString(saved ? state.workingCopyFile.GetPath().c_str() : "", PMString::kNoTranslate));
    if (auto* out = call.SlotAs<UIDRef>(2))
        *out = saved ? state.workingDocument : UIDRef();
    return 0;
}

int16 ServeSetExpectedOpenDocument(const ModuleCall& call) {
    // Without a file in slot 1 the call still succeeds and this handler leaves the expectation as
    // it was.
    if (const auto* file = call.SlotAs<const IDFile>(1))
        SetExpectedOpenDocument(*file);
    return 0;
}

int16 ServeClearExpectedOpenDocument(const ModuleCall&) {
    ClearExpectedOpenDocument();
    return 0;
}

int16 ServeResetJobTotal(const ModuleCall&) {
    gMergeState.jobSheetCounterBase = 0;
    return 0;
}

int16 ServeMarkDefinitionsChanged(const ModuleCall&) {
    SetDefinitionsChanged();
    return 0;
}

// Slot 1 picks the target: with an item only that item is handled, without one the keys of the
// current selection change. The new key in slot 2 is required in both cases.
int16 ServeChangeKeys(const ModuleCall& call) {
    const auto* text = call.SlotAs<const PMString>(2);
    if (!text)
        return 1;
    // A Pascal string of 256 bytes: the length byte and up to 255 characters, hence the limit
    // passed below.
    Str255 key = {0};
    TLWPMStringToPlatformPString(*text, key, 255);
    if (call.Slot(1))
        return ChangeKeysOfItem(call.Ref(1), key);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    if (!context)
        return 1;
    return static_cast<int16>(ChangeKeysInSelection(context.get(), key));
}

int16 ServeChangeKeysToNumber(const ModuleCall& call) {
    // A missing item is refused here; it does not fall back to the selection as in
    // ServeChangeKeys.
    if (!call.Slot(1) || !call.Slot(2))
        return 1;
    Str255 key;
    // The number becomes decimal text, so 42 is set as the two-character key "42" by the same
    // route as a text key.
    TLWNumToString(call.Int32(2), key);
    return ChangeKeysOfItem(call.Ref(1), key);
}
