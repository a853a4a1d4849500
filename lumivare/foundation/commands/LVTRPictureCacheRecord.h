// The picture cache record of a frame ('zidI'): which picture-placement cache entry was placed into the
// frame, and whether it was placed now or reused from the cache. Always kept in the VDP storage (mode
// 0), whatever the operating mode.
//
//   0  int32  cache entry      little-endian
//   4  int16  placed now       1 placed now, 0 reused from the cache
//
// A record of any other size is absent.
#pragma once

#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <cstddef>

struct PictureCacheRecord {
    LEInt32 entry;
    LEInt16 placedNow;
};
constexpr uint32 kPictureCacheRecordSize = 6;
TLW_PIN(PictureCacheRecord, entry, 0, 4);
TLW_PIN(PictureCacheRecord, placedNow, 4, 2);
static_assert(sizeof(PictureCacheRecord) == kPictureCacheRecordSize, "a picture cache record is 6 bytes");

// 1 with the record's values when the frame has one; 0 (outputs untouched) otherwise.
int16 ReadPictureCacheRecord(const UIDRef& frame, int32* entry, int16* placedNow);
// The slug write's result: 1 when stored.
int16 WritePictureCacheRecord(const UIDRef& frame, int32 entry, int16 placedNow);
