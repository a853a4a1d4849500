#include "slugs/LVTRSlugStore.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "IDocumentTagDataArchive.h"
#include "IPageItemTagData.h"
#include "InterfacePtr.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"

#include <cstring>

DocumentDDFLink gDocumentDDFLink = {};

const SlugRecordType kSlugRecordTypes[15] = {
    {kSlugEmbeddedDefinitions, kSlugOnDocument, kSlugAlwaysVDP},
    {kSlugDefinitionLink, kSlugOnDocument, kSlugAlwaysVDP},
    {kSlugLabelSort, kSlugOnDocument, kSlugAlwaysVDP},
    {kSlugPreflightResults, kSlugOnDocument, kSlugAlwaysVDP},
    {kSlugFrameLink, kSlugOnPageItem, kSlugActiveMode},
    {kSlugChartTag, kSlugOnPageItem, kSlugActiveMode},
    {kSlugActionFrame, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugControlBox, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugVariableItem, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugPassThroughImage, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugPictureCache, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugNamedObject, kSlugOnPageItem, kSlugCallersMode},
    {kSlugThreadOrder, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugPDFPageNumber, kSlugOnPageItem, kSlugAlwaysVDP},
    {kSlugPDFImportOptions, kSlugOnPageItem, kSlugAlwaysVDP},
};

namespace {
constexpr int16 kCatalogMode = 1;

// Headers are copied out of and into the blob: a blob's bytes are never taken as a header in place.
template <class Header> Header ReadHeader(const uint8* bytes) {
    Header header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
}

template <class Header> void WriteHeader(uint8* bytes, const Header& header) {
    std::memcpy(bytes, &header, sizeof header);
}

// Rewrites N and keeps the stored version, whatever it is.
void SetAreaLength(uint8* blob, uint32 length) {
    SlugBlobHeader header = ReadHeader<SlugBlobHeader>(blob);
    header.length = length;
    WriteHeader(blob, header);
}

// A blob's record area as far as it can be walked. All arithmetic is 64-bit: sizes come from documents.
struct SlugWalk {
    const uint8* area = nullptr; // the first record
    uint64 length = 0;           // N
    // Where the walk stopped: the record of the wanted type, or the end of the well-formed records.
    uint64 offset = 0;
    uint32 size = 0;
    bool found = false;
};

// The record area of a valid blob; false for a null or invalid blob.
bool OpenSlugBlob(Ptr blob, SlugWalk* walk) {
    const uint32 blockSize = blob ? TLWGetPtrSize(blob) : 0;
    if (blockSize < kSlugBlobHeaderSize)
        return false;
    const auto* bytes = reinterpret_cast<const uint8*>(blob);
    walk->length = ReadHeader<SlugBlobHeader>(bytes).length;
    walk->area = bytes + kSlugBlobHeaderSize;
    return walk->length + kSlugBlobHeaderSize == blockSize;
}

// Walks from the first record to the first of `type` (with `anyType`, to the end). Stops at a header
// that does not fit, and at the wanted record when its data runs past the area: then `found` stays
// false and `offset` is where the well-formed records end.
void WalkSlugRecords(SlugWalk* walk, uint32 type, bool anyType) {
    uint64 offset = 0;
    while (offset < walk->length) {
        if (offset + kSlugRecordHeaderSize > walk->length)
            break;
        const SlugRecordHeader header = ReadHeader<SlugRecordHeader>(walk->area + offset);
        const uint32 size = header.size;
        const uint32 recordType = header.type;
        const uint64 end = offset + kSlugRecordHeaderSize + size;
        if (end > walk->length)
            break;
        if (!anyType && recordType == type) {
            walk->offset = offset;
            walk->size = size;
            walk->found = true;
            return;
        }
        offset = end;
    }
    walk->offset = offset;
}

Ptr CopyBytes(const void* bytes, uint32 size) {
    Ptr copy = TLWNewPtr(size);
    if (copy)
        TLWBlockMove(bytes, copy, static_cast<int32>(size));
    return copy;
}

void ClearOutputs(Ptr* data, uint32* size) {
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
}

template <class T> InterfacePtr<T> InstantiateAt(const UIDRef& object, PMIID iid) {
    IDataBase* database = object.GetDataBase();
    return InterfacePtr<T>(database ? static_cast<T*>(database->Instantiate(object.GetUID(), iid)) : nullptr);
}

// The document's workspace interface `iid`, or null.
template <class T> InterfacePtr<T> QueryWorkspaceData(const UIDRef& document, PMIID iid) {
    InterfacePtr<IDocument> doc = InstantiateAt<IDocument>(document, IID_IDOCUMENT);
    return doc ? InstantiateAt<T>(doc->GetDocWorkSpace(), iid) : InterfacePtr<T>();
}

PMIID ItemStorage(int16 mode) {
    return mode == kCatalogMode ? IID_ICATALOGPAGEITEMTAGDATA : IID_IPAGEITEMTAGDATA;
}

void SetNoMemory(bool* noMemory, bool value) {
    if (noMemory)
        *noMemory = value;
}

// Looks the type up in a copy of the storage's blob, which it frees. A blob that is stored but could
// not be copied is no memory, never an absent record: a caller that took it for absent would write
// its defaults over what the object holds.
template <class Storage>
int16 FindInCopy(const Storage& storage, uint32 type, Ptr* data, uint32* size, bool* noMemory) {
    SetNoMemory(noMemory, false);
    Ptr blob = static_cast<Ptr>(storage->CopyBlob());
    if (!blob) {
        SetNoMemory(noMemory, storage->HasBlob() != kFalse);
        return 0;
    }
    const int16 found = FindSlugRecord(blob, type, data, size, noMemory);
    TLWDisposePtr(blob);
    return found;
}

// A length that runs past its field would make every reader of the name read beyond it.
template <size_t N> void CopyPascalField(uint8 (&destination)[N], const uint8 (&source)[N]) {
    std::memcpy(destination, source, N);
    if (destination[0] > N - 1)
        destination[0] = static_cast<uint8>(N - 1);
}

// Both directions copy the same fields: the integers through their byte order, the names clamped.
template <class From, class To> void CopyDDFLinkFields(const From& from, To* to) {
    for (int i = 0; i < 4; ++i)
        to->reservedWords[i] = from.reservedWords[i];
    to->reservedLong = from.reservedLong;
    CopyPascalField(to->reservedName, from.reservedName);
    CopyPascalField(to->definitionName, from.definitionName);
    CopyPascalField(to->reservedText1, from.reservedText1);
    CopyPascalField(to->reservedText2, from.reservedText2);
}
} // namespace

const SlugRecordType* FindSlugRecordType(uint32 type) {
    for (const SlugRecordType& entry : kSlugRecordTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

int16 GetSlugRecordMode(uint32 type, int16 activeMode) {
    const SlugRecordType* entry = FindSlugRecordType(type);
    return entry && entry->modeRule != kSlugAlwaysVDP ? activeMode : 0;
}

int16 FindSlugRecord(Ptr blob, uint32 type, Ptr* data, uint32* size, bool* noMemory) {
    SetNoMemory(noMemory, false);
    SlugWalk walk;
    if (!OpenSlugBlob(blob, &walk))
        return 0;
    WalkSlugRecords(&walk, type, false);
    if (!walk.found)
        return 0;
    if (data) {
        *data = CopyBytes(walk.area + walk.offset + kSlugRecordHeaderSize, walk.size);
        if (!*data) {
            SetNoMemory(noMemory, true);
            return 0;
        }
    }
    if (size)
        *size = walk.size;
    return 1;
}

int16 ReplaceSlugRecord(Ptr* blob, uint32 type, const void* data, uint32 size) {
    if (!blob)
        return 0;
    SlugWalk walk;
    if (*blob && !OpenSlugBlob(*blob, &walk)) {
        TLWDisposePtr(*blob);
        *blob = nullptr;
    }
    if (!*blob) {
        Ptr fresh = TLWNewPtr(kSlugBlobHeaderSize);
        if (!fresh)
            return 0;
        SlugBlobHeader header;
        header.length = 0;
        header.version = kSlugBlobVersion;
        WriteHeader(reinterpret_cast<uint8*>(fresh), header);
        *blob = fresh;
        OpenSlugBlob(*blob, &walk);
    }
    auto* bytes = reinterpret_cast<uint8*>(*blob);
    // Nothing can be read past a record that is not well-formed: the area ends there.
    WalkSlugRecords(&walk, type, true);
    uint64 length = walk.offset;

    SlugWalk existing = walk;
    existing.length = length;
    WalkSlugRecords(&existing, type, false);
    if (existing.found) {
        const uint64 recordEnd = existing.offset + kSlugRecordHeaderSize + existing.size;
        std::memmove(bytes + kSlugBlobHeaderSize + existing.offset, bytes + kSlugBlobHeaderSize + recordEnd,
                     static_cast<size_t>(length - recordEnd));
        length -= recordEnd - existing.offset;
    }
    if (length != walk.length) {
        SetAreaLength(bytes, static_cast<uint32>(length));
        TLWSetPtrSize(*blob, static_cast<uint32>(length + kSlugBlobHeaderSize));
    }
    if (!data)
        return 1;

    const uint64 newSize = length + kSlugBlobHeaderSize + kSlugRecordHeaderSize + size;
    if (newSize > 0xFFFFFFFFu)
        return 0;
    Ptr grown = TLWNewPtr(static_cast<uint32>(newSize));
    if (!grown)
        return 0;
    auto* out = reinterpret_cast<uint8*>(grown);
    std::memcpy(out, bytes, static_cast<size_t>(length + kSlugBlobHeaderSize));
    uint8* record = out + kSlugBlobHeaderSize + length;
    SlugRecordHeader header;
    header.size = size;
    header.type = type;
    WriteHeader(record, header);
    if (size > 0)
        std::memcpy(record + kSlugRecordHeaderSize, data, size);
    SetAreaLength(out, static_cast<uint32>(length + kSlugRecordHeaderSize + size));
    TLWDisposePtr(*blob);
    *blob = grown;
    return 1;
}

int16 ReadDocumentSlugRecord(const UIDRef& document, uint32 type, Ptr* data, uint32* size, int16 mode,
                             bool* noMemory) {
    ClearOutputs(data, size);
    SetNoMemory(noMemory, false);
    InterfacePtr<IDocumentTagData> storage =
        QueryWorkspaceData<IDocumentTagData>(document, IID_IDOCUMENTTAGDATA);
    if (!storage)
        return 0;
    Ptr found = nullptr;
    uint32 foundSize = 0;
    bool wanting = false;
    const int16 inMain = FindInCopy(storage, type, data ? &found : nullptr, &foundSize, &wanting);
    if (wanting) {
        SetNoMemory(noMemory, true);
        return 0;
    }
    if (!inMain || foundSize == 0) {
        // Documents of older versions kept the blob elsewhere; it is only ever read.
        const PMIID older =
            mode == kCatalogMode ? IID_ICATALOGDOCUMENTTAGDATAARCHIVE : IID_IDOCUMENTTAGDATAARCHIVE;
        InterfacePtr<IDocumentTagDataArchive> archive =
            QueryWorkspaceData<IDocumentTagDataArchive>(document, older);
        Ptr olderData = nullptr;
        uint32 olderSize = 0;
        if (archive && FindInCopy(archive, type, data ? &olderData : nullptr, &olderSize, &wanting)) {
            TLWDisposePtr(found);
            if (data)
                *data = olderData;
            if (size)
                *size = olderSize;
            return 1;
        }
        if (wanting) {
            TLWDisposePtr(found);
            SetNoMemory(noMemory, true);
            return 0;
        }
    }
    if (!inMain)
        return 0;
    if (data)
        *data = found;
    if (size)
        *size = foundSize;
    return 1;
}

int16 IsWellFormedSlugBlob(Ptr blob) {
    SlugWalk walk;
    if (!OpenSlugBlob(blob, &walk))
        return 0;
    WalkSlugRecords(&walk, 0, true);
    return walk.offset == walk.length ? 1 : 0;
}

int16 ReadItemSlugRecord(const UIDRef& item, uint32 type, Ptr* data, uint32* size, int16 mode,
                         bool* noMemory) {
    ClearOutputs(data, size);
    SetNoMemory(noMemory, false);
    InterfacePtr<IPageItemTagData> storage = InstantiateAt<IPageItemTagData>(item, ItemStorage(mode));
    return storage ? FindInCopy(storage, type, data, size, noMemory) : 0;
}

namespace {
// A write's record and blob copy are the memory service's blocks: a store that runs out of memory part-way
// (an exception from the object it writes into) must not leave them behind.
class DisposedAtEnd {
public:
    explicit DisposedAtEnd(Ptr* block) : fBlock(block) {}
    ~DisposedAtEnd() { TLWDisposePtr(*fBlock); }
    DisposedAtEnd(const DisposedAtEnd&) = delete;
    DisposedAtEnd& operator=(const DisposedAtEnd&) = delete;

private:
    Ptr* fBlock;
};
} // namespace

int16 WriteDocumentSlugRecord(const UIDRef& document, uint32 type, Ptr data, uint32 size) {
    const DisposedAtEnd dataDisposed(&data);
    InterfacePtr<IDocumentTagData> storage =
        QueryWorkspaceData<IDocumentTagData>(document, IID_IDOCUMENTTAGDATA);
    int16 written = 0;
    if (storage) {
        Ptr blob = static_cast<Ptr>(storage->CopyBlob());
        const DisposedAtEnd blobDisposed(&blob);
        // A blob that could not be copied for want of memory would be replaced by one holding only
        // this record: every other record of the object would be lost.
        written = blob || !storage->HasBlob() ? ReplaceSlugRecord(&blob, type, data, size) : 0;
        if (written)
            storage->SetBlob(blob, TLWGetPtrSize(blob));
    }
    return written;
}

int16 WriteItemSlugRecord(const UIDRef& item, uint32 type, Ptr data, uint32 size, int16 mode) {
    const DisposedAtEnd dataDisposed(&data);
    InterfacePtr<IPageItemTagData> storage = InstantiateAt<IPageItemTagData>(item, ItemStorage(mode));
    int16 written = 0;
    if (storage) {
        Ptr blob = static_cast<Ptr>(storage->CopyBlob());
        const DisposedAtEnd blobDisposed(&blob);
        // A blob that could not be copied for want of memory would be replaced by one holding only
        // this record: every other record of the object would be lost.
        written = blob || !storage->HasBlob() ? ReplaceSlugRecord(&blob, type, data, size) : 0;
        if (written) {
            // Through a command, so that the change is undoable and part of the caller's sequence.
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(
                mode == kCatalogMode ? kSetCatalogPageItemTagDataCmdBoss : kSetPageItemTagDataCmdBoss));
            InterfacePtr<IPageItemTagData> commandData(command.get(), IID_IPAGEITEMTAGDATA);
            if (command && commandData) {
                commandData->SetOwnerName(
                    PMString(mode == kCatalogMode ? "Valorin" : "Tessaro", PMString::kNoTranslate));
                commandData->SetBlob(blob, TLWGetPtrSize(blob));
                command->SetItemList(UIDList(item));
                written = CmdUtils::ProcessCommand(command.get()) == kSuccess ? 1 : 0;
            } else {
                written = 0;
            }
        }
    }
    return written;
}

int16 ReadSlugRecord(const UIDRef& object, int16 where, uint32 type, Ptr* data, uint32* size, int16 mode,
                     bool* noMemory) {
    if (where == kSlugOnDocument)
        return ReadDocumentSlugRecord(object, type, data, size, mode, noMemory);
    if (where == kSlugOnPageItem)
        return ReadItemSlugRecord(object, type, data, size, mode, noMemory);
    ClearOutputs(data, size);
    SetNoMemory(noMemory, false);
    return 0;
}

int16 WriteSlugRecord(const UIDRef& object, int16 where, uint32 type, Ptr data, uint32 size, int16 mode) {
    if (where == kSlugOnDocument)
        return WriteDocumentSlugRecord(object, type, data, size);
    if (where == kSlugOnPageItem)
        return WriteItemSlugRecord(object, type, data, size, mode);
    TLWDisposePtr(data);
    return 0;
}

int16 AccessEmbeddedDdf(IDocument* document, int16 operation, Handle* handle, int16 mode, bool* noMemory) {
    SetNoMemory(noMemory, false);
    if (!document)
        return 0;
    const UIDRef reference = GetUIDRef(document);
    if (operation == kSlugRead) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadDocumentSlugRecord(reference, kSlugEmbeddedDefinitions, handle ? &data : nullptr, &size,
                                    mode, noMemory))
            return 0;
        if (!handle)
            return 1;
        Handle copy = TLWNewHandle(size);
        if (copy)
            TLWCopyPtrToHandle(copy, data, static_cast<int32>(size));
        TLWDisposePtr(data);
        *handle = copy;
        SetNoMemory(noMemory, !copy);
        return copy ? 1 : 0;
    }
    if (operation != kSlugWrite)
        return 0;
    const uint32 size = handle ? TLWGetHandleSize(*handle) : 0;
    if (size == 0)
        return WriteDocumentSlugRecord(reference, kSlugEmbeddedDefinitions, nullptr, 0);
    Ptr data = CopyBytes(**handle, size);
    return data ? WriteDocumentSlugRecord(reference, kSlugEmbeddedDefinitions, data, size) : 0;
}

void EncodeDocumentDDFLink(const DocumentDDFLink& record, uint8 (&bytes)[kDocumentDDFLinkSize]) {
    StoredDocumentDDFLink stored;
    CopyDDFLinkFields(record, &stored);
    std::memcpy(bytes, &stored, sizeof stored);
}

void DecodeDocumentDDFLink(const uint8 (&bytes)[kDocumentDDFLinkSize], DocumentDDFLink* record) {
    StoredDocumentDDFLink stored;
    std::memcpy(&stored, bytes, sizeof stored);
    CopyDDFLinkFields(stored, record);
}

int16 AccessDdfLinkRecord(IDocument* document, int16 operation, DocumentDDFLink* record, int16 mode,
                          bool* noMemory) {
    SetNoMemory(noMemory, false);
    if (!document || !record)
        return 0;
    const UIDRef reference = GetUIDRef(document);
    if (operation == kSlugRead) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadDocumentSlugRecord(reference, kSlugDefinitionLink, &data, &size, mode, noMemory))
            return 0;
        const bool complete = size >= kDocumentDDFLinkSize;
        if (complete) {
            uint8 bytes[kDocumentDDFLinkSize];
            std::memcpy(bytes, data, kDocumentDDFLinkSize);
            DecodeDocumentDDFLink(bytes, record);
        }
        TLWDisposePtr(data);
        return complete ? 1 : 0;
    }
    if (operation != kSlugWrite)
        return 0;
    Ptr data = TLWNewPtr(kDocumentDDFLinkSize);
    if (!data)
        return 0;
    uint8 bytes[kDocumentDDFLinkSize];
    EncodeDocumentDDFLink(*record, bytes);
    std::memcpy(data, bytes, kDocumentDDFLinkSize);
    return WriteDocumentSlugRecord(reference, kSlugDefinitionLink, data, kDocumentDDFLinkSize);
}
