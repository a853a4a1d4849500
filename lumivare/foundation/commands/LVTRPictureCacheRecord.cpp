/*
 * Packs the cache entry and the placed-now flag of a frame into a 6-byte slug and unpacks them
 * again; entry 5 placed now is stored as the bytes 05 00 00 00 01 00.
 */
#include "foundation/commands/LVTRPictureCacheRecord.h"

#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>

namespace {
constexpr int16 kVDPStorage = 0;
} // namespace

int16 ReadPictureCacheRecord(const UIDRef& frame, int32* entry, int16* placedNow) {
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadSlugRecord(frame, kSlugOnPageItem, kSlugPictureCache, &data, &size, kVDPStorage))
        return 0;
    PictureCacheRecord record;
    // Any other size would leave fields unfilled or drop bytes, so nothing is copied and the
    // caller's outputs stay untouched.
    const bool fits = data && size == kPictureCacheRecordSize;
    if (fits)
        std::memcpy(&record, data, kPictureCacheRecordSize);
    // Freed ahead of the size check's return, so that a record of the wrong size does not leak its
    // buffer.
    TLWDisposePtr(data);
    if (!fits)
        return 0;
    if (entry)
        *entry = record.entry;
    if (placedNow)
        *placedNow = record.placedNow;
    return 1;
}

int16 WritePictureCacheRecord(const UIDRef& frame, int32 entry, int16 placedNow) {
    const PictureCacheRecord record{entry, placedNow};
    Ptr data = TLWNewPtr(kPictureCacheRecordSize);
    if (!data)
        return 0;
    std::memcpy(data, &record, kPictureCacheRecordSize);
    return WriteSlugRecord(frame, kSlugOnPageItem, kSlugPictureCache, data, kPictureCacheRecordSize,
                           kVDPStorage);
}
