// The asset list: every distinct picture, file or URL value that the links of the current merge or
// preflight asked for, in the order first met, with where it was found (an empty path when it was
// not), its kind and, for URLs, the download's outcome. The resolver answers repeated values from it;
// the preflight counts, verifies, lists and collects from it. Entries are never removed one by one.
//
// Names compare without regard to case. The list is one process-wide vector, used on the host's
// user-interface thread only.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"
#include "walkers/assets/LVTRAssetKinds.h"

struct AssetEntry {
    PMString name; // the link value as the link gave it; for a URL the URL
    PMString path; // the resolved full path; empty when the value was not found
    int32 kind = kAssetGenericFile;
    int16 nameEncoding = 0; // 1 UTF-8, otherwise the platform's 8-bit encoding
    AssetFetchInfo fetchInfo;
};

// The name in its encoding (1 UTF-8, else platform), the path always UTF-8; then AddOrUpdateAsset.
void AddAsset(const char* name, const char* path, int16 nameEncoding, int32 kind,
              const AssetFetchInfo* fetchInfo, int32* index);
// An entry of the same name gets the new path and, when one is given, the whole fetch record; its kind
// and encoding stay those of the first addition. Otherwise a new entry is appended (without a fetch
// record: nothing fetched, not verified). *index (may be null) is the entry's index.
void AddOrUpdateAsset(const PMString& name, const PMString& path, int16 nameEncoding, int32 kind,
                      const AssetFetchInfo* fetchInfo, int32* index);
// 1 when listed: its path as UTF-8 into `path` (kAssetPathSize bytes), its kind, fetch record and index
// into the outputs that are given; else 0 and nothing touched.
int16 FindAsset(const char* name, char* path, int16 nameEncoding, int32* kind, AssetFetchInfo* fetchInfo,
                int32* index);
// 0 for an index at or past the count (outputs untouched), else 1 with the entry copied.
int16 GetAssetEntry(uint32 index, PMString* name, PMString* path, int16* nameEncoding, int32* kind,
                    AssetFetchInfo* fetchInfo);
// Found: a path and not marked missing by the preflight; every other entry is missing.
void CountAssets(int32* found, int32* missing);
void ClearAssetList();
