// The merge's picture cache as the output modules see it: slots, each naming a frame of the template
// and the placements the cache holds for it. RepositionCachedPictures puts the cached pictures back
// onto their frames between record chunks.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDataBase;

// One placement a slot holds; -1 in any index means none.
struct PictureSlotEntry {
    int32 cacheIndex = -1;
    int32 itemIndex = -1;
    int32 pictureIndex = -1;
};

int32 CountPictureCacheSlots();
// 1 with the slot's frame and its entries; 0 (outputs cleared) for a slot outside the cache.
int16 GetPictureCacheSlot(int32 slot, UIDRef* frame, std::vector<PictureSlotEntry>* entries);
// The cached picture items of an entry in the database (each invalid when the entry has none).
void GetCachedPictureItems(IDataBase* database, const PictureSlotEntry& entry, UIDRef* first, UIDRef* second);
