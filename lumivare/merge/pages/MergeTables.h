// The two tables that say which record slot each page of the output document belongs to, with their
// backup copies. The page table holds one entry per record slot of the current chunk, in slot order;
// the pair table one pair per page of the output document, in page order.
//
// Each table is one memory-service block holding whole entries; the entry count may be below the
// block's room, and a table grows by 256 entries at a time. Entries are plain data copied byte for
// byte, except that each page-table entry owns its record list: copies give every entry a list of its
// own. A missing table, or a missing record list, reads as empty.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

struct PageTableEntry {
    int32 slotIndex;     // its own position in the table
    int32 reserved;      // always 0; added into the record number of the slot
    int32 lowestRecord;  // 2147483647 when added; lowered by every record number asked for here
    int32 highestRecord; // 0 when added; raised by every record number asked for
    int32 oversetCount;
    int32 missingPictureCount; // placements that answered 20000
    int32 damagedPictureCount; // placements that answered 1001
    UIDRef controlBoxes[2];    // kind 0 the file-name box, kind 1 the copies box
    int16 recordUsed;          // bit 0: a record inside the range was placed in the slot
    int16 valueMissing; // bit 0: a record outside the range was asked for while missing records are flagged
    int16 pageFlagged;  // bit 0: the slot's pages are flagged (overset or picture problem)
    // One element per distinct link key of the document, all -1 when added: the distinct out-of-range
    // record numbers asked for in the slot. Null when the document has no link keys.
    int32* recordList;
};

struct RecordPagePair {
    int32 slot;       // the page-table entry whose record the page shows
    int32 pageInSet;  // 0-based among the template pages of one slot
    int16 skipFlags;  // non-zero: skipped (not counted by the page-set and sheet counters, not deleted)
    int16 deleteMark; // bit 0: delete this page after the chunk
    int32 placedLinks;
};

struct MergeTables {
    PageTableEntry* pageTable = nullptr;
    int32 entryCount = 0;
    RecordPagePair* pairTable = nullptr;
    int32 pairCount = 0;
    PageTableEntry* backupPageTable = nullptr;
    int32 savedEntryCount = 0;
    RecordPagePair* backupPairTable = nullptr;
    int32 savedPairCount = 0;
    int32 pagesPerSlot = 0; // the template's page count: pages of the document before duplication
    int32 savedPagesPerSlot = 0;
    int32 pageCursor = 0;     // the page position that page duplication has reached
    int16 outputPrepared = 0; // the first chunk of the output document was built and its copy saved
};

extern MergeTables gMergeTables;

constexpr int32 kMergeTableGrowth = 256;
constexpr OSErr kPairTableMemoryError = 305;
constexpr OSErr kPageTableMemoryError = 306;

// How many entries the table's block has room for.
int32 PageTableCapacity(const PageTableEntry* table);
int32 PairTableCapacity(const RecordPagePair* table);
// The live entry or pair at index, or null when there is no table or the index is outside the count.
PageTableEntry* GetPageTableEntry(int32 index);
RecordPagePair* GetRecordPagePair(int32 index);

// At start-up: the four blocks, empty. 306 when a page-table block cannot be allocated, else 305 when a
// pair-table block cannot (the tables that could be are kept; readers take a missing table as empty).
OSErr AllocMergeTables(OSErr status);
// At shutdown: frees the four blocks (and the live entries' record lists), clears the pointers.
OSErr FreeMergeTables(OSErr status);
// Appends an entry for the next slot; 306 with the table as it was when it cannot grow.
OSErr AddPageTableEntry(OSErr status);
// Appends a pair for a page of the output document; 305 with the table as it was when it cannot grow.
OSErr AppendRecordPagePair(int32 slot, int32 pageInSet, OSErr status);
// Frees the live entries' record lists and empties both live tables; pagesPerSlot and pageCursor 0.
OSErr ResetMergeTables(OSErr status);
// ResetMergeTables, then pagesPerSlot = the document's page count when the reference names a document.
OSErr ResetMergeTablesForDocument(const UIDRef& document, OSErr status);
// Deep copy of the source tables over the destination's, spare room included: 306 when the page-table
// copy cannot be allocated, 305 when the pair copy cannot; the destination is then unchanged.
OSErr CopyMergeTables(PageTableEntry* sourcePages, RecordPagePair* sourcePairs,
                      PageTableEntry** destinationPages, RecordPagePair** destinationPairs, OSErr status);
OSErr BackupMergeTables(OSErr status);
OSErr RestoreMergeTables(OSErr status);
// Clears *reloaded; when the reference names a document, resets the live tables and restores them from
// the backup; otherwise the status comes back unchanged.
OSErr ReloadMergeTables(const UIDRef& document, int16* reloaded, OSErr status);
// ORs bit 0 into missingValueOnUsedPage when a live entry was used and also lacked a value.
OSErr NoteMissingValueOnUsedPages(OSErr status);
// For the entry given, or for every entry when -1: how many record numbers its record list holds; 0
// when the entry is out of range.
int32 CountFilledRecordSlots(int32 entry);
// The distinct link keys of the document: the non-zero entries of the link key table.
int32 CountDocumentLinkKeys();

// The end of a merge forgets the working copy, so the next merge saves its own and backs its tables up
// anew.
void ResetOutputPreparation();
// The template's page count into *out (nothing when it is null); returns 1.
int32 GetPagesPerSlot(int32* out);
