#include "links/LVTRLinkTagCodec.h"

#include "portability/TLWMemory.h"

#include <cstring>

namespace {
constexpr uint32 kHeaderSize = sizeof(LinkTagBlobHeader);
constexpr uint32 kEntryHeaderSize = sizeof(LinkTagEntryHeader);

constexpr const char* kLockedEntry = "lk.r1";
constexpr const char* kAssociateMeEntry = "am.r1";
constexpr const char* kAuxKeysEntry = "ak.r1";
constexpr const char* kLegacyEntries[] = {"ms.r1", "mp.r1", "cn.r1"};

// The record's string entries in the order the encoder writes them, each with its field: the encoder,
// the decoder and the clearing of a record all walk this one list.
template <class Record, class Visit> void ForEachStringEntry(Record& record, Visit visit) {
    constexpr bool kAlways = true;
    constexpr bool kWhenNotEmpty = false;
    visit("ky.r1", kAlways, record.key);
    visit("sc.r1", kAlways, record.searchCriteria);
    visit("er.r1", kAlways, record.extractionRecord);
    visit("rl.r1", kAlways, record.ruleName);
    visit("sr.r1", kAlways, record.styleRecord);
    visit("m1.r1", kWhenNotEmpty, record.match1);
    visit("m2.r1", kWhenNotEmpty, record.match2);
    visit("m3.r1", kWhenNotEmpty, record.match3);
}

// Variants 0 and 2 keep their data; variant 1 keeps only the flags.
bool KeepsData(int16 variant) {
    return (variant & ~2) == 0;
}

uint32 AuxKeysSize(Handle keys) {
    return keys ? TLWGetHandleSize(keys) : 0;
}

// Shrinking a block where it stands takes no allocation, so emptying the keys cannot fail and never
// leaves older keys behind.
void EmptyAuxKeys(Handle keys) {
    if (keys && *keys)
        TLWSetPtrSize(*keys, 0);
}

// Writes a blob, or with no bytes only measures it: one layout routine serves both passes.
class BlobWriter {
public:
    explicit BlobWriter(uint8* bytes) : fBytes(bytes) {}

    uint32 Length() const { return fLength; }

    void Put(const void* source, uint32 count) {
        if (fBytes && count > 0)
            std::memcpy(fBytes + fLength, source, count);
        fLength += count;
    }
    void PutEntryHeader(const char* name, uint32 valueSize) {
        const uint8 nameLength = static_cast<uint8>(std::strlen(name));
        LinkTagEntryHeader header;
        header.length = static_cast<uint16>(kEntryHeaderSize + nameLength + valueSize);
        header.nameLength = nameLength;
        Put(&header, kEntryHeaderSize);
        Put(name, nameLength);
    }
    // A field's length byte beyond its room would carry the neighbouring field along: the text is cut
    // to the field.
    template <size_t N> void PutPascalEntry(const char* name, const uint8 (&field)[N]) {
        const uint8 length = field[0] < N - 1 ? field[0] : static_cast<uint8>(N - 1);
        PutEntryHeader(name, 1u + length);
        Put(&length, 1);
        Put(field + 1, length);
    }

private:
    uint8* fBytes;
    uint32 fLength = 0;
};

void LayOutBlob(const dbLinkRec& record, BlobWriter* writer) {
    LinkTagBlobHeader header;
    header.totalLength = 0; // stored once the length is known
    header.version = kLinkTagBlobVersion;
    header.kind = static_cast<uint16>(2 * record.variant + (record.locked ? 1 : 0));
    writer->Put(&header, kHeaderSize);

    const uint8 emptyValue = 0;
    if (record.locked) {
        writer->PutEntryHeader(kLockedEntry, 1);
        writer->Put(&emptyValue, 1);
    }
    if (record.associateMe) {
        writer->PutEntryHeader(kAssociateMeEntry, 1);
        writer->Put(&emptyValue, 1);
    }
    if (!KeepsData(record.variant))
        return;
    ForEachStringEntry(record, [writer](const char* name, bool always, const auto& field) {
        if (always || field[0] != 0)
            writer->PutPascalEntry(name, field);
    });
    const uint32 auxKeysSize = AuxKeysSize(record.auxKeys);
    if (auxKeysSize > 1) {
        writer->PutEntryHeader(kAuxKeysEntry, auxKeysSize);
        writer->Put(*record.auxKeys, auxKeysSize);
    }
}

bool NameIs(const uint8* name, const char* wanted) {
    const size_t length = std::strlen(wanted);
    return name[0] == length && std::memcmp(name + 1, wanted, length) == 0;
}

void ClearStoredFields(dbLinkRec* record) {
    ForEachStringEntry(*record, [](const char*, bool, auto& field) { TLWZeroBytes(field, sizeof(field)); });
    record->variant = 0;
    record->locked = 0;
    record->associateMe = 0;
    EmptyAuxKeys(record->auxKeys);
}

OSErr DecodeAuxKeys(const uint8* value, uint32 size, Handle keys) {
    if (!keys)
        return noErr;
    // A single byte holds no key: the handle ends up empty as for no value at all.
    if (size <= 1) {
        EmptyAuxKeys(keys);
        return noErr;
    }
    TLWSetHandleSize(keys, size);
    if (TLWMemError() != noErr || TLWGetHandleSize(keys) != size) {
        EmptyAuxKeys(keys);
        return kLinkTagMemoryErr;
    }
    TLWCopyPtrToHandle(keys, value, static_cast<int32>(size));
    return noErr;
}

// A Pascal string value that overruns its entry or its field is damage, not a text to cut.
template <size_t N> OSErr DecodePascalValue(const uint8* value, uint32 size, uint8 (&field)[N]) {
    if (size < 1 || 1u + value[0] > size || value[0] > N - 1)
        return kLinkTagBadEntryErr;
    std::memcpy(field, value, 1u + value[0]);
    return noErr;
}

OSErr ApplyEntry(const uint8* name, const uint8* value, uint32 valueSize, dbLinkRec* record) {
    if (NameIs(name, kLockedEntry)) {
        record->locked = 1;
        return noErr;
    }
    if (NameIs(name, kAssociateMeEntry)) {
        record->associateMe = 1;
        return noErr;
    }
    if (NameIs(name, kAuxKeysEntry))
        return DecodeAuxKeys(value, valueSize, record->auxKeys);
    for (const char* legacy : kLegacyEntries) {
        if (NameIs(name, legacy))
            return noErr;
    }
    OSErr status = kLinkTagBadEntryErr;
    ForEachStringEntry(*record, [&](const char* entryName, bool, auto& field) {
        if (NameIs(name, entryName))
            status = DecodePascalValue(value, valueSize, field);
    });
    return status;
}

// Walks the entries up to the blob's total length, which the caller has checked lies inside the
// block. Every length is checked against what is left before it is used, so the walk stays inside.
OSErr DecodeEntries(const uint8* bytes, uint32 totalLength, dbLinkRec* record) {
    uint32 offset = kHeaderSize;
    while (offset < totalLength) {
        const uint32 left = totalLength - offset;
        if (left < kEntryHeaderSize)
            return kLinkTagBadEntryErr;
        LinkTagEntryHeader header;
        std::memcpy(&header, bytes + offset, kEntryHeaderSize);
        const uint32 entryLength = header.length;
        // A length below the entry's own header and name would never advance past it, or would put
        // the name outside the entry.
        if (entryLength < kEntryHeaderSize + header.nameLength || entryLength > left)
            return kLinkTagBadEntryErr;
        const uint8* name = bytes + offset + sizeof(LinkTagWord);
        const uint8* value = name + 1 + header.nameLength;
        const OSErr status =
            ApplyEntry(name, value, entryLength - kEntryHeaderSize - header.nameLength, record);
        if (status != noErr)
            return status;
        offset += entryLength;
    }
    return noErr;
}
} // namespace

OSErr EncodeLinkTag(const dbLinkRec* record, Ptr* blob, OSErr status) {
    if (status != noErr)
        return status;
    if (!record || !blob)
        return noErr;
    *blob = nullptr;

    BlobWriter measure(nullptr);
    LayOutBlob(*record, &measure);
    const uint32 totalLength = measure.Length();
    // Only aux keys can make a blob this large; cutting them would lose keys without a word.
    if (totalLength > kLinkTagBlobMaxLength)
        return kLinkTagMemoryErr;

    Ptr block = TLWNewPtr(totalLength);
    if (!block)
        return kLinkTagMemoryErr;
    auto* bytes = reinterpret_cast<uint8*>(block);
    BlobWriter writer(bytes);
    LayOutBlob(*record, &writer);
    LinkTagBlobHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    header.totalLength = totalLength;
    std::memcpy(bytes, &header, kHeaderSize);
    *blob = block;
    return noErr;
}

OSErr DecodeLinkTagBlob(Ptr blob, dbLinkRec* record, uint32* totalLength, uint16* kind, OSErr status) {
    if (status != noErr)
        return status;
    if (!blob || !record)
        return noErr;
    ClearStoredFields(record);

    const uint32 blockSize = TLWGetPtrSize(blob);
    if (blockSize < kHeaderSize)
        return kLinkTagBadEntryErr;
    const auto* bytes = reinterpret_cast<const uint8*>(blob);
    LinkTagBlobHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    // A stored blob may sit at the head of a larger block (a slug record padded past it): the bytes
    // after its total length are not its own. A total beyond the block is a cut or damaged blob.
    const uint32 blobLength = header.totalLength;
    if (blobLength > blockSize)
        return kLinkTagBadEntryErr;
    if (kind)
        *kind = header.kind;

    // A total of the header or less holds no entries: the record stays cleared.
    status = DecodeEntries(bytes, blobLength, record);
    if (status != noErr)
        return status;
    if (totalLength)
        *totalLength = blobLength;
    record->status = 0;
    return noErr;
}

OSErr DecodeLinkTag(Ptr blob, int16 freeBlob, dbLinkRec* record, OSErr status) {
    if (status != noErr)
        return status;
    status = DecodeLinkTagBlob(blob, record, nullptr, nullptr, noErr);
    if (freeBlob)
        TLWDisposePtr(blob);
    return status;
}
