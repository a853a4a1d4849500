// A slug blob as documents and page items hand it over: every record type looked up in exactly its
// bytes (a memory-service block of that size, so that a read past it is caught), then a record
// replaced in it. The store promises that a replaced record can be found again with its data, in a
// blob whose block is exactly its header's length and ends in that record.
#include "FuzzHost.h"

#include "MemoryServiceControl.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

// The type of a record to look up: every type the store keeps, and one named by the input.
std::vector<uint32> TypesToFind(uint32 fromInput) {
    std::vector<uint32> types;
    for (const SlugRecordType& entry : kSlugRecordTypes)
        types.push_back(entry.type);
    types.push_back(fromInput);
    return types;
}

uint32 ReadBE32(const uint8_t* bytes) {
    return (uint32(bytes[0]) << 24) | (uint32(bytes[1]) << 16) | (uint32(bytes[2]) << 8) | uint32(bytes[3]);
}

bool BlobIsWhole(Ptr blob) {
    const uint32 size = TLWGetPtrSize(blob);
    return size >= kSlugBlobHeaderSize && ReadBE32(reinterpret_cast<const uint8_t*>(blob)) + 8ull == size;
}

void LookUpEverything(Ptr blob, uint32 inputType) {
    for (uint32 type : TypesToFind(inputType)) {
        Ptr data = nullptr;
        uint32 size = 0;
        const int16 found = FindSlugRecord(blob, type, &data, &size);
        if (found && (!data || TLWGetPtrSize(data) != size))
            std::abort();
        if (!found && data)
            std::abort();
        TLWDisposePtr(data);
        if (FindSlugRecord(blob, type, nullptr, nullptr) != found)
            std::abort();
    }
}

// Replaces the record of `type` by `data`: the blob must end in the new record, and a lookup of the
// type must find one.
void ReplaceAndFind(Ptr* blob, uint32 type, const uint8_t* data, uint32 size) {
    if (!ReplaceSlugRecord(blob, type, data, size))
        return;
    if (!*blob || !BlobIsWhole(*blob))
        std::abort();
    const uint32 blobSize = TLWGetPtrSize(*blob);
    if (blobSize < kSlugBlobHeaderSize + kSlugRecordHeaderSize + size)
        std::abort();
    const auto* record = reinterpret_cast<const uint8_t*>(*blob) + blobSize - size - kSlugRecordHeaderSize;
    if (ReadBE32(record) != size || ReadBE32(record + 4) != type ||
        (size > 0 && std::memcmp(record + kSlugRecordHeaderSize, data, size) != 0))
        std::abort();
    if (!FindSlugRecord(*blob, type, nullptr, nullptr))
        std::abort();
}
} // namespace

// The input: four bytes naming a type to look up and replace, then the blob.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 4 || size > kLargestInput)
        return 0;
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    const uint32 type = ReadBE32(data);
    const uint8_t* blobBytes = data + 4;
    const uint32 blobSize = static_cast<uint32>(size - 4);
    {
        Ptr blob = TLWNewPtr(blobSize);
        if (!blob)
            return 0;
        if (blobSize > 0)
            std::memcpy(blob, blobBytes, blobSize);
        LookUpEverything(blob, type);

        // A record whose data is the blob's own first bytes, then its removal.
        const uint32 recordSize = blobSize < 32 ? blobSize : 32;
        ReplaceAndFind(&blob, type, blobBytes, recordSize);
        LookUpEverything(blob, type);
        if (ReplaceSlugRecord(&blob, type, nullptr, 0) && blob && !BlobIsWhole(blob))
            std::abort();
        LookUpEverything(blob, type);
        TLWDisposePtr(blob);
    }
    {
        // Removal first, on the blob as it came.
        Ptr blob = TLWNewPtr(blobSize);
        if (!blob)
            return 0;
        if (blobSize > 0)
            std::memcpy(blob, blobBytes, blobSize);
        if (ReplaceSlugRecord(&blob, type, nullptr, 0) && blob && !BlobIsWhole(blob))
            std::abort();
        TLWDisposePtr(blob);
    }
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
