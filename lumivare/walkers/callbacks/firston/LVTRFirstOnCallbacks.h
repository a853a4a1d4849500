// The two processors that fill a first-on tracker's record of one page or spread: for every variable
// link met, frame links and text links alike, they keep per link name the best occurrence in each of the
// eight reading orders. They keep nothing of their own; the record outlives them and is compared with
// whatever earlier items left in it.
#pragma once

#include "PMRect.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

struct ExtractionRecord;
struct RecordDefinition;

// Copies the whole record; the copy never lends the source's aux-key handle.
void CopyLinkRecord(dbLinkRec* destination, const dbLinkRec* source);
// *entry = the first entry named exactly `name` (Pascal), or a new one appended with that name and eight
// fresh slots. 1; 0 when memory ran out (then *entry is null).
int16 FindOrAddFirstOnEntry(FirstOnList<FirstOnEntry>* entries, ConstStringPtr name, FirstOnEntry** entry);
// Puts the occurrence into every slot of the entry named `name` whose order it comes first in.
void RecordFirstOnOccurrence(FirstOnKeyedRecord* record, ConstStringPtr name, const PMRect& bounds,
                             const dbLinkRec& link);

class LVTRCalcFirstOnFrameLinksCallback : public LVTRLinkFrameCallback {
public:
    // `record` (not owned) receives the occurrences; its coordinateMode picks page (2) or spread (3)
    // coordinates. GetStatus answers 1 without a record definition in effect or memory.
    LVTRCalcFirstOnFrameLinksCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                      FirstOnKeyedRecord* record);

    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    const ExtractionRecord* extractionRecord = nullptr;
    FirstOnKeyedRecord* keyedRecord = nullptr;
};

class LVTRCalcFirstOnTextLinksCallback : public LVTRLinkStoryCallback {
public:
    LVTRCalcFirstOnTextLinksCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                     FirstOnKeyedRecord* record);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    const ExtractionRecord* extractionRecord = nullptr;
    FirstOnKeyedRecord* keyedRecord = nullptr;
};
