/*
 * Keeps one borrowed pointer to the routine table; UseMergeControl must set it before
 * GetMergeControl dereferences it.
 */
#include "merge/MergeControlRoutines.h"

namespace {
const MergeControlRoutines* gMergeControl = nullptr;
} // namespace

const MergeControlRoutines& GetMergeControl() {
    return *gMergeControl;
}

void UseMergeControl(const MergeControlRoutines* routines) {
    gMergeControl = routines;
}
