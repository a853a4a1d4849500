/*
 * Gathers page items by the slug record they carry, into a caller's list or the global lists of
 * the chart-tag sort pass. IsLinkData decides from the record's data whether an item takes part,
 * and ProcessLink then acts on frame, the current item. The list collectors set their own dataKey
 * when built, while the sort callback leaves it to its callers. In the sort pass IsLinkData also
 * fills tagRecord, which ProcessLink reads, so the two must run in that order for each item.
 */
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"

#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/NamedObjectRecord.h"

#include <cmath>

namespace {
// The lists hold each item once, whatever the number of times a walk meets it.
void AppendOnce(UIDList* list, const UIDRef& item) {
    if (list && item.IsValid() && list->Location(item.GetUID()) < 0)
        list->Append(item.GetUID());
}

void RemoveItemRecord(const UIDRef& item, uint32 type) {
    // Null data of size 0 is how a record is removed.
    WriteSlugRecord(item, kSlugOnPageItem, type, nullptr, 0, GetSlugRecordMode(type, gOperatingMode));
}

// Chart-tag positions compare with this much tolerance: frames placed by hand on one row differ by
// rounding noise only.
constexpr PMReal kChartRowTolerance = 1e-8;
} // namespace

LVTRNameBoxCallback::LVTRNameBoxCallback(int16 showProgressFlag, UIDList* listOut, const PMString& titleKey)
    : list(listOut) {
    dataKey = static_cast<int32>(kSlugControlBox);
    FinishConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRNameBoxCallback::IsLinkData(Ptr data) {
    return data ? 1 : 0;
}

int32 LVTRNameBoxCallback::ProcessLink() {
    AppendOnce(list, frame);
    return 0;
}

LVTRNamedObjectCallback::LVTRNamedObjectCallback(int16 showProgressFlag, ConstStringPtr name,
                                                 UIDList* listOut, const PMString& titleKey)
    : list(listOut) {
    objectName[0] = 0;
    // The limit counts the length byte, so a name of 255 characters fits. A null name leaves
    // objectName empty, and that matches no item, because ProcessLink passes over empty names.
    if (name)
        TLWCopyPStringMax(objectName, name, sizeof(objectName));
    dataKey = static_cast<int32>(kSlugNamedObject);
    FinishConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRNamedObjectCallback::IsLinkData(Ptr data) {
    record = data;
    return data ? 1 : 0;
}

int32 LVTRNamedObjectCallback::ProcessLink() {
    // The record comes from a document: the checked reader takes only a whole record of kind 1.
    Str255 name;
    // The result needs no check: the reader empties name before it looks for the record, so an
    // item without a usable one fails the length test below.
    ReadNamedObjectRecord(&frame, name);
    if (name[0] != 0 && TLWComparePStringsNoCase(name, objectName) == 0)
        AppendOnce(list, frame);
    record = nullptr;
    return 0;
}

LVTRThreadedTextFramesCallback::LVTRThreadedTextFramesCallback(UIDList* listOut, int16 remove,
                                                               int16 showProgressFlag,
                                                               const PMString& titleKey)
    : list(listOut), removeRecords(remove) {
    dataKey = static_cast<int32>(kSlugThreadOrder);
    FinishConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRThreadedTextFramesCallback::IsLinkData(Ptr data) {
    return data ? 1 : 0;
}

int32 LVTRThreadedTextFramesCallback::ProcessLink() {
    AppendOnce(list, frame);
    // Removal does not depend on the list: with a null list the walk only removes the records.
    if (removeRecords)
        RemoveItemRecord(frame, kSlugThreadOrder);
    return 0;
}

LVTRScrivelChartTagFrameCallback::LVTRScrivelChartTagFrameCallback(const PMString& name, int16 remove,
                                                                   int16 showProgressFlag, UIDList* listOut,
                                                                   const PMString& titleKey)
    : tagName(name), list(listOut), removeRecords(remove) {
    dataKey = static_cast<int32>(kSlugChartTag);
    FinishConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRScrivelChartTagFrameCallback::IsLinkData(Ptr data) {
    return data ? 1 : 0;
}

int32 LVTRScrivelChartTagFrameCallback::ProcessLink() {
    scrivelTagRec tag{};
    // The free flag is 0 because the block is only borrowed here. A block of the wrong size ends
    // in the error return below, before its name is compared.
    const int16 result = TakeChartTagRecord(linkData, 0, &tag, 0);
    if (result != 0)
        return result;
    PMString name;
    TLWPlatformPStringToPMString(name, tag.tagName, 0);
    if (name == tagName) {
        AppendOnce(list, frame);
        if (removeRecords)
            RemoveItemRecord(frame, kSlugChartTag);
    }
    return result;
}

LVTRScrivelSortFrameCallback::LVTRScrivelSortFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                           const PMString& titleKey) {
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRScrivelSortFrameCallback::IsLinkData(Ptr data) {
    // Only items that carry a whole tag take part: an item without one, or with a damaged one, would
    // otherwise be sorted under the tag of the item before it.
    if (!data)
        return 0;
    // A block that is not 268 bytes leaves kChartTagBlockSizeErr in LastStatus and keeps the item
    // out of the sort.
    LastStatus = TakeChartTagRecord(data, 0, &tagRecord, 0);
    return LastStatus == 0 ? 1 : 0;
}

int32 LVTRScrivelSortFrameCallback::ProcessLink() {
    UIDRef item = frame;
    // Reset for each item, so that one whose page the lookup does not fill in is not filed under
    // the page of the item before it.
    pageIndex = -1;
    GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 1, 1, nullptr);
    if (tagRecord.tagName[0] != 0)
        AddNumberedChartFrame();
    else
        AddPositionedChartFrame();
    return 0;
}

void LVTRScrivelSortFrameCallback::AddNumberedChartFrame() {
    PMString name;
    TLWPlatformPStringToPMString(name, tagRecord.tagName, 0);
    int32 error = 0;
    const int32 number = name.GetAsNumber(&error);
    // A tag that does not read as a number goes into neither list.
    if (error == 0)
        AddChartTagNumber(pageIndex, number);
}

// Finds the first listed frame that must follow this one and inserts before it. With entries at
// top 10, left 50 and top 40, left 20 on one page, a frame at top 10, left 90 passes the first and
// stops at the second, since 40 - 10 exceeds the tolerance. A frame at the same place as a listed
// one goes after it.
void LVTRScrivelSortFrameCallback::AddPositionedChartFrame() {
    PMRect bounds;
    GetPasteboardBounds(frame, &bounds);
    std::vector<UIDRef>& frames = gChartSortLists.frames;
    auto at = frames.begin();
    for (; at != frames.end(); ++at) {
        UIDRef entry = *at;
        int32 entryPage = -1;
        GetPageItemPageInfo(&entry, &entryPage, nullptr, nullptr, nullptr, 1, 1, 1, nullptr);
        // Positions are compared only within one page: entries of earlier pages are passed over,
        // and the first entry of a later page ends the search.
        if (entryPage != pageIndex) {
            if (entryPage > pageIndex)
                break;
            continue;
        }
        PMRect entryBounds;
        GetPasteboardBounds(*at, &entryBounds);
        if (entryBounds.top - bounds.top > kChartRowTolerance)
            break;
        if (std::abs(entryBounds.top - bounds.top) <= kChartRowTolerance &&
            bounds.left < entryBounds.left - kChartRowTolerance)
            break;
    }
    frames.insert(at, frame);
}
