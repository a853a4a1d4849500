// The merge control's answers to the merge and user-interface layers below it. Filled as the module
// loads, as the merge's own routines are (MergeRoutines.cpp), so that no code runs before they are.
#include "merge/MergeControlRoutines.h"

#include "drivers/LVTRIdleTask.h"
#include "drivers/MergeStages.h"
#include "drivers/MergeStart.h"

namespace {
const MergeControlRoutines kMergeControl = {
    &StartMerge,  &PrepareMerge,       &ResetForMergeStart, &TakeDocumentIntoState,
    &RunOneChunk, &ProcessRecordChunk, &RunIdleTask,        &ShowPendingEngineError,
};

[[maybe_unused]] const bool kMergeControlFilled = (UseMergeControl(&kMergeControl), true);
} // namespace
