// The chart-tag record: its bytes, the two block helpers with blocks of the wrong size and the incoming
// status, memory running out; and the sorted number list of the chart-tag sort pass.
#include "HostFixture.h"

#include "MemoryServiceControl.h"
#include "portability/TLWMemory.h"
#include "walkers/callbacks/collectors/ChartSort.h"

#include <cstring>
#include <vector>

namespace {
// The record starts out as zeros, so the bytes behind the name are known and whole records can be
// compared with memcmp. The name's length byte comes first, as in a Pascal string.
scrivelTagRec Tag(const char* name, int32 popup) {
    scrivelTagRec tag{};
    tag.builtByPalette = 1;
    tag.state = 0;
    tag.tagName[0] = static_cast<uint8>(std::strlen(name));
    std::memcpy(tag.tagName + 1, name, tag.tagName[0]);
    tag.popupChoice = popup;
    return tag;
}

// The caller has to dispose of the block, unless a call that frees it takes it over.
Ptr Block(uint32 size, uint8 fill) {
    Ptr block = TLWNewPtr(size);
    std::memset(block, fill, size);
    return block;
}

class ChartTagRecord : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    void TearDown() override {
        // A test may end with allocations still set to fail, so the switch is turned off before
        // the host is taken down.
        host::MemoryServiceControl::FailAllAllocations(false);
        HostFixture::TearDown();
    }
};

TEST_F(ChartTagRecord, ABlockHoldsTheRecordByteForByte) {
    const scrivelTagRec tag = Tag("12", 3);
    Ptr block = nullptr;
    ASSERT_EQ(NewChartTagRecordBlock(&tag, &block, 0), 0);
    ASSERT_NE(block, nullptr);
    // The size is 8 bytes before the name, 256 for the name with its length byte, and 4 for the
    // popup choice, which therefore starts at 264 with its low byte first.
    ASSERT_EQ(TLWGetPtrSize(block), 268u);
    const uint8* bytes = reinterpret_cast<const uint8*>(block);
    const std::vector<uint8> head(bytes, bytes + 11);
    EXPECT_EQ(head, (std::vector<uint8>{1, 0, 0, 0, 0, 0, 0, 0, 2, '1', '2'}));
    EXPECT_EQ(std::vector<uint8>(bytes + 264, bytes + 268), (std::vector<uint8>{3, 0, 0, 0}));

    scrivelTagRec back{};
    EXPECT_EQ(TakeChartTagRecord(block, 1, &back, 0), 0); // frees the block
    EXPECT_EQ(std::memcmp(&back, &tag, sizeof tag), 0);
}

TEST_F(ChartTagRecord, ABlockOfAnotherSizeIsNotTaken) {
    const scrivelTagRec before = Tag("kept", 1);
    for (uint32 size : {0u, 1u, 100u, 267u, 269u, 512u}) {
        SCOPED_TRACE(size);
        scrivelTagRec out = before;
        // For size 0 the block is made with 1 byte and then shrunk.
        Ptr block = Block(size == 0 ? 1 : size, 0x41);
        if (size == 0)
            TLWSetPtrSize(block, 0);
        // The second argument is 0, so the block stays with the caller, who disposes of it below.
        EXPECT_NE(TakeChartTagRecord(block, 0, &out, 0), 0);
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
        TLWDisposePtr(block);
    }
}

TEST_F(ChartTagRecord, AnIncomingStatusOrMissingArgumentChangesNothing) {
    scrivelTagRec out = Tag("kept", 1);
    const scrivelTagRec before = out;
    Ptr block = Block(268, 0x41);
    // The incoming 7 comes straight back and the block stays alive in spite of the 1, which is why
    // it can be used again until the last call takes and frees it.
    EXPECT_EQ(TakeChartTagRecord(block, 1, &out, 7), 7); // not taken, not freed
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    EXPECT_EQ(TakeChartTagRecord(nullptr, 1, &out, 0), 0);
    EXPECT_EQ(TakeChartTagRecord(block, 0, nullptr, 0), 0);
    EXPECT_EQ(TakeChartTagRecord(block, 1, &out, 0), 0);
    EXPECT_EQ(out.tagName[0], 0x41);

    // The value 1 is a mark and no real address. An incoming error leaves it alone, whereas a null
    // record sets the pointer to null.
    Ptr made = reinterpret_cast<Ptr>(1);
    EXPECT_EQ(NewChartTagRecordBlock(&before, &made, 9), 9);
    EXPECT_EQ(made, reinterpret_cast<Ptr>(1));
    EXPECT_EQ(NewChartTagRecordBlock(nullptr, &made, 0), 0);
    EXPECT_EQ(made, nullptr);

    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(NewChartTagRecordBlock(&before, &made, 0), 312);
    EXPECT_EQ(made, nullptr);
}

// Six pairs go in and four stay: (0, 2) and (1, 3) were each added twice. Numbers compare as
// signed, so -4 comes before 2 on page 0.
TEST(ChartSortLists, NumbersAreKeptSortedByPageThenNumberAndOnce) {
    ClearChartSortLists();
    const ChartTagNumber added[] = {{1, 3}, {0, 2}, {1, 1}, {0, 2}, {0, -4}, {1, 3}};
    for (const ChartTagNumber& pair : added)
        AddChartTagNumber(pair.pageIndex, pair.number);
    EXPECT_EQ(gChartSortLists.numbers, (std::vector<ChartTagNumber>{{0, -4}, {0, 2}, {1, 1}, {1, 3}}));
    ClearChartSortLists();
    EXPECT_TRUE(gChartSortLists.numbers.empty());
}
} // namespace
