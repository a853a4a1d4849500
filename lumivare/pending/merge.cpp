#include "merge/DocumentPasses.h"
#include "merge/MergePictureSlots.h"
#include "merge/MergeStages.h"
#include "merge/MergeState.h"

#include "merge/batch/BatchProcessing.h"

uint8 IsBatchRunInProgress() {
    return 0;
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

void ClearVarLinkReportList() {}

#include "walkers/callbacks/LVTRReportEntries.h"

int16 AddVarLinkReportRecord(const RecordDefinition*, const dbLinkRec*, const UIDRef&, int32, int32,
                             ConstStringPtr, int16 status) {
    return status;
}

#include "merge/BatchList.h"

int32 GetBatchItemCount() {
    return 0;
}

void GetBatchItemName(int32, StringPtr name) {
    name[0] = 0;
}

int32 GetBatchCurrentIndex() {
    return -1;
}

#include "merge/ProcessState.h"
#include "merge/reports/ReportFile.h"

// Without the batch processor a batch run ends at once, with nothing processed and no report kept.
OSErr RunBatchListStep(OSErr status) {
    CloseReportFile();
    gProcessState.processBatchList = 0;
    gProcessState.processReport = 0;
    gProcessState.processRunning = 0;
    return status;
}
