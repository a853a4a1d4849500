#include "merge/DocumentPasses.h"
#include "merge/MergePictureSlots.h"
#include "merge/MergeStages.h"
#include "merge/MergeState.h"
#include "merge/module/FrameLinkWalk.h"

int32 WalkFrameLinks(const UIDRef&, std::vector<FrameLinkFound>* links) {
    if (links)
        links->clear();
    return 1;
}

int16 IsAssetTrackingOn() {
    return 0;
}

#include "merge/batch/BatchProcessing.h"

OSErr RunBatchProcessing(OSErr status) {
    return status;
}

uint8 IsBatchRunInProgress() {
    return 0;
}

uint8 IsDocumentProcessingRunning() {
    return 0;
}

#include "merge/preflight/AssetTracking.h"

OSErr StopAssetTracking(OSErr status) {
    return status;
}

int32 CountPictureCacheSlots() {
    return 0;
}

int16 GetPictureCacheSlot(int32, UIDRef* frame, std::vector<PictureSlotEntry>* entries) {
    *frame = UIDRef();
    entries->clear();
    return 0;
}

void GetCachedPictureItems(IDataBase*, const PictureSlotEntry&, UIDRef* first, UIDRef* second) {
    *first = UIDRef();
    *second = UIDRef();
}

#include "merge/MergeReports.h"

bool IsMergeReportOpen() {
    return false;
}

int16 AddTextLinkReportRecord(uint8, const uint8*, int32, const uint8*, int32, int16, ConstStringPtr, uint8,
                              uint8, uint8, Handle, int32, const UIDRef&, int16 status) {
    return status;
}

int16 AddFrameLinkReportRecord(const dbLinkRec*, uint8, ConstStringPtr, ConstStringPtr, int16, int32,
                               ConstStringPtr, ConstStringPtr, uint8, uint8, uint8, Handle, const UIDRef&,
                               uint8, int16, int16 status) {
    return status;
}

int16 AddAssetUse(const ExtractionRecord*, const uint8*, int32, int16, int16 status) {
    return status;
}

#include "merge/preflight/PreflightRun.h"

OSErr SetUpPreflight(int16*, OSErr status) {
    return status;
}

OSErr SavePreflightResults(OSErr status) {
    return status;
}

void ClearVarLinkReportList() {}

#include "walkers/callbacks/LVTRReportEntries.h"

int16 AddVarLinkReportRecord(const RecordDefinition*, const dbLinkRec*, const UIDRef&, int32, int32,
                             ConstStringPtr, int16 status) {
    return status;
}
