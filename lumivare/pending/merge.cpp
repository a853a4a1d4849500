#include "merge/DocumentPasses.h"
#include "merge/MergePictureSlots.h"
#include "merge/MergeStages.h"
#include "merge/MergeState.h"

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

#include "merge/batch/BatchProcessing.h"
#include "merge/batch/ProcessDocument.h"

// Without the process document dialog and the menu's preparation, the two choices that open a dialog
// of their own run it; the others start nothing, which leaves every document as it is.
int16 ProcessDocumentFromMenu(int16 status, int16 mode) {
    if (status != 0)
        return status;
    if (mode == 1)
        RunReportDialog();
    else if (mode == 2)
        RunBatchProcessDialog();
    return 0;
}
