// Handles and pointer blocks over the session's memory service, including a failing or absent one.
#include "HostFixture.h"

#include "IMemoryService.h"
#include "ISession.h"
#include "MemoryServiceControl.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
// Starts the host before each test, so the memory calls have a session to work through. Most tests
// end by checking that LiveBlocks() is back at 0; a handle owns two allocations, its block and the
// cell that points at it, so a leak of either one shows up there.
class Memory : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // The handle is as long as the text without a terminator, so "abcdef" gives 6 bytes. A failed
    // allocation is passed on as null, which callers must check before they use Contents().
    static Handle HandleHolding(const std::string& bytes) {
        Handle handle = TLWNewHandle(static_cast<uint32>(bytes.size()));
        if (handle)
            std::memcpy(*handle, bytes.data(), bytes.size());
        return handle;
    }
    // Takes the length from the handle and not from a NUL, so zero bytes are compared too. The
    // handle must be non-null and hold a block, since it is dereferenced unchecked.
    static std::string Contents(Handle handle) { return std::string(*handle, TLWGetHandleSize(handle)); }
};

TEST_F(Memory, HandlesGrowShrinkAndKeepTheirBytes) {
    Handle handle = HandleHolding("abcdef");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(TLWMemError(), noErr);
    // Shrinking cuts the tail, and growing back keeps what was left. Only the first 3 of the 4096
    // bytes are compared afterwards, because nothing is promised here about the content of the
    // added ones.
    TLWSetHandleSize(handle, 3);
    EXPECT_EQ(Contents(handle), "abc");
    TLWSetHandleSize(handle, 4096);
    EXPECT_EQ(TLWMemError(), noErr);
    EXPECT_EQ(TLWGetHandleSize(handle), 4096u);
    EXPECT_EQ(std::string(*handle, 3), "abc");

    // The new bytes go to the old end: size 4096 puts "xyz" at offset 4096 and makes the size
    // 4099. The null source below then adds 5 bytes of unspecified content, giving 4104.
    EXPECT_EQ(TLWAppendBytesToHandle("xyz", handle, 3), noErr);
    EXPECT_EQ(TLWGetHandleSize(handle), 4099u);
    EXPECT_EQ(std::string(*handle + 4096, 3), "xyz");
    EXPECT_EQ(TLWAppendBytesToHandle(nullptr, handle, 5), noErr); // grows only
    EXPECT_EQ(TLWGetHandleSize(handle), 4104u);
    TLWDisposeHandle(handle);

    Handle cleared = TLWNewHandleClear(64);
    ASSERT_NE(cleared, nullptr);
    // The explicit length of 64 makes the comparison cover all the zero bytes; a plain literal
    // would end at the first one.
    EXPECT_EQ(Contents(cleared), std::string(64, '\0'));
    TLWDisposeHandle(cleared);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(Memory, DuplicateLeavesTheOriginalToItsOwner) {
    Handle original = HandleHolding("payload");
    // The call overwrites the variable it is given with the new handle. The original has to be
    // kept elsewhere, or nobody could dispose of it any more.
    Handle variable = original;
    ASSERT_EQ(TLWDuplicateHandle(&variable), noErr);
    ASSERT_NE(variable, original);
    // Writing through the copy and then reading both shows that the two handles have separate
    // blocks.
    std::memcpy(*variable, "PAY", 3);
    EXPECT_EQ(Contents(original), "payload");
    EXPECT_EQ(Contents(variable), "PAYload");
    TLWDisposeHandle(original);
    TLWDisposeHandle(variable);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(Memory, FailedAllocationsLeaveMinus108AndChangeNothing) {
    // The block, then the cell: either failing gives no handle, and no block is left behind.
    for (int32 failing : {1, 2}) {
        // With 2 the block has already been allocated when the cell fails, so TLWNewHandle has to
        // release it again before it returns null. The count of 0 below checks that.
        host::MemoryServiceControl::FailNthAllocation(failing);
        EXPECT_EQ(TLWNewHandle(16), nullptr);
        EXPECT_EQ(TLWMemError(), memFullErr);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0) << failing;
    }
    // Unlike FailNthAllocation, this stays in force until it is switched off, so it must be
    // cleared before HandleHolding can succeed below.
    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(TLWNewHandleClear(16), nullptr);
    EXPECT_EQ(TLWMemError(), memFullErr);
    host::MemoryServiceControl::FailAllAllocations(false);

    Handle handle = HandleHolding("keep");
    Handle variable = handle;
    host::MemoryServiceControl::FailAllAllocations(true);
    // Growing from 4 to 100 bytes fails, and the old block must survive with its size and content.
    // This call returns nothing, so TLWMemError() is the way to notice the failure.
    TLWSetHandleSize(handle, 100);
    EXPECT_EQ(TLWMemError(), memFullErr);
    EXPECT_EQ(Contents(handle), "keep");
    EXPECT_EQ(TLWAppendBytesToHandle("more", handle, 4), memFullErr);
    EXPECT_EQ(Contents(handle), "keep");
    // The variable is replaced only on success; after a failure it still holds the original
    // handle, which its owner can go on using and must still dispose of.
    EXPECT_EQ(TLWDuplicateHandle(&variable), memFullErr);
    EXPECT_EQ(variable, handle);
    // A pointer allocation leaves the status clear: callers test the pointer.
    EXPECT_EQ(TLWNewPtr(8), nullptr);
    EXPECT_EQ(TLWMemError(), noErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    TLWDisposeHandle(handle);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(Memory, NullAndEmptyHandlesAreRefusedWithoutACrash) {
    EXPECT_EQ(TLWGetHandleSize(nullptr), 0u);
    TLWDisposeHandle(nullptr);
    EXPECT_EQ(TLWAppendBytesToHandle("x", nullptr, 1), nilHandleErr);
    Handle none = nullptr;
    EXPECT_EQ(TLWDuplicateHandle(&none), nilHandleErr);
    EXPECT_EQ(TLWDuplicateHandle(nullptr), nilHandleErr);
    // Resizing a null handle is ignored and leaves noErr, while appending to one returns
    // nilHandleErr. A caller can't detect a null handle through the status of a resize.
    TLWSetHandleSize(nullptr, 10);
    EXPECT_EQ(TLWMemError(), noErr);
    // A negative size is reported as an allocation that failed, with memFullErr, and not with a
    // code of its own.
    EXPECT_EQ(TLWNewHandleClear(-1), nullptr);
    EXPECT_EQ(TLWMemError(), memFullErr);

    // An empty handle: a cell holding no block.
    Handle empty = TLWNewHandle(0);
    // A size of 0 is a valid request and still gives a handle.
    ASSERT_NE(empty, nullptr);
    // Frees the block by hand; the cell must then be set to null, or TLWDisposeHandle below would
    // be given a pointer that has already been freed.
    TLWDisposePtr(*empty);
    *empty = nullptr;
    TLWSetHandleSize(empty, 10);
    EXPECT_EQ(*empty, nullptr);
    EXPECT_EQ(TLWAppendBytesToHandle("x", empty, 1), nilHandleErr);
    // The copy has no result to test. With no block behind the handle it must simply write
    // nothing, and the test passes by getting past it.
    TLWCopyPtrToHandle(empty, "x", 1);
    TLWDisposeHandle(empty);

    Handle handle = HandleHolding("ab");
    // A negative length gets the same code as a missing handle, although this handle is valid, so
    // nilHandleErr alone doesn't prove that the handle was null.
    EXPECT_EQ(TLWAppendBytesToHandle("x", handle, -1), nilHandleErr);
    EXPECT_EQ(Contents(handle), "ab");
    TLWDisposeHandle(handle);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(Memory, CopiesIntoHandlesStopAtTheEndOfEitherBlock) {
    Handle small = HandleHolding("....");
    Handle large = HandleHolding("ABCDEFGH");
    // The destination comes first. The count is limited by both blocks: 8 bytes are asked for, the
    // source has 8, the destination 4, so 4 are copied and the handle doesn't grow.
    TLWCopyHandleToHandle(small, large, 8);
    EXPECT_EQ(Contents(small), "ABCD");
    TLWCopyHandleToHandle(large, small, 0);
    EXPECT_EQ(Contents(large), "ABCDEFGH");
    // A plain pointer has no size to ask for, so only the destination limits this copy: 4 of the
    // 11 bytes arrive. The caller must make sure that the source really holds what is copied.
    TLWCopyPtrToHandle(small, "wxyz-beyond", 11);
    EXPECT_EQ(Contents(small), "wxyz");
    // Here the source is the shorter one: its 4 bytes replace "ABCD", and "EFGH" stays as it was.
    TLWCopyHandleToHandle(large, small, 8);
    EXPECT_EQ(Contents(large), "wxyzEFGH");
    TLWDisposeHandle(small);
    TLWDisposeHandle(large);
}

TEST_F(Memory, PointerBlocksFromBothEntriesAreSizedAndDisposed) {
    Ptr block = TLWNewPtr(40);
    // The two allocation calls differ in how they treat the status, but their blocks share the
    // same size and dispose calls.
    Ptr record = TLWAllocPtr(24);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(TLWGetPtrSize(block), 40u);
    EXPECT_EQ(TLWGetPtrSize(record), 24u);
    TLWSetPtrSize(block, 8);
    EXPECT_EQ(TLWGetPtrSize(block), 8u);
    TLWDisposePtr(block);
    TLWDisposePtr(record);
    TLWDisposePtr(nullptr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(Memory, StatusOfAFailedHandleAllocationSurvivesUntilTheNextMemoryCall) {
    // The failure is used up by one allocation, which is why TLWAllocPtr succeeds right after it.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(TLWNewHandle(4), nullptr);
    // A request for 0 bytes still returns a non-null pointer, which has to be disposed of like any
    // other.
    Ptr record = TLWAllocPtr(0);
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(TLWMemError(), memFullErr); // the second entry leaves it alone
    // Locking does nothing useful on null, but it counts as a memory call and so resets the
    // status. Read TLWMemError() before making another such call.
    TLWLockHandle(nullptr);
    EXPECT_EQ(TLWMemError(), noErr);
    TLWDisposePtr(record);

    Handle handle = HandleHolding("ab");
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(TLWAppendBytesToHandle(nullptr, handle, 8),
              memFullErr); // growth failed, though nothing to copy
    EXPECT_EQ(Contents(handle), "ab");
    TLWDisposeHandle(handle);
}

TEST(MemoryWithoutSession, EveryAllocationFailsAndNothingCrashes) {
    // This test uses no fixture and depends on there being no session, so it stops at once if one
    // is still current.
    ASSERT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(TLWNewHandle(8), nullptr);
    EXPECT_EQ(TLWMemError(), memFullErr);
    EXPECT_EQ(TLWNewHandleClear(8), nullptr);
    EXPECT_EQ(TLWNewPtr(8), nullptr);
    EXPECT_EQ(TLWAllocPtr(8), nullptr);
    EXPECT_EQ(TLWGetPtrSize(nullptr), 0u);
    TLWDisposePtr(nullptr);

    // A handle made of local cells: sizes read 0, growth fails, nothing is freed.
    char byte = 'a';
    Ptr cell = &byte;
    Handle local = &cell;
    EXPECT_EQ(TLWGetHandleSize(local), 0u);
    TLWSetHandleSize(local, 10);
    EXPECT_EQ(TLWMemError(), memFullErr);
    EXPECT_EQ(cell, &byte);
    EXPECT_EQ(TLWAppendBytesToHandle("x", local, 1), memFullErr);
    // The variable must still point at the local cell after the failure. Neither the cell nor the
    // byte came from the memory service, so nothing here may be disposed of.
    EXPECT_EQ(TLWDuplicateHandle(&local), memFullErr);
    EXPECT_EQ(local, &cell);
}

TEST(ByteCopies, BothOrdersCopyTheSameBytesAndMoveDownSafely) {
    const char source[] = "12345";
    char a[6] = {};
    char b[6] = {};
    // The argument orders are opposite: TLWBlockMove takes the source first, TLWCopyBytes the
    // destination. Five bytes leave the sixth, zeroed at the start, as terminator.
    TLWBlockMove(source, a, 5);
    TLWCopyBytes(b, source, 5);
    EXPECT_STREQ(a, "12345");
    EXPECT_STREQ(b, "12345");
    // A count of zero or less copies nothing.
    TLWBlockMove("zz", a, 0);
    TLWCopyBytes(b, "zz", -3);
    EXPECT_STREQ(a, "12345");
    EXPECT_STREQ(b, "12345");

    char text[] = "  trim";
    // The count of 5 is the four letters of "trim" and the terminator; with 4 the old tail would
    // still follow the text.
    TLWBlockMove(text + 2, text, 5); // overlapping, towards lower addresses
    EXPECT_STREQ(text, "trim");

    unsigned char filled[4] = {1, 2, 3, 4};
    // 0x1AB is cut to 0xAB, and the fourth byte keeps its 4 because the count is 3. Clearing two
    // bytes afterwards must likewise leave the third alone.
    TLWFillBytes(filled, 0x1AB, 3); // the low byte
    EXPECT_EQ(filled[0], 0xAB);
    EXPECT_EQ(filled[2], 0xAB);
    EXPECT_EQ(filled[3], 4);
    TLWZeroBytes(filled, 2);
    EXPECT_EQ(filled[1], 0);
    EXPECT_EQ(filled[2], 0xAB);
    EXPECT_GT(TLWFreeMem(), 0);
}
} // namespace
