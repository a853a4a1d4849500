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
