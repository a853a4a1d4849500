/*
 * Keeps the two tables that tie frames to the assets they used and assets to the objects placed
 * from them. Recording fills the use list one frame at a time, and lookups by frame UID read it
 * back. A use points into the asset table by index, so the two tables are only meaningful
 * together.
 */
#include "merge/assets/AssetTables.h"

std::vector<FrameAssetUseEntry> gFrameAssetUses;
std::vector<PreflightAssetRecord> gPreflightAssets;

namespace {
// The pointer goes into the vector itself, so it holds only until an entry is added or the table
// is cleared.
FrameAssetUseEntry* FindEntry(int32 frameUID) {
    for (FrameAssetUseEntry& entry : gFrameAssetUses)
        if (entry.frameUID == frameUID)
            return &entry;
    return nullptr;
}

// The count and the object and clone indices are left out: they are results of a use, not part of
// what makes it the same.
bool SameUse(const FrameAssetUse& use, int32 assetIndex, int32 pdfPage, int32 pdfCropTo,
             int16 pdfTransparent) {
    return use.assetIndex == assetIndex && use.pdfPage == pdfPage && use.pdfCropTo == pdfCropTo &&
           use.pdfTransparent == pdfTransparent;
}
} // namespace

void RecordFrameAssetUse(int32 frameUID, int32 assetIndex, int32 pdfPage, int32 pdfCropTo,
                         int16 pdfTransparent) {
    FrameAssetUse use;
    use.assetIndex = assetIndex;
    use.useCount = 1;
    use.pdfPage = pdfPage;
    use.pdfCropTo = pdfCropTo;
    use.pdfTransparent = pdfTransparent;
    FrameAssetUseEntry* entry = FindEntry(frameUID);
    if (!entry) {
        FrameAssetUseEntry added;
        added.frameUID = frameUID;
        added.uses.Append(use);
        gFrameAssetUses.push_back(std::move(added));
        return;
    }
    // Asset 3 placed by one frame with page 1, page 1 and page 2 ends as two uses, counted 2 and
    // 1.
    for (FrameAssetUse& known : entry->uses) {
        if (SameUse(known, assetIndex, pdfPage, pdfCropTo, pdfTransparent)) {
            known.useCount += 1;
            return;
        }
    }
    entry->uses.Append(use);
}

void CopyAssetUseList(FrameAssetUseEntry* destination, const FrameAssetUseEntry* source) {
    if (destination && source)
        *destination = *source;
}

const FrameAssetUseEntry* FindFrameAssetUses(int32 frameUID) {
    return FindEntry(frameUID);
}

void CopyAssetObject(AssetObject* destination, const AssetObject* source) {
    if (destination && source)
        *destination = *source;
}

void DestroyAssetObject(AssetObject* object) {
    if (!object)
        return;
    object->name = PMString();
    object->clones.Clear();
}

void DestroyIdNameSpan(IdName* first, int32 count) {
    for (int32 i = 0; first && i < count; ++i)
        first[i].name = PMString();
}

// Both tables go together, since a use that outlived its asset records would index into those of
// the next run.
void ClearAssetTables() {
    for (PreflightAssetRecord& record : gPreflightAssets) {
        for (AssetObject& object : record.objects)
            DestroyAssetObject(&object);
        record.objects.Clear();
    }
    gPreflightAssets.clear();
    for (FrameAssetUseEntry& entry : gFrameAssetUses)
        entry.uses.Clear();
    gFrameAssetUses.clear();
}
