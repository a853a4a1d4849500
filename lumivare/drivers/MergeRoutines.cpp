// The merge's answers to the layers below it. They are filled as the module loads rather than at the
// plug-in's start-up, so that code of the lower layers run before start-up (or without it, as in a
// test of one layer) already reaches the merge's own routines.
#include "data/access/MergeState.h"

#include "merge/MergeLists.h"
#include "merge/assets/PreflightClones.h"
#include "merge/batch/BatchProcessing.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/preflight/PictureCacheSlots.h"
#include "merge/records/RecordOrder.h"
#include "merge/reports/VarLinkReport.h"

namespace {
const MergeRoutines kMergeRoutines = {
    &CheckRecordInRange,     &RecordNumberForPageSlot,   &FirstRecordOfStack,     &SheetCounterForSlot,
    &JobSheetCounterForSlot, &CountActivePagesInSlot,    &PageSetPositionOfSlot,  &GetPagesPerSlot,
    &ResolveOwningPageItem,  &IsAssetTrackingOn,         &IsBatchRunInProgress,   &FindCloneGroupValue,
    &CountPictureCacheSlots, &GetPictureCacheSlot,       &GetCachedPictureItems,  &AddLinkResourceIssue,
    &AddPlacedPictureIssue,  &AddTextFrameResourceIssue, &AddVarLinkReportRecord,
};

[[maybe_unused]] const bool kMergeRoutinesFilled = (UseMergeRoutines(&kMergeRoutines), true);
} // namespace
