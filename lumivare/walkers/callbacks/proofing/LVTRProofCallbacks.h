// The processors that change what links show before or instead of a merge: the proof puts in place of
// each link's text (or a linked frame's content) a text naming the link, so that a layout can be
// reviewed without data; the optimiser cuts each link's text down to its first character, which keeps
// a template small before a merge refills it. Both have frame twins (walkers/layout/
// LVTRProofFrameCallbacks.h); the callers run both over one document.
//
// They change links only while the engine status (LastStatus) is 0, so a failure earlier in a walk
// makes them pass over every later link.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

struct ExtractionRecord;
struct RecordDefinition;

// Non-zero: proof texts show the key of every link, "1" included (set while more than one key is in
// use); zero: they leave a key "1" out.
extern int16 showLinkKeys;

// The proof text of a link: the chevrons around its extraction record's name, followed by "(key)"
// unless the key is "1" and showLinkKeys is 0.
PMString MakeProofText(const dbLinkRec& link);
// 1 when the optimiser and the group-picture removal must leave the link's content alone: the link
// or its extraction record is locked (a merge never refills a locked link, so its text is all it has).
int16 IsLinkContentKept(const dbLinkRec& link, const ExtractionRecord& record);
// 1 when the 2-D barcode module claims the item as one of its barcodes (with its extra flag): its
// text is the barcode's data, which no proof or optimisation cuts.
int16 IsClaimedBarcodeFrame(const UIDRef& item);

class LVTRProofStoryCallback : public LVTRLinkStoryCallback, public LVTRProcessorErrorRecord {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRProofStoryCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: `frame` (may be null) first, then `story`, with this processor's cancel flag.
    int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                          IFrameCallback* frame) override;
};

class LVTROptimizeStoryCallback : public LVTRProofStoryCallback {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTROptimizeStoryCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // No link of a story shown in a 2-D barcode frame: the barcode is made of all its text.
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    ExtractionRecord* extractionRecord = nullptr;
};
