// What output modules ask while they drive a print-stream merge: the record pages of the output
// document (573), one chunk of them filled (504), the work folder, the stack range, the tables again,
// the page table's slots and pairs, and what the picture cache placed into a frame.
#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeControlRoutines.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeStateSetters.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/module/ModuleServer.h"
#include "merge/pages/MergeQueries.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "merge/records/RecordOrder.h"
#include "portability/TLWMemory.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"

#include <cstring>

namespace {
constexpr int16 kMissingValueWarning = 198;

// The output document a module names: it must be open.
bool IsOpenDocument(const UIDRef& document) {
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    return open != nullptr;
}
} // namespace

int16 ServeBuildRecordPages(const ModuleCall& call) {
    if (!IsOpenDocument(call.Ref(1)))
        return kModuleBadDocumentErr;
    const uint8 flags[5] = {call.Option(0), call.Option(1), call.Option(2), call.Option(3), call.Option(4)};
    LastStatus = BuildOutputChunk(call.Ref(1), flags, call.Number(0), noErr);
    return 0;
}

int16 ServeFillChunk(const ModuleCall& call) {
    if (!IsOpenDocument(call.Ref(1)))
        return kModuleBadDocumentErr;
    MergeState& state = gMergeState;
    const int32 first = call.Number(0);
    SetRecordCursor(first);
    SetSlotsDone(0);
    SetTotalSlots(call.Number(1) - first);
    // A module may give any number: a page holds at least one record.
    state.recordsPerPage = call.Number(2) < 1 ? 1 : call.Number(2);
    SetRangeMode(call.Number(3));
    int16 cancel = 0;
    const OSErr status = GetMergeControl().processRecordChunk(call.Ref(1), gMergePrefs.textFramesMode,
                                                              call.Option(0), call.Option(3), &cancel, noErr);
    LastStatus = status;
    NoteMissingValueOnUsedPages(noErr);
    if (state.missingValueOnUsedPage == 1 && state.warnMissingValues == 1) {
        ShowNumberedError(nullptr, kMissingValueWarning);
        state.warnMissingValues = 0;
    }
    call.SetInt32(2, state.slotsDone);
    if (call.Option(0))
        AdvanceOutputPageTotals();
    return status != noErr ? -1 : 0;
}

int16 ServeWorkFolderPath(const ModuleCall& call) {
    auto* out = call.SlotAs<char*>(1);
    if (!out)
        return -1;
    return GetWorkFolderPath(kTempFilesFolderName, out);
}

int16 ServeSetStackRange(const ModuleCall& call) {
    SetStackStart(call.Number(0));
    SetStackEnd(call.Number(1));
    return 0;
}

int16 ServeSlotInfo(const ModuleCall& call) {
    SlotInfo info;
    if (!gMergeState.workingDocument.GetUID().IsValid() || GetSlotInfo(call.Number(0), &info) != 0)
        return 1;
    call.SetByte(2, info.pageFlagged);
    call.SetInt32(3, info.lowestRecord);
    call.SetInt32(4, info.highestRecord);
    call.SetInt32(5, info.oversetCount);
    call.SetInt32(6, info.missingPictureCount);
    call.SetInt32(7, info.filledRecordSlots);
    call.SetInt32(8, info.damagedPictureCount);
    return 0;
}

int16 ServePictureCacheEntry(const ModuleCall& call) {
    int32 index = -1;
    int16 placedNow = 0;
    if (!ReadPictureCacheRecord(call.Ref(1), &index, &placedNow))
        return -1;
    call.SetInt16(9, placedNow);
    // A record that outlived its merge names an entry the cache no longer holds: nothing to describe.
    const PictureCacheEntry* entry = GetPictureCacheEntry(index);
    if (!entry)
        return -1;
    if (!call.HandOutCString(2, entry->path.GetUTF8String().c_str()))
        return -1;
    call.SetInt32(3, entry->picturePosition);
    // The frame's place on its page, as its top-left and bottom-right corners.
    if (auto* corners = call.SlotAs<PMReal>(4)) {
        const PMReal values[4] = {entry->pageBounds.left, entry->pageBounds.top, entry->pageBounds.right,
                                  entry->pageBounds.bottom};
        std::memcpy(corners, values, sizeof values);
    }
    for (int n = 5; n <= 8; ++n)
        if (auto* value = call.SlotAs<PMReal>(n))
            std::memcpy(value, &entry->frameTransform[n - 5], sizeof(PMReal));
    return 0;
}
