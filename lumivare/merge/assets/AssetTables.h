// The two process-wide tables a preflight leaves for the merge that follows it:
//
// - the asset-use list: one entry per frame that used assets, with the uses that frame made (asset,
//   PDF options, how often) and, once the preflight made them, the placed object and clone each use
//   may take instead of placing its file again;
// - the preflight asset table: one record per asset file, with the objects the preflight placed from
//   it, each with its clones.
//
// Both keep room for their most common length inside each entry (one use per frame, one object per
// asset, four clones per object) and take storage only beyond it; ClearAssetTables empties them
// without giving back the tables' own storage, which the next run fills again.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A list with room for N entries inside itself; longer lists move to allocated storage.
template <class T, size_t N> class InlineList {
public:
    InlineList() = default;
    InlineList(const InlineList& other) { *this = other; }
    InlineList& operator=(const InlineList& other) {
        if (this == &other)
            return *this;
        Clear();
        for (const T& entry : other)
            Append(entry);
        return *this;
    }

    int32 Length() const { return fLength; }
    bool IsEmpty() const { return fLength == 0; }
    // Whether it outgrew its inline room.
    bool IsAllocated() const { return fOverflow != nullptr; }
    // Null outside the list.
    T* At(int32 index) { return index >= 0 && index < fLength ? &Data()[index] : nullptr; }
    const T* At(int32 index) const { return index >= 0 && index < fLength ? &Data()[index] : nullptr; }
    T* begin() { return Data(); }
    T* end() { return Data() + fLength; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + fLength; }

    void Append(const T& entry) {
        if (static_cast<size_t>(fLength) == N && !fOverflow) {
            fOverflow = std::make_unique<std::vector<T>>(fInline, fInline + N);
            std::fill(fInline, fInline + N, T());
        }
        if (fOverflow)
            fOverflow->push_back(entry);
        else
            fInline[fLength] = entry;
        fLength += 1;
    }
    // Empties the list and frees what it allocated.
    void Clear() {
        fOverflow.reset();
        std::fill(fInline, fInline + N, T());
        fLength = 0;
    }

private:
    T* Data() { return fOverflow ? fOverflow->data() : fInline; }
    const T* Data() const { return fOverflow ? fOverflow->data() : fInline; }

    T fInline[N] = {};
    std::unique_ptr<std::vector<T>> fOverflow;
    int32 fLength = 0;
};

// ---- The asset-use list ----

// One use of a frame: the asset and PDF options it placed with, and how many records did so.
struct FrameAssetUse {
    int32 assetIndex = -1; // into the asset list; -1 when the frame received no file
    int32 reserved = 0;
    int32 objectIndex = -1; // the preflight's placed object for this use; -1 for none
    int32 cloneIndex = -1;  // and the clone of it that this use takes; -1 for none
    int32 useCount = 0;
    int32 pdfPage = 0;
    int32 pdfCropTo = 0;
    int16 pdfTransparent = 0;
};

struct FrameAssetUseEntry {
    int32 frameUID = 0;
    int32 cloneUID = 0; // the frame's own clone, set by the preflight; 0 for none
    InlineList<FrameAssetUse, 1> uses;
};

extern std::vector<FrameAssetUseEntry> gFrameAssetUses;

// Counts one use of the asset with the PDF options by the frame: a use with the same asset and options
// counts once more, else the frame gets a new use (and a new entry on its first use). The callers
// record only while assets are tracked.
void RecordFrameAssetUse(int32 frameUID, int32 assetIndex, int32 pdfPage, int32 pdfCropTo,
                         int16 pdfTransparent);
// *destination becomes a copy of *source, uses included.
void CopyAssetUseList(FrameAssetUseEntry* destination, const FrameAssetUseEntry* source);
// The entry of the frame, or null.
const FrameAssetUseEntry* FindFrameAssetUses(int32 frameUID);

// ---- The preflight asset table ----

struct AssetClonePair {
    int32 cloneUID = 0;
    int32 secondCloneUID = 0; // the item that came with the clone (a group picture's second item)
};

// An object the preflight placed from an asset file.
struct AssetObject {
    int32 id = 0;
    int32 values[4] = {0, 0, 0, 0};
    PMString name;
    int32 useCount = 0;
    int32 linkCount = 0;  // the number of links the placed object holds
    int32 groupValue = 0; // read as int16
    InlineList<AssetClonePair, 4> clones;
};

// A span of {int32, PMString} items, as the object records begin.
struct IdName {
    int32 id = 0;
    PMString name;
};

// *destination becomes a copy of *source, clones included.
void CopyAssetObject(AssetObject* destination, const AssetObject* source);
// Lets go of the object's name and of the clone storage it allocated; the object is then empty.
void DestroyAssetObject(AssetObject* object);
// Empties the names of count items from first.
void DestroyIdNameSpan(IdName* first, int32 count);

struct PreflightAssetRecord {
    PMString path; // the resolved file; empty when the asset was missing
    PMString data;
    PMString status;
    int32 fileType = 0; // the asset list's kind of the file
    InlineList<AssetObject, 1> objects;
};

extern std::vector<PreflightAssetRecord> gPreflightAssets;

// Empties both tables.
void ClearAssetTables();
