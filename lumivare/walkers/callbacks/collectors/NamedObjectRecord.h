// The named-object record ('zidJ') that scripts and output modules put on page items, so that an item
// can be found again by name.
//
// Stored form, 260 bytes:
//   0  int32, big-endian  version, 1
//   4  256 bytes          the name, a Pascal string of up to 255 bytes
#pragma once

#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

struct StoredNamedObjectRecord {
    BEInt32 version;
    uint8 name[256];
};

constexpr uint32 kNamedObjectRecordSize = 260;
constexpr int32 kNamedObjectRecordVersion = 1;
TLW_PIN(StoredNamedObjectRecord, version, 0, 4);
TLW_PIN(StoredNamedObjectRecord, name, 4, 256);
static_assert(sizeof(StoredNamedObjectRecord) == kNamedObjectRecordSize,
              "a named-object record is 260 bytes");

// The stored form of the name; the rest of the name field is zero.
void EncodeNamedObjectRecord(ConstStringPtr name, StoredNamedObjectRecord* record);

// Writes the name as the item's record; an empty or missing name removes the record. 1 when the write
// succeeded or there is no item, 0 otherwise.
int16 WriteNamedObjectRecord(const UIDRef* item, ConstStringPtr name);
// Empties `name` (a 256-byte buffer), then fills it from the item's record when there is one of version
// 1 and full size. 0, or 1 when an argument is missing.
int16 ReadNamedObjectRecord(const UIDRef* item, StringPtr name);
