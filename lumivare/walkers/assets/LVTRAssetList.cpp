/*
 * Keeps the entries in one vector and finds them by a linear scan that ignores case. Names that
 * come as C strings are turned into host strings first, so that AddAsset and FindAsset compare
 * them alike whatever their encoding. An entry's index is its place in the vector; additions go to
 * the end, so an index stays good until ClearAssetList. Entries are handed out as copies, and an
 * output passed as null is skipped.
 */
#include "walkers/assets/LVTRAssetList.h"

#include "portability/TLWTextConversions.h"

#include <vector>

namespace {
std::vector<AssetEntry> gAssetList;

PMString NameAsPMString(const char* name, int16 nameEncoding) {
    PMString text("", PMString::kNoTranslate);
    if (nameEncoding == 1)
        TLWUTF8CStringToPMString(name, text);
    else if (name)
        text = PMString(name, PMString::kNoTranslate);
    return text;
}

// The first entry of that name, or -1.
int32 IndexOfName(const PMString& name) {
    // At most one entry can match, since AddOrUpdateAsset appends a name only after this scan has
    // failed to find it.
    for (size_t i = 0; i < gAssetList.size(); ++i)
        if (gAssetList[i].name.IsEqual(name, kFalse))
            return static_cast<int32>(i);
    return -1;
}
} // namespace

void AddAsset(const char* name, const char* path, int16 nameEncoding, int32 kind,
              const AssetFetchInfo* fetchInfo, int32* index) {
    PMString pathText("", PMString::kNoTranslate);
    TLWUTF8CStringToPMString(path, pathText);
    AddOrUpdateAsset(NameAsPMString(name, nameEncoding), pathText, nameEncoding, kind, fetchInfo, index);
}

void AddOrUpdateAsset(const PMString& name, const PMString& path, int16 nameEncoding, int32 kind,
                      const AssetFetchInfo* fetchInfo, int32* index) {
    const int32 found = IndexOfName(name);
    if (found >= 0) {
        AssetEntry& entry = gAssetList[static_cast<size_t>(found)];
        entry.path = path;
        // Without a new record the entry keeps its earlier download outcome and verified mark.
        if (fetchInfo)
            entry.fetchInfo = *fetchInfo;
        if (index)
            *index = found;
        return;
    }
    AssetEntry entry;
    entry.name = name;
    entry.path = path;
    entry.kind = kind;
    entry.nameEncoding = nameEncoding;
    if (fetchInfo)
        entry.fetchInfo = *fetchInfo;
    // Taken before push_back, the size is the place the entry is about to get: 2 when two are
    // listed.
    if (index)
        *index = static_cast<int32>(gAssetList.size());
    gAssetList.push_back(entry);
}

int16 FindAsset(const char* name, char* path, int16 nameEncoding, int32* kind, AssetFetchInfo* fetchInfo,
                int32* index) {
    const int32 found = IndexOfName(NameAsPMString(name, nameEncoding));
    if (found < 0)
        return 0;
    const AssetEntry& entry = gAssetList[static_cast<size_t>(found)];
    if (path) {
        // A copy, because SetTranslatable alters the string and the listed one must stay as it is.
        PMString listed = entry.path;
        listed.SetTranslatable(kFalse);
        TLWPMStringToUTF8CString(listed, path, kAssetPathSize);
    }
    if (kind)
        *kind = entry.kind;
    if (fetchInfo)
        *fetchInfo = entry.fetchInfo;
    if (index)
        *index = found;
    return 1;
}

int16 GetAssetEntry(uint32 index, PMString* name, PMString* path, int16* nameEncoding, int32* kind,
                    AssetFetchInfo* fetchInfo) {
    if (index >= gAssetList.size())
        return 0;
    const AssetEntry& entry = gAssetList[index];
    if (name)
        *name = entry.name;
    if (path)
        *path = entry.path;
    if (nameEncoding)
        *nameEncoding = entry.nameEncoding;
    if (kind)
        *kind = entry.kind;
    if (fetchInfo)
        *fetchInfo = entry.fetchInfo;
    return 1;
}

void CountAssets(int32* found, int32* missing) {
    if (found)
        *found = 0;
    if (missing)
        *missing = 0;
    if (!found && !missing)
        return;
    for (const AssetEntry& entry : gAssetList) {
        // A path counts as found while it is still unverified; an entry with an empty path is
        // missing whatever its verified mark says.
        int32* counter =
            !entry.path.empty() && entry.fetchInfo.verified != kAssetVerifiedMissing ? found : missing;
        if (counter)
            ++*counter;
    }
}

void ClearAssetList() {
    gAssetList.clear();
}
