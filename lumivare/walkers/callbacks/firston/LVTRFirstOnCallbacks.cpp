#include "walkers/callbacks/firston/LVTRFirstOnCallbacks.h"

#include "IMultiColumnTextFrame.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemOperations.h"

#include <algorithm>
#include <cstring>

namespace {

// The link's extraction record when the link can be an occurrence of a first-on name; null for a link
// whose record is missing or that asks the tracker itself.
const ExtractionRecord* FirstOnSourceRecord(const RecordDefinition* definition, const dbLinkRec& link) {
    ExtractionRecord* record = nullptr;
    FindExtractionRecordByName(definition, link.extractionRecord, &record, noErr);
    if (!record || record->magicKey[0] == kMagicKeyFirstOnPage ||
        record->magicKey[0] == kMagicKeyFirstOnSpread)
        return nullptr;
    return record;
}

// The end of the text the frame shows (a text frame's columns or a text path); `fallback` for anything
// else.
int32 ShownTextEnd(const UIDRef& frame, int32 fallback) {
    InterfacePtr<IMultiColumnTextFrame> columns(frame, UseDefaultIID());
    if (columns)
        return columns->TextStart() + columns->TextSpan();
    InterfacePtr<ITextOnPathFrame> path(frame, UseDefaultIID());
    if (path)
        return path->TextStart() + path->TextSpan();
    return fallback;
}

} // namespace

void CopyLinkRecord(dbLinkRec* destination, const dbLinkRec* source) {
    std::memcpy(destination, source, sizeof(dbLinkRec));
    destination->auxKeys = nullptr;
}

int16 FindOrAddFirstOnEntry(FirstOnList<FirstOnEntry>* entries, ConstStringPtr name, FirstOnEntry** entry) {
    *entry = nullptr;
    for (FirstOnEntry& candidate : *entries) {
        if (TLWComparePStrings(candidate.linkName, name) == 0) {
            *entry = &candidate;
            return 1;
        }
    }
    FirstOnEntry fresh{};
    TLWCopyPString(fresh.linkName, name);
    for (int32 slot = 0; slot < kFirstOnSlotCount; ++slot)
        InitFirstOnSlot(&fresh.slots[slot], slot);
    *entry = entries->Append(fresh);
    return *entry ? 1 : 0;
}

void RecordFirstOnOccurrence(FirstOnKeyedRecord* record, ConstStringPtr name, const PMRect& bounds,
                             const dbLinkRec& link) {
    FirstOnEntry* entry = nullptr;
    if (!FindOrAddFirstOnEntry(&record->entries, name, &entry))
        return;
    for (int32 index = 0; index < kFirstOnSlotCount; ++index) {
        FirstOnSlot& slot = entry->slots[index];
        if (!IsBetterInFirstOnSlot(index, bounds, slot.bounds))
            continue;
        slot.bounds = bounds;
        CopyLinkRecord(&slot.link, &link);
    }
}

LVTRCalcFirstOnFrameLinksCallback::LVTRCalcFirstOnFrameLinksCallback(int16 showProgressFlag,
                                                                     int32 progressTotal,
                                                                     const PMString& titleKey,
                                                                     FirstOnKeyedRecord* record)
    : keyedRecord(record) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTRCalcFirstOnFrameLinksCallback::IsLinkData(Ptr data) {
    extractionRecord = nullptr;
    if (!data)
        return 0;
    LastStatus = DecodeLinkTag(data, 0, &link, LastStatus);
    // A record that does not decode holds nothing to compare: it is no occurrence.
    if (LastStatus != 0)
        return 0;
    extractionRecord = FirstOnSourceRecord(definition, link);
    return extractionRecord ? 1 : 0;
}

int32 LVTRCalcFirstOnFrameLinksCallback::ProcessLink() {
    if (!keyedRecord || !extractionRecord)
        return 0;
    const PMRect bounds = keyedRecord->coordinateMode == kFirstOnPageCoordinates
                              ? GetFrameBoundsInPageSpace(frame)
                              : GetItemSpreadBounds(frame);
    RecordFirstOnOccurrence(keyedRecord, extractionRecord->name, bounds, link);
    return 0;
}

LVTRCalcFirstOnTextLinksCallback::LVTRCalcFirstOnTextLinksCallback(int16 showProgressFlag,
                                                                   int32 progressTotal,
                                                                   const PMString& titleKey,
                                                                   FirstOnKeyedRecord* record)
    : keyedRecord(record) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTRCalcFirstOnTextLinksCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    extractionRecord = nullptr;
    if (!IsOwnersLink(attribute, ownerName, &link) || LastStatus != 0)
        return 0;
    extractionRecord = FirstOnSourceRecord(definition, link);
    return extractionRecord ? 1 : 0;
}

int32 LVTRCalcFirstOnTextLinksCallback::ProcessLink(ITextModel* model) {
    if (!keyedRecord || !extractionRecord)
        return 0;
    // Only the part in the frame of the link's start is measured: the glyph boxes of the next frame of
    // a thread are in that frame's coordinates, which cannot be mixed with these.
    const UIDRef& linkFrameRef = GetLinkFrame();
    const int32 end = std::min(linkStart + linkLength, ShownTextEnd(linkFrameRef, linkStart + linkLength));
    PMRect inFrame;
    if (GetTextRangeBounds(model, linkStart, end, &inFrame) != 0)
        return 0;
    PMRect bounds;
    // Text whose frame has no place on a page or spread has no reading order there.
    if (TransformItemBounds(keyedRecord->coordinateMode, linkFrameRef, &inFrame, &bounds, nullptr, nullptr,
                            nullptr, nullptr) != 0)
        return 0;
    RecordFirstOnOccurrence(keyedRecord, extractionRecord->name, bounds, link);
    return 0;
}
