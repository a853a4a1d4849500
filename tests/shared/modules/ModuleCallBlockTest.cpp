// The call block and the areas of module calls, byte by byte, and how a caller reads a status.
#include "modules/ModuleCallBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Fills one field of a zeroed record and checks that it covers exactly the bytes the other side
// reads, and nothing else.
template <class Record, class Field>
void ExpectFieldAt(Field Record::*member, size_t offset, const char* name) {
    // The assertion below sits in one shared template, so only this trace tells which field
    // failed.
    SCOPED_TRACE(name);
    Record record;
    // Must come before the fill: the check expects 0 in each byte outside the field, padding
    // included.
    ZeroModuleRecord(&record);
    // Writes through the member pointer by size alone, so the same code serves numbers, pointers,
    // arrays and object fields.
    std::memset(static_cast<void*>(&(record.*member)), 0xA5, sizeof(Field));
    const auto* bytes = reinterpret_cast<const uint8*>(&record);
    // For args of ModuleCallBlock, an 8-byte pointer at 8, bytes 8 to 15 must be 0xA5 and bytes 0
    // to 7 and 16 to 23 must be 0. A field that moved or changed its width fails at the first byte
    // that differs.
    for (size_t at = 0; at < sizeof(Record); ++at) {
        const bool inside = at >= offset && at < offset + sizeof(Field);
        // ASSERT leaves only this helper, so the fields after a failing one are still checked.
        ASSERT_EQ(bytes[at], inside ? 0xA5 : 0) << "byte " << at;
    }
}
#define EXPECT_FIELD_AT(Record, field, offset) ExpectFieldAt(&Record::field, offset, #Record "::" #field)

// The offsets assume 8-byte pointers, as args at 8 and data at 16 show. Adding, widening or
// reordering a field in one of these records shifts the ones behind it and fails here.
TEST(ModuleCallBlock, FieldsLieWhereTheOtherSideReadsThem) {
    EXPECT_FIELD_AT(ModuleCallBlock, status, 0);
    EXPECT_FIELD_AT(ModuleCallBlock, selector, 4);
    EXPECT_FIELD_AT(ModuleCallBlock, args, 8);
    EXPECT_FIELD_AT(ModuleCallBlock, data, 16);
    // Two 4-byte words and two 8-byte pointers make 24, with no padding. The size checks also
    // catch a field added at the end, which no offset check would notice.
    EXPECT_EQ(sizeof(ModuleCallBlock), 24u);
    EXPECT_EQ(sizeof(ModuleDataBlock), 2440u);

    EXPECT_FIELD_AT(ModuleResultRecord, result, 0);
    EXPECT_FIELD_AT(ModuleResultRecord, callerCode, 360);
    EXPECT_EQ(sizeof(ModuleResultRecord), 368u);

    EXPECT_FIELD_AT(BrimsetModuleParams, result, 0);
    EXPECT_FIELD_AT(BrimsetModuleParams, fitSet, 4);
    EXPECT_FIELD_AT(BrimsetModuleParams, mode, 6);
    EXPECT_FIELD_AT(BrimsetModuleParams, strategy, 8);
    EXPECT_FIELD_AT(BrimsetModuleParams, firstPage, 10);
    EXPECT_FIELD_AT(BrimsetModuleParams, lastPage, 12);
    EXPECT_FIELD_AT(BrimsetModuleParams, option1, 14);
    EXPECT_FIELD_AT(BrimsetModuleParams, option2, 15);
    // An odd offset, which holds only while the field needs no wider alignment.
    EXPECT_FIELD_AT(BrimsetModuleParams, oversetAnswer, 17);
    EXPECT_FIELD_AT(BrimsetModuleParams, counter1, 20);
    EXPECT_FIELD_AT(BrimsetModuleParams, counter2, 24);
    EXPECT_FIELD_AT(BrimsetModuleParams, counter3, 28);
    EXPECT_FIELD_AT(BrimsetModuleParams, setName, 32);
    EXPECT_FIELD_AT(BrimsetModuleParams, frame, 344);
    EXPECT_EQ(sizeof(BrimsetModuleParams), 360u);

    EXPECT_FIELD_AT(ModuleArgRecord, value, 0);
    EXPECT_FIELD_AT(ModuleArgRecord, length, 8);
    EXPECT_FIELD_AT(ModuleArgRecord, flagWord, 16);
    EXPECT_FIELD_AT(ModuleArgRecord, count, 24);
    EXPECT_FIELD_AT(ModuleArgRecord, pageNumber, 32);
    EXPECT_FIELD_AT(ModuleArgRecord, index, 36);
    EXPECT_FIELD_AT(ModuleArgRecord, ruleType, 40);
    EXPECT_FIELD_AT(ModuleArgRecord, setName, 48);
    EXPECT_FIELD_AT(ModuleArgRecord, secondSetName, 56);
    EXPECT_FIELD_AT(ModuleArgRecord, ruleName, 64);
    EXPECT_FIELD_AT(ModuleArgRecord, nameBuffer, 72);
    EXPECT_FIELD_AT(ModuleArgRecord, parameterText, 80);
    EXPECT_FIELD_AT(ModuleArgRecord, document, 88);
    // The item has 16 bytes up to textModel at 112, where the document pointer before it has 8.
    EXPECT_FIELD_AT(ModuleArgRecord, item, 96);
    EXPECT_FIELD_AT(ModuleArgRecord, textModel, 112);
    EXPECT_FIELD_AT(ModuleArgRecord, textStart, 120);
    EXPECT_FIELD_AT(ModuleArgRecord, textEnd, 124);
    EXPECT_FIELD_AT(ModuleArgRecord, ruleTag, 128);
    EXPECT_FIELD_AT(ModuleArgRecord, context, 136);
    EXPECT_FIELD_AT(ModuleArgRecord, actionList1, 144);
    EXPECT_FIELD_AT(ModuleArgRecord, actionList2, 152);
    EXPECT_FIELD_AT(ModuleArgRecord, callerWord, 160);
    EXPECT_FIELD_AT(ModuleArgRecord, pageRuleFlag, 176);
    EXPECT_FIELD_AT(ModuleArgRecord, resultList1, 184);
    EXPECT_FIELD_AT(ModuleArgRecord, resultList2, 192);
    EXPECT_FIELD_AT(ModuleArgRecord, reportList, 200);
    EXPECT_EQ(sizeof(ModuleArgRecord), 208u);

    EXPECT_FIELD_AT(LinearBarcodeRecord, option, 0);
    EXPECT_FIELD_AT(LinearBarcodeRecord, flag, 1);
    EXPECT_FIELD_AT(LinearBarcodeRecord, formatIndex, 20);
    EXPECT_FIELD_AT(LinearBarcodeRecord, length, 100);
    EXPECT_FIELD_AT(LinearBarcodeRecord, size, 264);
    // The slots start at 584 and the record is 2440 bytes long, both as in ModuleDataBlock. From
    // 584 to dataText at 904 there is room for 40 slots of 8 bytes.
    EXPECT_FIELD_AT(LinearBarcodeRecord, slots, 584);
    EXPECT_FIELD_AT(LinearBarcodeRecord, dataText, 904);
    EXPECT_EQ(sizeof(LinearBarcodeRecord), 2440u);
}

TEST(ModuleCallBlock, SlotNLiesAt584PlusEightTimesNLessOne) {
    for (int n = 1; n <= kModuleSlotCount; ++n) {
        SCOPED_TRACE(n);
        ModuleDataBlock block;
        ZeroModuleRecord(&block);
        int target = 0;
        SetModuleSlot(block.slots, n, &target);
        void* stored = nullptr;
        // Reads the raw bytes instead of asking GetModuleSlot, since a setter and getter with the
        // same wrong offset would still agree with each other. Slot 1 lies at 584, slot 8 at 584 +
        // 56 = 640.
        std::memcpy(&stored, reinterpret_cast<const uint8*>(&block) + 584 + 8 * (n - 1), sizeof stored);
        EXPECT_EQ(stored, &target);
        EXPECT_EQ(GetModuleSlot(block.slots, n), &target);
    }
    // Slots past either end neither read nor write.
    ModuleDataBlock block;
    ZeroModuleRecord(&block);
    int target = 0;
    // Slot numbers start at 1, so 0 is already out of range; unchecked, it would land at 576, just
    // before the slots.
    for (int n : {0, -1, kModuleSlotCount + 1}) {
        SetModuleSlot(block.slots, n, &target);
        EXPECT_EQ(GetModuleSlot(block.slots, n), nullptr);
    }
    ModuleDataBlock zero;
    ZeroModuleRecord(&zero);
    // Compares the whole block, so a stray write anywhere inside it shows, not just one in a slot.
    EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0);
}

TEST(ModuleCallBlock, ANewBlockIsZeroedWithItsPresetAndAreas) {
    ModuleResultRecord args;
    ModuleDataBlock data;
    const ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 504, &args, &data);
    ModuleCallBlock expected;
    std::memset(&expected, 0, sizeof expected);
    // Written as a number, not as kModuleNotProcessed, so that a change to the constant's value
    // fails here.
    expected.status = -1018;
    expected.selector = 504;
    expected.args = &args;
    expected.data = &data;
    // A bytewise comparison works because the block has no padding and both sides hold the same
    // two addresses; the contents of args and data play no part.
    EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0);
}

// The upper half of the word must not count: 0x0000FC06 is 64518 as a full word, but its low half
// is 64518 - 65536 = -1018. Likewise 0x00010000 is not zero, yet its status is 0.
TEST(ModuleCallBlock, TheStatusIsItsLowSixteenBitsSigned) {
    const struct {
        uint32 word;
        int16 status;
    } cases[] = {
        {0xFFFFFC06u, -1018}, // sign-extended, as servers write a 16-bit result
        {0x0000FC06u, -1018}, // only the low half written
        {0xFFFFF830u, -2000}, {0xFFFFFFFFu, -1}, {0u, 0}, {0x00010000u, 0}, {0x00007FFFu, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 0, nullptr, nullptr);
        // Copies the bits over the whole preset status, so that each unsigned word arrives
        // unchanged in the signed field.
        std::memcpy(&block.status, &c.word, sizeof c.word);
        EXPECT_EQ(ModuleCallStatus(block), c.status);
    }
}
} // namespace
