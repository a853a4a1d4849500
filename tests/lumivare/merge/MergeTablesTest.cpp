// The merge state's load values, the end-of-merge reset, and the page and pair tables: growth by 256,
// deep copies with spare room, backups, and allocation failures that leave the tables as they were.
#include "merge/pages/MergeTables.h"

#include "HostDocuments.h"
#include "HostFixture.h"
#include "IDocument.h"
#include "MemoryServiceControl.h"
#include "data/access/MergeState.h"

#include <vector>

namespace {

// Runs against the global gMergeTables and gMergeState with the host started. The live and backup
// tables are allocated after the host comes up and freed before it goes down, and a test sets its
// link keys before it adds entries, because the number of keys decides the length of each entry's
// record list.
class MergeTablesTest : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
    }
    void TearDown() override {
        // Comes first, so that an allocation failure still armed by a test that ended early cannot
        // reach the teardown or the next test.
        host::MemoryServiceControl::Reset();
        FreeMergeTables(noErr);
        InitMergeState();
        HostFixture::TearDown();
    }

    // Writes the slots directly, without the sorting and checks of AddLinkKeyNumber. All slots are
    // zeroed first, so a shorter list leaves no keys of a longer one behind. The caller keeps the
    // list within the table's size.
    static void SetLinkKeys(std::vector<int32> keys) {
        for (int32& slot : gMergeState.linkKeys)
            slot = 0;
        for (size_t index = 0; index < keys.size(); ++index)
            gMergeState.linkKeys[index] = keys[index];
        gMergeState.linkKeyCount = static_cast<int32>(keys.size());
    }

    // A failed ASSERT leaves only this helper; the calling test goes on, so a later check there
    // may fail as a consequence.
    static void AddEntries(int32 count) {
        for (int32 index = 0; index < count; ++index)
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
    }
};

} // namespace

TEST(MergeState, LoadValuesAndEndOfMergeReset) {
    // The fields are first moved off their load values, so that InitMergeState has to write them
    // for the checks to pass. The copies list gets a number for the same reason.
    gMergeState.stage = kMergeRunning;
    gMergeState.finished = 0;
    gMergeState.queuedType = kMergePreview;
    AppendRecordNumber(&gMergeState.copiesList, 3);
    InitMergeState();
    EXPECT_EQ(GetMergeState(), kMergeIdle);
    EXPECT_EQ(gMergeState.finished, 1);
    EXPECT_EQ(gMergeState.queuedType, -1);
    EXPECT_EQ(gMergeState.placeholderAnswer, 2);
    EXPECT_EQ(gMergeState.openWindow, 1);
    EXPECT_EQ(gMergeState.copiesCount, 1);
    EXPECT_EQ(gMergeState.jobCount, 1);
    EXPECT_EQ(gMergeState.jobsToProcess, 1);
    EXPECT_EQ(gMergeState.copiesList.count, 0);

    // Preparation is recorded in both globals: the flag in gMergeTables, the working copy's file
    // and saved mark in gMergeState. The reset has to clear them together.
    gMergeTables.outputPrepared = 1;
    gMergeState.workingCopyFile = IDFile("/tmp/TempFiles/template.dtpdoc");
    gMergeState.workingCopySaved = 1;
    ResetOutputPreparation();
    EXPECT_EQ(gMergeTables.outputPrepared, 0) << "the next merge saves its own working copy";
    EXPECT_TRUE(gMergeState.workingCopyFile.empty());
    EXPECT_EQ(gMergeState.workingCopySaved, 0);
}

TEST(MergeState, GettersReadTheState) {
    InitMergeState();
    gMergeState.headerOffset = 1;
    gMergeState.firstRecord = 5;
    gMergeState.lastRecord = 9;
    gMergeState.recordCursor = 6;
    gMergeState.recordsPerPage = 4;
    gMergeState.impositionMode = kImposeNUp;
    int32 value = 0;
    GetCurrentRecordNumber(&value);
    EXPECT_EQ(value, 5) << "the data position before the range";
    GetCurrentRecordPosition(&value);
    // One more than the cursor of 6.
    EXPECT_EQ(value, 7);
    GetRecordsPerPage(&value);
    EXPECT_EQ(value, 4);
    // recordsPerPage itself stays 4. GetRecordsPerPage answers according to the mode, while
    // GetNUpCount gives the stored number, so the two are not interchangeable in a stack mode.
    gMergeState.impositionMode = kImposeCutAndStack;
    GetRecordsPerPage(&value);
    EXPECT_EQ(value, 1) << "a stack mode places one record per slot";
    GetNUpCount(&value);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(GetRangeLastRecord(nullptr), 1) << "a missing out is left alone";

    EXPECT_EQ(SetLastMergeError(-6083), 1);
    EXPECT_EQ(gMergeState.lastMergeError, -6083);
    // Each call adds one to its own counter, starting from the zeros that InitMergeState loaded at
    // the top of the test.
    CountLinkLookupError();
    CountEmptyLinkValue();
    CountEmptyLinkValue();
    CountUnresolvedLink();
    EXPECT_EQ(gMergeState.linkLookupErrors, 1);
    EXPECT_EQ(gMergeState.emptyLinkValues, 2);
    EXPECT_EQ(gMergeState.unresolvedLinks, 1);
    // A plain TEST has no fixture to clean up after it, so the global state is put back by hand.
    InitMergeState();
}

// A full table grows by 256 or by half its size, whichever is more: 0, 256, 512, 768, 1152. The
// pair table is seen to make the same first two steps. Growth happens only when an entry finds no
// room, so exactly 256 entries still fit in 256.
TEST_F(MergeTablesTest, TablesGrowByHalfTheirSizeAtLeast256AndEntriesStartEmpty) {
    SetLinkKeys({1, 2, 3});
    AddEntries(1);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 256);
    const PageTableEntry* first = GetPageTableEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->slotIndex, 0);
    // The lowest starts at the largest int32 and the highest at 0, the neutral starts of a running
    // minimum and maximum.
    EXPECT_EQ(first->lowestRecord, 2147483647);
    EXPECT_EQ(first->highestRecord, 0);
    ASSERT_NE(first->recordList, nullptr);
    // -1 marks a slot of the list without a record. There is one slot per link key, hence index 2
    // as the last for three keys.
    EXPECT_EQ(first->recordList[0], -1);
    EXPECT_EQ(first->recordList[2], -1);
    AddEntries(255);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 256);
    AddEntries(1);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 512);
    EXPECT_EQ(GetPageTableEntry(256)->slotIndex, 256);
    // Entry 300 lies beyond the 257 in use but inside the capacity of 512, which is why it is read
    // from the table directly.
    EXPECT_EQ(gMergeTables.pageTable[300].recordList, nullptr) << "new room is zeroed";

    // Pair 256 gets slot 256 / 2 = 128 and page 256 % 2 = 0. Index 257 has room in the table but
    // is past the count, and the getter goes by the count.
    for (int32 page = 0; page < 257; ++page)
        ASSERT_EQ(AppendRecordPagePair(page / 2, page % 2, noErr), noErr);
    EXPECT_EQ(PairTableCapacity(gMergeTables.pairTable), 512);
    EXPECT_EQ(GetRecordPagePair(256)->slot, 128);
    EXPECT_EQ(GetRecordPagePair(256)->pageInSet, 0);
    EXPECT_EQ(GetRecordPagePair(257), nullptr);

    // One record goes into entry 3 and two into entry 9. An index of -1 sums over all entries,
    // giving 3, and 257, just past the last entry, counts as 0.
    gMergeTables.pageTable[3].recordList[1] = 17;
    gMergeTables.pageTable[9].recordList[0] = 18;
    gMergeTables.pageTable[9].recordList[2] = 19;
    EXPECT_EQ(CountFilledRecordSlots(9), 2);
    EXPECT_EQ(CountFilledRecordSlots(-1), 3);
    EXPECT_EQ(CountFilledRecordSlots(257), 0);

    // Set to non-zero values so that the reset is seen to clear them. It also gives up the room,
    // not only the count: the capacity reads 0 and the next entry starts again at 256.
    gMergeTables.pagesPerSlot = 2;
    gMergeTables.pageCursor = 5;
    ResetMergeTables(noErr);
    EXPECT_EQ(gMergeTables.entryCount, 0);
    EXPECT_EQ(gMergeTables.pairCount, 0);
    EXPECT_EQ(gMergeTables.pagesPerSlot, 0);
    EXPECT_EQ(gMergeTables.pageCursor, 0);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 0);
    EXPECT_EQ(CountFilledRecordSlots(-1), 0);
    AddEntries(1);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 256);

    // Half as large again once that is more than 256: a merge of 50,000 pages moves its table a few
    // times, not two hundred.
    AddEntries(512);
    // 1 + 512 entries are one more than 512 holds; half of 512 is 256, so both rules give 768. At
    // 769 entries half is 384, which makes 1152.
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 768);
    AddEntries(255);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 768);
    AddEntries(1);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 1152);
    int32 moves = 0;
    // The capacity is compared before it is updated, so each growth counts once. From 1152 the
    // steps are 1728, 2592, 3888, 5832, 8748, 13122, 19683, 29524, 44286 and 66429: ten moves,
    // exactly the limit checked below.
    for (int32 capacity = PageTableCapacity(gMergeTables.pageTable); gMergeTables.entryCount < 50000;) {
        AddEntries(1);
        if (PageTableCapacity(gMergeTables.pageTable) != capacity)
            ++moves;
        capacity = PageTableCapacity(gMergeTables.pageTable);
    }
    EXPECT_LE(moves, 10);
    EXPECT_EQ(GetPageTableEntry(49999)->slotIndex, 49999);
}

// With no keys there is nothing to store, so the list is null rather than empty. Counting has to
// pass over such entries, and so must any code that reads recordList.
TEST_F(MergeTablesTest, WithoutLinkKeysEntriesHaveNoRecordList) {
    SetLinkKeys({});
    AddEntries(2);
    EXPECT_EQ(GetPageTableEntry(1)->recordList, nullptr);
    EXPECT_EQ(CountFilledRecordSlots(-1), 0);
}

TEST_F(MergeTablesTest, CopiesAreIndependentOfTheirSource) {
    SetLinkKeys({1, 2});
    AddEntries(3);
    ASSERT_EQ(AppendRecordPagePair(2, 0, noErr), noErr);
    gMergeTables.pageTable[1].recordList[0] = 40;
    gMergeTables.pagesPerSlot = 1;
    ASSERT_EQ(BackupMergeTables(noErr), noErr);
    EXPECT_EQ(gMergeTables.savedEntryCount, 3);
    EXPECT_EQ(gMergeTables.savedPairCount, 1);
    EXPECT_EQ(PageTableCapacity(gMergeTables.backupPageTable), 256) << "spare room is copied";
    // Each entry of the copy needs a list of its own. A shared one would change with the source
    // and be freed by both tables.
    ASSERT_NE(gMergeTables.backupPageTable[1].recordList, gMergeTables.pageTable[1].recordList);
    EXPECT_EQ(gMergeTables.backupPageTable[1].recordList[0], 40);

    // The live list is changed and then freed, and the backup must show neither.
    gMergeTables.pageTable[1].recordList[0] = 41;
    ResetMergeTables(noErr);
    EXPECT_EQ(gMergeTables.backupPageTable[1].recordList[0], 40) << "freeing the source leaves the copy";

    ASSERT_EQ(RestoreMergeTables(noErr), noErr);
    EXPECT_EQ(gMergeTables.entryCount, 3);
    EXPECT_EQ(gMergeTables.pairCount, 1);
    EXPECT_EQ(gMergeTables.pagesPerSlot, 1);
    EXPECT_EQ(GetPageTableEntry(1)->recordList[0], 40);
    // Restoring copies the backup and does not hand it over, so a change to the live table leaves
    // the backup at 40, ready to be restored again.
    GetPageTableEntry(1)->recordList[0] = 42;
    EXPECT_EQ(gMergeTables.backupPageTable[1].recordList[0], 40);
    EXPECT_EQ(GetRecordPagePair(0)->slot, 2);

    // Copying again over copies frees what they held: AddressSanitizer reports any list freed twice or
    // lost.
    ASSERT_EQ(BackupMergeTables(noErr), noErr);
    ASSERT_EQ(RestoreMergeTables(noErr), noErr);
    EXPECT_EQ(GetPageTableEntry(1)->recordList[0], 42);
}

TEST_F(MergeTablesTest, FailedAllocationsLeaveTheTablesAsTheyWere) {
    SetLinkKeys({1});
    // Exactly full, so that the next entry has to allocate a larger block.
    AddEntries(256);
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(AddPageTableEntry(noErr), kPageTableMemoryError);
    EXPECT_EQ(gMergeTables.entryCount, 256);
    EXPECT_EQ(PageTableCapacity(gMergeTables.pageTable), 256);
    EXPECT_EQ(GetPageTableEntry(255)->slotIndex, 255);

    for (int32 page = 0; page < 256; ++page)
        ASSERT_EQ(AppendRecordPagePair(page, 0, noErr), noErr);
    // Armed only now, after the pairs are in: the failure counts allocations from here, and
    // filling the table would have used it up.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(AppendRecordPagePair(0, 0, noErr), kPairTableMemoryError);
    EXPECT_EQ(gMergeTables.pairCount, 256);

    EXPECT_EQ(AddPageTableEntry(7), 7) << "a status coming in is returned at once";
    EXPECT_EQ(gMergeTables.entryCount, 256);

    // Taken before oversetCount is set, so the live entry holds 5 and the backup 0. The checks
    // below can then tell which of the two is in place.
    ASSERT_EQ(BackupMergeTables(noErr), noErr);
    GetPageTableEntry(0)->oversetCount = 5;
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(RestoreMergeTables(noErr), kPageTableMemoryError);
    EXPECT_EQ(GetPageTableEntry(0)->oversetCount, 5) << "the live tables are kept";
    // The page copy takes one block and one list per entry; the pair copy comes after.
    host::MemoryServiceControl::FailNthAllocation(2 + 256);
    // Allocation 1 is the page block, 2 to 257 are the lists and 258 is the pair block. The page
    // copy is complete when this one fails, yet the live page table stays: neither table may be
    // replaced before both copies exist, or pages and pairs would come from different states.
    EXPECT_EQ(RestoreMergeTables(noErr), kPairTableMemoryError);
    EXPECT_EQ(GetPageTableEntry(0)->oversetCount, 5);
    EXPECT_EQ(gMergeTables.backupPageTable[0].oversetCount, 0);

    // A list that cannot be had leaves that entry of the copy empty, never sharing the source's.
    host::MemoryServiceControl::FailNthAllocation(2);
    // The second allocation is the list of entry 0. The backup still answers noErr, so a null
    // recordList in a copy can occur even when there are link keys.
    ASSERT_EQ(BackupMergeTables(noErr), noErr);
    EXPECT_EQ(gMergeTables.backupPageTable[0].recordList, nullptr);
    EXPECT_NE(gMergeTables.backupPageTable[1].recordList, nullptr);

    FreeMergeTables(noErr);
    // The number picks the table that fails: the third allocation is the backup page table, the
    // second the pair table. The error tells which kind of table is missing, and the other tables
    // may still have been allocated.
    host::MemoryServiceControl::FailNthAllocation(3);
    EXPECT_EQ(AllocMergeTables(noErr), kPageTableMemoryError);
    EXPECT_EQ(gMergeTables.backupPageTable, nullptr);
    EXPECT_NE(gMergeTables.backupPairTable, nullptr);
    host::MemoryServiceControl::FailNthAllocation(2);
    EXPECT_EQ(AllocMergeTables(noErr), kPairTableMemoryError);
    EXPECT_EQ(gMergeTables.pairTable, nullptr);
    EXPECT_EQ(AppendRecordPagePair(0, 0, noErr), noErr) << "a missing table reads as empty and grows";
    EXPECT_EQ(AllocMergeTables(-1), -1);
}

// pagesPerSlot comes from the document's page count, 3 here, and is 0 for an empty reference. The
// reload brings the tables back from the backup, provided there is a document and no earlier
// error.
TEST_F(MergeTablesTest, DocumentsGiveThePagesPerSlotAndReloadTheTables) {
    host::NewDocumentSettings settings;
    settings.pages = 3;
    IDocument* document = host::NewDocument(settings);
    ASSERT_NE(document, nullptr);
    const UIDRef reference = ::GetUIDRef(document);

    AddEntries(2);
    EXPECT_EQ(ResetMergeTablesForDocument(reference, noErr), noErr);
    EXPECT_EQ(gMergeTables.entryCount, 0);
    EXPECT_EQ(gMergeTables.pagesPerSlot, 3);
    ResetMergeTablesForDocument(UIDRef(), noErr);
    EXPECT_EQ(gMergeTables.pagesPerSlot, 0);

    AddEntries(2);
    gMergeTables.pagesPerSlot = 3;
    // The backup holds 2 entries and the live table then grows to 5, so the count alone shows
    // whether the reload took place.
    ASSERT_EQ(BackupMergeTables(noErr), noErr);
    AddEntries(3);
    // Starts at 9 to show that it is cleared even when the incoming status 4 ends the call.
    int16 reloaded = 9;
    EXPECT_EQ(ReloadMergeTables(UIDRef(), &reloaded, 4), 4);
    EXPECT_EQ(reloaded, 0);
    EXPECT_EQ(gMergeTables.entryCount, 5) << "nothing changes without a document";
    EXPECT_EQ(ReloadMergeTables(reference, &reloaded, noErr), noErr);
    EXPECT_EQ(gMergeTables.entryCount, 2);
    EXPECT_EQ(gMergeTables.pagesPerSlot, 3);
    host::CloseDocument(document);
}

// Both marks have to be on the same entry. Entry 0 is only used and entry 1 only lacks a value, so
// together they note nothing; entry 2 has both and sets the flag.
TEST_F(MergeTablesTest, MissingValuesOnUsedPagesAreNoted) {
    AddEntries(3);
    GetPageTableEntry(0)->recordUsed = 1;
    GetPageTableEntry(1)->valueMissing = 1;
    NoteMissingValueOnUsedPages(noErr);
    EXPECT_EQ(gMergeState.missingValueOnUsedPage, 0);
    GetPageTableEntry(2)->recordUsed = 1;
    GetPageTableEntry(2)->valueMissing = 1;
    NoteMissingValueOnUsedPages(noErr);
    EXPECT_EQ(gMergeState.missingValueOnUsedPage, 1);
}
