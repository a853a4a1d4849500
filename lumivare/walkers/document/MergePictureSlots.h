// The merge's picture cache as the output modules see it: slots, each naming a frame of the template
// and the placements the cache holds for it. RepositionCachedPictures puts the cached pictures back
// onto their frames between record chunks; it reads the slots through the merge routines
// (data/access/MergeState.h), as the merge's preflight keeps them (merge/preflight/PictureCacheSlots.h).
#pragma once

#include "portability/TLWTypes.h"

// One placement a slot holds; -1 in any index means none.
struct PictureSlotEntry {
    int32 cacheIndex = -1;
    int32 itemIndex = -1;
    int32 pictureIndex = -1;
};
