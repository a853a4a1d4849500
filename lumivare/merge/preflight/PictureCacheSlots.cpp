// The picture cache the output modules see is what a preflight's clone step prepared: a slot per
// stored frame, an entry per placement of it, and the clone pair the entry names.
#include "merge/preflight/PictureCacheSlots.h"

#include "IDataBase.h"
#include "merge/assets/AssetTables.h"

int32 CountPictureCacheSlots() {
    return static_cast<int32>(gFrameAssetUses.size());
}

int16 GetPictureCacheSlot(int32 slot, UIDRef* frame, std::vector<PictureSlotEntry>* entries) {
    *frame = UIDRef();
    entries->clear();
    if (slot < 0 || static_cast<size_t>(slot) >= gFrameAssetUses.size())
        return 0;
    const FrameAssetUseEntry& object = gFrameAssetUses[static_cast<size_t>(slot)];
    *frame = UIDRef(nullptr, UID(static_cast<uint32>(object.frameUID)));
    for (const FrameAssetUse& use : object.uses) {
        PictureSlotEntry entry;
        entry.cacheIndex = use.assetIndex;
        entry.itemIndex = use.objectIndex;
        entry.pictureIndex = use.cloneIndex;
        entries->push_back(entry);
    }
    return 1;
}

void GetCachedPictureItems(IDataBase* database, const PictureSlotEntry& entry, UIDRef* first,
                           UIDRef* second) {
    *first = UIDRef();
    *second = UIDRef();
    if (!database || entry.cacheIndex < 0 || static_cast<size_t>(entry.cacheIndex) >= gPreflightAssets.size())
        return;
    const AssetObject* placement =
        gPreflightAssets[static_cast<size_t>(entry.cacheIndex)].objects.At(entry.itemIndex);
    const AssetClonePair* pair = placement ? placement->clones.At(entry.pictureIndex) : nullptr;
    if (!pair)
        return;
    // Stored UIDs come from a document file: one that is no item of this database names nothing.
    const auto item = [database](int32 uid) {
        const UID id(static_cast<uint32>(uid));
        return uid != 0 && database->IsValidUID(id) ? UIDRef(database, id) : UIDRef();
    };
    *first = item(pair->cloneUID);
    *second = item(pair->secondCloneUID);
}
