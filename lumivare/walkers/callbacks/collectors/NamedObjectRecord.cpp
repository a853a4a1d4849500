/*
 * Stores a name as a fixed-size slug record on a page item and reads it back. Writing fills a
 * local struct and copies it into a memory-service block; reading copies the other way and checks
 * size and version before it takes the name. Both use RecordMode, so they look for the record in
 * the same mode.
 */
#include "walkers/callbacks/collectors/NamedObjectRecord.h"

#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>

namespace {
int16 RecordMode() {
    return GetSlugRecordMode(kSlugNamedObject, gOperatingMode);
}
} // namespace

void EncodeNamedObjectRecord(ConstStringPtr name, StoredNamedObjectRecord* record) {
    record->version = kNamedObjectRecordVersion;
    CopyPStringToField(record->name, name, sizeof(record->name));
}

int16 WriteNamedObjectRecord(const UIDRef* item, ConstStringPtr name) {
    // Without an item there is nothing to write: callers take that as done.
    if (!item)
        return 1;
    if (!name || name[0] == 0)
        return WriteItemSlugRecord(*item, kSlugNamedObject, nullptr, 0, RecordMode());
    Ptr data = TLWNewPtr(kNamedObjectRecordSize);
    if (!data)
        return 0;
    StoredNamedObjectRecord record;
    EncodeNamedObjectRecord(name, &record);
    std::memcpy(data, &record, kNamedObjectRecordSize);
    return WriteItemSlugRecord(*item, kSlugNamedObject, data, kNamedObjectRecordSize, RecordMode());
}

int16 ReadNamedObjectRecord(const UIDRef* item, StringPtr name) {
    if (!item || !name)
        return 1;
    // The result is 0 with or without a record, so a caller learns whether a name was found from
    // this length byte.
    name[0] = 0;
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadItemSlugRecord(*item, kSlugNamedObject, &data, &size, RecordMode()))
        return 0;
    // A short record, or one of a version this plug-in does not know, names nothing.
    if (size >= kNamedObjectRecordSize) {
        // Only the first 260 bytes are copied, so a longer record of version 1 still gives its
        // name.
        StoredNamedObjectRecord record;
        std::memcpy(&record, data, kNamedObjectRecordSize);
        if (record.version == kNamedObjectRecordVersion)
            TLWCopyPStringMax(name, record.name, sizeof(record.name));
    }
    // The block is freed here whether or not a name was taken from it.
    TLWDisposePtr(data);
    return 0;
}
