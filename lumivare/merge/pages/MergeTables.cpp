/*
 * Keeps the page table and the pair table of a merge, each in one growable block, and copies both
 * to and from a backup. A block's byte size gives its capacity, while a count in gMergeTables says
 * how many entries are live: readers stop at the count, but freeing and copying cover the whole
 * capacity. AllocMergeTables sets up the blocks, the two append functions fill the live tables,
 * and BackupMergeTables must have saved them before RestoreMergeTables can bring them back. Since
 * page-table entries own their record lists, a plain byte copy is right only where the old block
 * is given up, as in growing.
 */
#include "merge/pages/MergeTables.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Blocks are copied byte for byte.
static_assert(std::is_trivially_copyable<PageTableEntry>::value, "page-table entries are plain data");
static_assert(std::is_trivially_copyable<RecordPagePair>::value, "pairs are plain data");

MergeTables gMergeTables;

namespace {

// The same value as INT32_MAX, which DataRecordNumber in MergeQueries.cpp passes through
// unchanged; the two have to stay equal.
constexpr int32 kLowestRecordUnset = 2147483647;

template <typename Entry> int32 Capacity(const Entry* table) {
    return table ? static_cast<int32>(TLWGetPtrSize(reinterpret_cast<Ptr>(const_cast<Entry*>(table))) /
                                      sizeof(Entry))
                 : 0;
}

// A block with room for `capacity` entries, the first `keep` copied from `old`, the rest zero; null
// when it cannot be allocated or its size does not fit the memory layer's 32 bits.
template <typename Entry> Entry* NewTableBlock(const Entry* old, int32 keep, int64 capacity) {
    // A negative capacity turns into a huge unsigned number here, but the test below rejects it
    // before anything is allocated. Capacity 0 is allowed and asks for an empty block.
    const uint64 bytes = static_cast<uint64>(capacity) * sizeof(Entry);
    if (capacity < 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    Entry* block = reinterpret_cast<Entry*>(TLWNewPtr(static_cast<uint32>(bytes)));
    if (!block)
        return nullptr;
    // The zeroing is more than tidiness: the freeing code visits spare entries too, and a record
    // list pointer with leftover bytes would be disposed of as if it were a list.
    std::memset(static_cast<void*>(block), 0, static_cast<size_t>(bytes));
    if (old && keep > 0)
        std::memcpy(static_cast<void*>(block), old, static_cast<size_t>(keep) * sizeof(Entry));
    return block;
}

// Makes room for one more entry: a full table moves to a block half as large again (at least 256
// entries larger), so that a merge of many records copies each entry a few times only; near the memory
// layer's limit the block takes what still fits. False, the table as it was, when no larger block can
// be had.
template <typename Entry> bool MakeRoomForOneMore(Entry** table, int32 count) {
    const int32 capacity = Capacity(*table);
    if (count < capacity)
        return true;
    const int64 largest = static_cast<int64>(0xFFFFFFFFu / sizeof(Entry));
    // Starting from an empty block the capacities run 256, 512, 768, 1152: the fixed step of 256
    // applies until half the capacity is larger, at 768 with a step of 384.
    const int64 wanted = static_cast<int64>(capacity) + std::max<int64>(kMergeTableGrowth, capacity / 2);
    if (capacity >= largest)
        return false;
    // The whole capacity is carried over, not just the live count, because a spare entry may own a
    // record list too.
    Entry* grown = NewTableBlock(*table, capacity, std::min(wanted, largest));
    if (!grown)
        return false;
    // Only the block goes, not the record lists: the byte copy has handed their pointers to the
    // new block, and freeing them here would leave it with dangling ones.
    if (*table)
        TLWDisposePtr(reinterpret_cast<Ptr>(*table));
    *table = grown;
    return true;
}

int32 RecordListLength(const int32* list) {
    return list ? static_cast<int32>(TLWGetPtrSize(reinterpret_cast<Ptr>(const_cast<int32*>(list))) /
                                     sizeof(int32))
                : 0;
}

void FreeRecordList(PageTableEntry* entry) {
    if (entry->recordList)
        TLWDisposePtr(reinterpret_cast<Ptr>(entry->recordList));
    // Clearing the pointer lets the same entry be freed again or reused without disposing of the
    // list twice.
    entry->recordList = nullptr;
}

// Every entry of a block owns its record list, spare room included (a copy carries spare entries).
void FreeRecordLists(PageTableEntry* table) {
    const int32 capacity = Capacity(table);
    for (int32 index = 0; index < capacity; ++index)
        FreeRecordList(&table[index]);
}

// The record lists must go first, since they can be reached only through the block. Pairs own
// nothing, so FreePairTable needs just the one step.
void FreePageTable(PageTableEntry** table) {
    if (!*table)
        return;
    FreeRecordLists(*table);
    TLWDisposePtr(reinterpret_cast<Ptr>(*table));
    *table = nullptr;
}

void FreePairTable(RecordPagePair** table) {
    if (*table)
        TLWDisposePtr(reinterpret_cast<Ptr>(*table));
    *table = nullptr;
}

// -1 marks an element that holds no record number, which is how CountFilledRecordSlots tells free
// elements from filled ones. Length 0 gives null, which RecordListLength reads as 0 again.
int32* NewRecordList(int32 length) {
    if (length <= 0)
        return nullptr;
    int32* list = reinterpret_cast<int32*>(TLWNewPtr(static_cast<uint32>(length) * sizeof(int32)));
    if (list) {
        for (int32 index = 0; index < length; ++index)
            list[index] = -1;
    }
    return list;
}

// The block's entries with record lists of their own; a list that cannot be had stays null (empty).
PageTableEntry* CopyPageTable(PageTableEntry* source) {
    const int32 capacity = Capacity(source);
    // The byte copy leaves both tables pointing at the same record lists for a moment. The loop
    // must therefore replace the pointer in every entry, spare ones included, before the copy can
    // be freed or handed out. A null source has capacity 0 and yields an empty block.
    PageTableEntry* copy = NewTableBlock(source, capacity, capacity);
    if (!copy)
        return nullptr;
    for (int32 index = 0; index < capacity; ++index) {
        const int32* sourceList = source[index].recordList;
        const int32 length = RecordListLength(sourceList);
        copy[index].recordList = NewRecordList(length);
        if (copy[index].recordList)
            std::memcpy(copy[index].recordList, sourceList, static_cast<size_t>(length) * sizeof(int32));
    }
    return copy;
}

InterfacePtr<IDocument> InstantiateDocument(const UIDRef& document) {
    IDataBase* database = document.GetDataBase();
    if (!database || !document.GetUID().IsValid())
        return InterfacePtr<IDocument>();
    // Instantiate returns a reference that is already counted; the InterfacePtr takes it over and
    // releases it.
    return InterfacePtr<IDocument>(
        static_cast<IDocument*>(database->Instantiate(document.GetUID(), IID_IDOCUMENT)));
}

} // namespace

int32 PageTableCapacity(const PageTableEntry* table) {
    return Capacity(table);
}

int32 PairTableCapacity(const RecordPagePair* table) {
    return Capacity(table);
}

PageTableEntry* GetPageTableEntry(int32 index) {
    // The bound is the live count, not the capacity, so spare entries stay out of reach. The
    // pointer lasts only until the table next grows, is reset or is restored, as the block may
    // then be replaced or shrunk.
    if (!gMergeTables.pageTable || index < 0 || index >= gMergeTables.entryCount)
        return nullptr;
    return &gMergeTables.pageTable[index];
}

RecordPagePair* GetRecordPagePair(int32 index) {
    if (!gMergeTables.pairTable || index < 0 || index >= gMergeTables.pairCount)
        return nullptr;
    return &gMergeTables.pairTable[index];
}

OSErr AllocMergeTables(OSErr status) {
    if (status != noErr)
        return status;
    // A second start-up in one process must not leak the first one's blocks.
    FreeMergeTables(noErr);
    // Besides the pointers, this puts the remaining fields back to their defaults, such as
    // outputPrepared and the saved page count, which FreeMergeTables leaves alone.
    gMergeTables = MergeTables{};
    gMergeTables.pageTable = NewTableBlock<PageTableEntry>(nullptr, 0, 0);
    gMergeTables.pairTable = NewTableBlock<RecordPagePair>(nullptr, 0, 0);
    gMergeTables.backupPageTable = NewTableBlock<PageTableEntry>(nullptr, 0, 0);
    gMergeTables.backupPairTable = NewTableBlock<RecordPagePair>(nullptr, 0, 0);
    // All four requests are made before the results are looked at, so one failure does not keep
    // the other tables from existing. When both kinds fail, the page-table error is the one
    // reported.
    if (!gMergeTables.pageTable || !gMergeTables.backupPageTable)
        return kPageTableMemoryError;
    if (!gMergeTables.pairTable || !gMergeTables.backupPairTable)
        return kPairTableMemoryError;
    return noErr;
}

OSErr FreeMergeTables(OSErr status) {
    // Runs whatever status comes in, so clean-up also happens after an error, and hands that
    // status back.
    FreePageTable(&gMergeTables.pageTable);
    FreePairTable(&gMergeTables.pairTable);
    FreePageTable(&gMergeTables.backupPageTable);
    FreePairTable(&gMergeTables.backupPairTable);
    gMergeTables.entryCount = 0;
    gMergeTables.pairCount = 0;
    gMergeTables.savedEntryCount = 0;
    gMergeTables.savedPairCount = 0;
    return status;
}

int32 CountDocumentLinkKeys() {
    int32 count = 0;
    // AddPageTableEntry sizes a record list by this count, so the link keys must be in place
    // before slots are added. Keys 7, 0 and 9 count as 2.
    for (int32 key : gMergeState.linkKeys) {
        if (key != 0)
            ++count;
    }
    return count;
}

OSErr AddPageTableEntry(OSErr status) {
    if (status != noErr)
        return status;
    if (!MakeRoomForOneMore(&gMergeTables.pageTable, gMergeTables.entryCount))
        return kPageTableMemoryError;
    PageTableEntry* entry = &gMergeTables.pageTable[gMergeTables.entryCount];
    // A restored table can have spare entries that still own a list, so that list is freed before
    // the assignment overwrites its pointer.
    FreeRecordList(entry);
    *entry = PageTableEntry{};
    // Taken before the count goes up, so the first entry gets index 0 and the number matches its
    // position.
    entry->slotIndex = gMergeTables.entryCount;
    entry->lowestRecord = kLowestRecordUnset;
    entry->recordList = NewRecordList(CountDocumentLinkKeys());
    ++gMergeTables.entryCount;
    return noErr;
}

OSErr AppendRecordPagePair(int32 slot, int32 pageInSet, OSErr status) {
    if (status != noErr)
        return status;
    if (!MakeRoomForOneMore(&gMergeTables.pairTable, gMergeTables.pairCount))
        return kPairTableMemoryError;
    RecordPagePair* pair = &gMergeTables.pairTable[gMergeTables.pairCount];
    *pair = RecordPagePair{};
    pair->slot = slot;
    pair->pageInSet = pageInSet;
    ++gMergeTables.pairCount;
    return noErr;
}

OSErr ResetMergeTables(OSErr status) {
    if (gMergeTables.pageTable) {
        // This has to come before the shrink: at size 0 the capacity is 0 too, and the lists could
        // no longer be found. The emptied block stays as the table, and the backup copies are not
        // touched.
        FreeRecordLists(gMergeTables.pageTable);
        TLWSetPtrSize(reinterpret_cast<Ptr>(gMergeTables.pageTable), 0);
    }
    if (gMergeTables.pairTable)
        TLWSetPtrSize(reinterpret_cast<Ptr>(gMergeTables.pairTable), 0);
    gMergeTables.entryCount = 0;
    gMergeTables.pairCount = 0;
    gMergeTables.pagesPerSlot = 0;
    gMergeTables.pageCursor = 0;
    return status;
}

OSErr ResetMergeTablesForDocument(const UIDRef& document, OSErr status) {
    status = ResetMergeTables(status);
    InterfacePtr<IDocument> instance = InstantiateDocument(document);
    InterfacePtr<IPageList> pages(instance.get(), UseDefaultIID());
    // Without a document or a page list, pagesPerSlot keeps the 0 that the reset has just given
    // it.
    if (pages)
        gMergeTables.pagesPerSlot = pages->GetPageCount();
    return status;
}

OSErr CopyMergeTables(PageTableEntry* sourcePages, RecordPagePair* sourcePairs,
                      PageTableEntry** destinationPages, RecordPagePair** destinationPairs, OSErr status) {
    if (status != noErr)
        return status;
    // A missing destination is not an error: nothing is copied and the status comes back as noErr.
    if (!destinationPages || !destinationPairs)
        return status;
    PageTableEntry* pages = CopyPageTable(sourcePages);
    if (!pages)
        return kPageTableMemoryError;
    const int32 pairCapacity = Capacity(sourcePairs);
    RecordPagePair* pairs = NewTableBlock(sourcePairs, pairCapacity, pairCapacity);
    if (!pairs) {
        FreePageTable(&pages);
        return kPairTableMemoryError;
    }
    // The old tables are freed only now that both copies exist, which is why a failure above
    // leaves the destination whole.
    FreePageTable(destinationPages);
    FreePairTable(destinationPairs);
    *destinationPages = pages;
    *destinationPairs = pairs;
    return noErr;
}

OSErr BackupMergeTables(OSErr status) {
    status = CopyMergeTables(gMergeTables.pageTable, gMergeTables.pairTable, &gMergeTables.backupPageTable,
                             &gMergeTables.backupPairTable, status);
    if (status != noErr)
        return status;
    // The copy carries capacity but not counts, so the counts are saved beside it, and only after
    // it succeeded; otherwise they would describe tables that were never stored. pageCursor is not
    // part of the backup.
    gMergeTables.savedEntryCount = gMergeTables.entryCount;
    gMergeTables.savedPairCount = gMergeTables.pairCount;
    gMergeTables.savedPagesPerSlot = gMergeTables.pagesPerSlot;
    return noErr;
}

OSErr RestoreMergeTables(OSErr status) {
    // The backup is copied, not moved, so it can be restored again for a later chunk.
    status = CopyMergeTables(gMergeTables.backupPageTable, gMergeTables.backupPairTable,
                             &gMergeTables.pageTable, &gMergeTables.pairTable, status);
    if (status != noErr)
        return status;
    gMergeTables.entryCount = gMergeTables.savedEntryCount;
    gMergeTables.pairCount = gMergeTables.savedPairCount;
    gMergeTables.pagesPerSlot = gMergeTables.savedPagesPerSlot;
    return noErr;
}

OSErr ReloadMergeTables(const UIDRef& document, int16* reloaded, OSErr status) {
    if (reloaded)
        *reloaded = 0;
    if (!InstantiateDocument(document))
        return status;
    // The reset runs first and also sets pageCursor to 0, which the restore alone would not do.
    return RestoreMergeTables(ResetMergeTables(status));
}

OSErr NoteMissingValueOnUsedPages(OSErr status) {
    for (int32 index = 0; index < gMergeTables.entryCount; ++index) {
        const PageTableEntry& entry = gMergeTables.pageTable[index];
        // Both bits must be set in the same entry: a missing value in a slot that was never used
        // does not count. One such entry settles it, so the loop stops there.
        if ((entry.recordUsed & 1) && (entry.valueMissing & 1)) {
            gMergeState.missingValueOnUsedPage |= 1;
            break;
        }
    }
    return status;
}

int32 CountFilledRecordSlots(int32 entry) {
    int32 first = entry, last = entry;
    if (entry == -1) {
        first = 0;
        // With an empty table last becomes -1 and the loop does not run, so a null page table is
        // never read.
        last = gMergeTables.entryCount - 1;
    } else if (!GetPageTableEntry(entry)) {
        return 0;
    }
    int32 count = 0;
    for (int32 index = first; index <= last; ++index) {
        const int32* list = gMergeTables.pageTable[index].recordList;
        const int32 length = RecordListLength(list);
        for (int32 element = 0; element < length; ++element) {
            // A list holding 12, -1 and 40 adds 2 to the count.
            if (list[element] != -1)
                ++count;
        }
    }
    return count;
}
