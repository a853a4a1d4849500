// The merge's answers to the layers below it: each entry of the table is the merge's own routine.
// Several share a signature, so a routine in the wrong entry would still build.
#include "data/access/MergeState.h"
#include "merge/MergeLists.h"
#include "merge/assets/PreflightClones.h"
#include "merge/preflight/PictureCacheSlots.h"
#include "merge/reports/VarLinkReport.h"

#include <gtest/gtest.h>

TEST(MergeRoutines, TheWalkersReachTheMergesOwnRoutines) {
    const MergeRoutines& routines = GetMergeRoutines();
    EXPECT_EQ(routines.findCloneGroupValue, &FindCloneGroupValue);
    EXPECT_EQ(routines.countPictureCacheSlots, &CountPictureCacheSlots);
    EXPECT_EQ(routines.getPictureCacheSlot, &GetPictureCacheSlot);
    EXPECT_EQ(routines.getCachedPictureItems, &GetCachedPictureItems);
    EXPECT_EQ(routines.addLinkResourceIssue, &AddLinkResourceIssue);
    EXPECT_EQ(routines.addPlacedPictureIssue, &AddPlacedPictureIssue);
    EXPECT_EQ(routines.addTextFrameResourceIssue, &AddTextFrameResourceIssue);
    EXPECT_EQ(routines.addVarLinkReportRecord, &AddVarLinkReportRecord);
}
