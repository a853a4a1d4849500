/*
 * Answers module calls about documents and the selection. Each function reads its arguments from
 * numbered slots of the call, hands the work to a document walker, the rules client or a merge
 * helper, and writes the results back to other slots. Output slots are often blanked before the
 * first check, so that a failed call leaves defined values. The int16 result is a status, with 0
 * for success. The merge state, the merge preferences and the issue lists are globals shared with
 * the rest of the plug-in, so a call that changes them affects later work too.
 */
#include "merge/module/DocumentSelectors.h"

#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeLists.h"
#include "merge/module/LVTRTagConversionCommands.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/preflight/AssetTracking.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRModuleFrameLinks.h"
#include "walkers/layout/LVTRMasterPages.h"
#include "walkers/layout/LVTRUpdateLinkedFilesCallback.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>

namespace {
constexpr int16 kRulesAbsentResult = -6050;
constexpr int16 kRuleEntryNotFound = -6046;
// The cast wraps the number into int16: 59514 - 65536 = -6022 is what the caller receives.
constexpr int16 kNoOutputDocument = static_cast<int16>(59514);
constexpr char kUpdatingLinkedFilesKey[] = "0x1B9B00kLVTRUpdatingLinkedFilesMessageStringKey";
// The record duplication dialog's modes as the preferences keep them.
constexpr int32 kDuplicationModeFixed = 1;
constexpr int32 kDuplicationModeLink = 2;

InterfacePtr<IActiveContext> QueryModuleContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

// The tests run in this order because the database pointer must be known to be non-null before it
// is asked whether it still holds the UID.
bool IsItem(const UIDRef& ref) {
    return ref.GetDataBase() && ref.GetUID().IsValid() && ref.GetDataBase()->IsValidUID(ref.GetUID());
}

// The document of the reference, or the front document when the reference is invalid (not counted).
IDocument* DocumentOrFront(const UIDRef& ref) {
    // A valid reference to something that is not a document also ends at the front document,
    // because the interface query then gives null.
    if (IsItem(ref)) {
        InterfacePtr<IDocument> document(ref, UseDefaultIID());
        if (document)
            return document.get();
    }
    return GetFrontDocument();
}

// Counts the issues that carry exactly this flag: for flags 1, 2, 1 and 3, asking for 1 gives 2.
int32 Count(const std::vector<MergeIssue>& list, int32 flag) {
    int32 count = 0;
    for (const MergeIssue& issue : list)
        count += issue.flag == flag ? 1 : 0;
    return count;
}
} // namespace

// A single walk drives two callbacks, one for frames and one for text, and both are given the same
// string and separator, so the keys end up in one list. The string is cleared before the document
// is looked for, so a call without a front document returns 1 with an empty list.
int16 ServeCollectLinkKeys(const ModuleCall& call) {
    auto* keys = call.SlotAs<PMString>(1);
    const auto* separatorSlot = call.SlotAs<const PMString>(2);
    const PMString separator = separatorSlot ? *separatorSlot : PMString();
    const int32 duplicates = call.Int16(3);
    if (keys)
        keys->Clear();
    IDocument* document = GetFrontDocument();
    if (!document)
        return 1;
    const PMString title("", PMString::kNoTranslate);
    LVTRCollectFrameLinkKeysCallback frames(0, title, kFrameKindAllItems, keys, separator, duplicates);
    LVTRCollectTextLinkKeysCallback stories(0, title, keys, separator, duplicates);
    // Both callbacks must have been set up without error before the walk starts, or it would run
    // with one that is not ready.
    if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
        return 1;
    return static_cast<int16>(WalkDocumentPageItems(document, &frames, &stories, 0, 0, kWalkAllPages, 0, 0,
                                                    nullptr, nullptr, nullptr, 0));
}

// Slot 2 is written only on success; on failure it keeps what the caller had there, so the status
// must be checked first.
int16 ServeLinkRecordType(const ModuleCall& call) {
    auto* type = call.SlotAs<int16>(2);
    if (!type)
        return 1;
    ExtractionRecord* record = nullptr;
    if (GetFrameLinkExtractionRecord(call.Ref(1), &record, nullptr) != 0 || !record)
        return 1;
    *type = record->type;
    return 0;
}

int16 ServeSelectedItems(const ModuleCall& call) {
    auto* items = call.SlotAs<UIDList>(1);
    if (!items)
        return -1;
    InterfacePtr<IActiveContext> context = QueryModuleContext();
    return GetSelectedFrames(context.get(), items, call.Option(0), noErr);
}

// The selection is gathered in a local list, so the link can be read even when the caller passes
// no list in slot 1. An empty selection gives 0 and leaves the link record untouched, so a caller
// that needs to tell the cases apart should pass slot 1 and look at its length.
int16 ServeSelectedFrameLink(const ModuleCall& call) {
    auto* items = call.SlotAs<UIDList>(1);
    auto* link = call.SlotAs<dbLinkRec>(2);
    InterfacePtr<IActiveContext> context = QueryModuleContext();
    UIDList selected;
    GetSelectedFrames(context.get(), &selected, call.Option(0), noErr);
    if (items)
        *items = selected;
    if (!link || selected.Length() == 0)
        return 0;
    return GetSelectedFrameLink(context.get(), selected, call.Option(0), link, noErr);
}

int16 ServeSetItemRuleTag(const ModuleCall& call) {
    const UIDRef item = call.Ref(1);
    if (!IsItem(item))
        return 1;
    objectRuleSlugRec record;
    // Zeroing has to come before the version is set, as it would wipe it; it also leaves the
    // fields not assigned below at zero.
    ZeroModuleRecord(&record);
    record.version = 2;
    // Each name is held to its own field of the tag, as the reader gives them back.
    TLWCopyPStringMax(record.ruleName, call.PString(2), sizeof record.ruleName);
    TLWCopyPStringMax(record.keyText, call.PString(3), sizeof record.keyText);
    TLWCopyPStringMax(record.criteriaName, call.PString(4), sizeof record.criteriaName);
    return RulesSetItemRuleTag(item, &record);
}

int16 ServeGetItemRuleTag(const ModuleCall& call) {
    Str255 names[4] = {};
    // The names start out zeroed, so names[0] serves here as the empty string that blanks slots 2
    // to 5 before the tag is read.
    for (int n = 2; n <= 5; ++n)
        call.SetPString(n, names[0]);
    int32 page = 0;
    const int16 status = GetItemRuleTagInfo(call.Ref(1), names[0], names[1], names[2], names[3], &page);
    if (status != 0)
        return status;
    // Slot n takes names[n - 2]: slot 2 gets the first name and slot 5 the fourth. This point is
    // reached only with status 0, so a failed read leaves the four slots empty.
    for (int n = 2; n <= 5; ++n)
        call.SetPString(n, names[n - 2]);
    call.SetInt32(6, page);
    return 0;
}

// Finds a rule entry of the current definition by the name in slot 2 or, if that is empty, by the
// index in slot 1. Slots 3, 4 and 5 return the index, name and type, and hold -1, an empty string
// and -1 when nothing is found.
int16 ServeRuleEntry(const ModuleCall& call) {
    call.SetInt32(3, -1);
    call.SetPString(4, reinterpret_cast<ConstStringPtr>("\0"));
    call.SetInt32(5, -1);
    const auto* indexSlot = call.SlotAs<const int32>(1);
    ConstStringPtr wanted = call.PString(2);
    const int32 index = indexSlot ? *indexSlot : -1;
    if (wanted[0] == 0 && index < 0)
        return 1;
    StringPtr setName = GetCurrentDefinitionName();
    Str255 name;
    int16 type = -1;
    // A search by name starts at entry 0 and steps on; a request by index starts at that entry and
    // leaves the loop on its first pass.
    int32 at = wanted[0] == 0 ? index : 0;
    // The loop has no upper bound of its own: it relies on the rules client returning an error or
    // an empty name past the last entry.
    for (;; ++at) {
        const int16 status = RulesGetRuleEntry(setName, name, &type, at);
        // Tested ahead of the general status check, which would otherwise report an unanswered
        // rules call as an entry that was not found.
        if (status == kRulesNotProcessed)
            return kRulesAbsentResult;
        if (status != 0 || name[0] == 0)
            return kRuleEntryNotFound;
        // Case is ignored. With entries Stock and Price, a search for "price" stops at index 1,
        // and slot 4 returns the stored spelling, Price.
        if (wanted[0] == 0 || TLWComparePStringsNoCase(name, wanted) == 0)
            break;
    }
    call.SetInt32(3, at);
    call.SetPString(4, name);
    call.SetInt32(5, type);
    return 0;
}

// Can first update the linked files, when slot 2 is nonzero, and then runs the resource check and
// reports its totals. The update needs a real document and returns its own error, in which case
// the counts stay 0. Slots 7 and 8 are zeroed with the others and receive no count here.
int16 ServeResourceCounts(const ModuleCall& call) {
    for (int n = 3; n <= 10; ++n)
        call.SetInt32(n, 0);
    const UIDRef document = call.Ref(1);
    InterfacePtr<IDocument> doc(IsItem(document) ? InterfacePtr<IDocument>(document, UseDefaultIID())
                                                 : InterfacePtr<IDocument>());
    if (call.Byte(2) != 0) {
        if (!doc)
            return 1;
        LVTRUpdtLnkdFilesFrameCallback update(0, 0, PMString(kUpdatingLinkedFilesKey), 0);
        // One variable carries both the callback's setup status and the status the walk writes
        // through its pointer, so the test after the walk covers both failures.
        int16 updated = update.GetStatus();
        if (updated == 0)
            WalkDocumentPageItems(doc.get(), &update, nullptr, 0, 0, kWalkAllPages, 0, 0, nullptr, nullptr,
                                  &updated, 0);
        if (updated != 0)
            return updated;
    }
    // The check leaves its findings in global lists, which is why the counts are read from those
    // and not from a result.
    CheckDocumentResources(document, 0, 0, 0, nullptr);
    call.SetInt32(3, static_cast<int32>(gTextFrameIssueList.size()));
    // The picture list holds several kinds of issue told apart by flag, and slot and flag numbers
    // differ: flag 1 goes to slot 5, flag 2 to slot 4 and flag 3 to slot 6.
    call.SetInt32(5, Count(gPlacedPictureIssueList, 1));
    call.SetInt32(4, Count(gPlacedPictureIssueList, 2));
    call.SetInt32(6, Count(gPlacedPictureIssueList, 3));
    call.SetInt32(9, static_cast<int32>(gLinkIssueList.size()));
    call.SetInt32(10, gResourceCheckCounters.itemsListed);
    // Emptied, so that the next call counts afresh.
    ClearPlacedPictureIssueList();
    ClearLinkIssueList();
    ClearResourceCheckCounters();
    ClearTextFrameIssueList();
    return 0;
}

int16 ServeConvertTags(const ModuleCall& call) {
    IDocument* document = DocumentOrFront(call.Ref(1));
    if (!document)
        return 1;
    // Slot 2 picks the direction: nonzero turns links into text tags, 0 turns text tags into
    // links.
    if (call.Byte(2) != 0)
        ConvertVarLinksToTextTags(document);
    else
        ConvertTextTagsToVarLinks(document);
    return 0;
}

// Stores how often each record is repeated, either as a number or as the name of a field, and can
// let the user change it in a dialog. A nonempty field name in slot 3 takes precedence over the
// number in slot 2 and sets the count to 0, the mark that the field decides. With neither slot
// given, the count is 1.
int16 ServeRecordDuplication(const ModuleCall& call) {
    call.SetInt32(4, 0);
    const auto* copiesSlot = call.SlotAs<const int32>(2);
    const auto* fieldSlot = call.SlotAs<const PMString>(3);
    MergeState& state = gMergeState;
    if (!fieldSlot || fieldSlot->empty()) {
        state.copiesCount = copiesSlot ? *copiesSlot : 1;
        state.copiesFieldName.Clear();
    } else {
        state.copiesCount = 0;
        state.copiesFieldName = *fieldSlot;
    }
    if (call.Int16(1) != 0) {
        // The dialog opens on these values and keeps them in the preferences only when confirmed.
        const MergePrefsRecord saved = gMergePrefs;
        // The dialog's mode follows from the count: 0 with a field name selects the link mode, 3
        // selects the fixed mode with 3 copies, and 1 selects mode 0, no duplication.
        if (state.copiesCount <= 0) {
            gMergePrefs.duplication26212 = kDuplicationModeLink;
            SetDuplicationLinkName(gMergePrefs, state.copiesFieldName);
        } else if (state.copiesCount > 1) {
            gMergePrefs.duplication26212 = kDuplicationModeFixed;
            gMergePrefs.duplication26216 = state.copiesCount;
        } else {
            gMergePrefs.duplication26212 = 0;
        }
        int32 copies = state.copiesCount;
        PMString field = state.copiesFieldName;
        // A result of 0 means confirmed. Only then are the user's values taken over and slot 4 set
        // to 1; the field name is dropped when a positive count was chosen, so the two never apply
        // together.
        if (LVTRDialogs().RunRecordDuplicationDialog(&copies, &field) == 0) {
            state.copiesCount = copies;
            state.copiesFieldName = copies <= 0 ? field : PMString();
            call.SetInt32(4, 1);
        } else {
            // Cancelling puts the whole preferences record back, while the merge state keeps the
            // values passed in by the caller.
            gMergePrefs = saved;
        }
    }
    call.SetInt32(5, state.copiesCount);
    if (fieldSlot)
        call.SetString(6, state.copiesFieldName);
    return 0;
}

int16 ServeOutputDocumentPath(const ModuleCall& call) {
    auto* path = call.SlotAs<PMString>(1);
    const MergeState& state = gMergeState;
    IDFile file;
    // The output document comes first, and if it has no file yet the call returns 1 without trying
    // the template. The template's path is used only when there is no valid output document but a
    // working document exists.
    if (IsItem(state.outputDocument)) {
        InterfacePtr<IDocument> document(state.outputDocument, UseDefaultIID());
        if (!document || !document->GetFile(&file) || file.empty())
            return 1;
    } else if (IsItem(state.workingDocument) && !state.templateFile.empty()) {
        file = state.templateFile;
    } else {
        return kNoOutputDocument;
    }
    if (path)
        *path = PMString::FromUTF8(file.GetPath(), PMString::kNoTranslate);
    return 0;
}

int16 ServeApplyMasterSpread(const ModuleCall& call) {
    return static_cast<int16>(ApplyMasterSpreadForModule(call.SlotAs<UIDRef>(1), call.SlotAs<int32>(2)));
}

int16 ServeAssetUse(const ModuleCall& call) {
    const auto* n = call.SlotAs<const int32>(1);
    if (!n)
        return 1;
    // The helper returns nonzero for success, the reverse of this interface, so its result is
    // turned round: nonzero becomes 0 and 0 becomes 1.
    return GetAssetUseDisplay(*n, 0, call.SlotAs<PMString>(2), nullptr, call.SlotAs<PMString>(3),
                              call.SlotAs<PMString>(4), call.SlotAs<PMString>(5), call.SlotAs<PMString>(6),
                              call.SlotAs<int32>(7), call.SlotAs<PMString>(8), nullptr) != 0
               ? 0
               : 1;
}

int16 ServeImagePassThrough(const ModuleCall& call) {
    auto* answer = call.SlotAs<int16>(2);
    const auto* item = call.SlotAs<const UIDRef>(1);
    // With either slot missing nothing is written and the result is still 0, so the answer counts
    // only when both were supplied.
    if (answer && item)
        *answer = IsImagePassThrough(*item);
    return 0;
}
