// The picture cache slots a preflight's clone step prepared, as the output modules read them.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"
#include "walkers/document/MergePictureSlots.h"

#include <vector>

class IDataBase;

int32 CountPictureCacheSlots();
// 1 with the slot's frame and its entries; 0 (outputs cleared) for a slot outside the cache.
int16 GetPictureCacheSlot(int32 slot, UIDRef* frame, std::vector<PictureSlotEntry>* entries);
// The cached picture items of an entry in the database (each invalid when the entry has none).
void GetCachedPictureItems(IDataBase* database, const PictureSlotEntry& entry, UIDRef* first, UIDRef* second);
