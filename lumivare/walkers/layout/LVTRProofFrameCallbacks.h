// The frame twins of the proof and the optimiser, and the removal of group pictures from linked
// frames. A proof of a frame that is no text frame shows its text as a picture, which is why they live
// with the placement code.
//
// They change frames only while the engine status (LastStatus) is 0, so a failure earlier in a walk
// makes them pass over every later frame.
#pragma once

#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

struct ExtractionRecord;
struct RecordDefinition;

// frameKind as AcceptFrameKind takes it.
class LVTRProofFrameCallback : public LVTRLinkFrameCallback, public LVTRProcessorErrorRecord {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRProofFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                           int32 frameKind);

    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int32 frameKind = 2;
    ExtractionRecord* extractionRecord = nullptr;
};

class LVTROptimizeTextFrameCallback : public LVTRProofFrameCallback {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTROptimizeTextFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                  int32 frameKind);

    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    // The link's extraction record, found with the engine status chained; null when there is none.
    ExtractionRecord* FindLinkRecord();
};

// Removes the group picture a linked frame holds. A link whose no-data setting keeps the frame (nodata
// 1) is put to the user first (dialog 292); declining ends the walk.
class LVTRDeleteGroupPictureCallback : public LVTROptimizeTextFrameCallback {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTRDeleteGroupPictureCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                   int32 frameKind);

    int32 ProcessLink() override;

protected:
    int16 removeAll = 0;
};
