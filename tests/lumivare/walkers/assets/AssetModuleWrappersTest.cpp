// The wrappers over companion modules that produce link content: 2D barcode frames and graphic files,
// and values fetched by the data-fetch module.
#include "FakeModule.h"
#include "HostFixture.h"

#include "IDFile.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "portability/TLWMemory.h"
#include "walkers/assets/LVTRAssetResolver.h"

#include <cstring>
#include <string>

namespace {
constexpr PMIID kTwoDBarcodeIID{0x169B00};
constexpr PMIID kDataFetchIID{0x14D100};

class AssetModuleWrappers : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // Copies the bytes without a terminator, so the length has to travel beside the block. The
    // caller owns the result, and the tests release what they end up with through TLWDisposePtr.
    static Ptr Block(const std::string& text) {
        Ptr block = TLWNewPtr(static_cast<uint32>(text.size()));
        std::memcpy(block, text.data(), text.size());
        return block;
    }
};

// The slot comes back untyped. Which type sits behind which number is an agreement between wrapper
// and module that the compiler cannot check, so a cast at a call below must change together with
// the wrapper.
void* Slot(ModuleCallBlock* block, int n) {
    return GetModuleSlot(static_cast<ModuleDataBlock*>(block->data)->slots, n);
}
} // namespace

TEST_F(AssetModuleWrappers, TheBarcodeModuleTellsItsFramesAndMakesTheGraphicFile) {
    UIDRef frame;
    uint8 extra = 9;
    // Without a module the answer is 0 and the extra output is still written, from 9 to 0, so the
    // caller is not left with a stale value.
    EXPECT_EQ(Is2DBarcodeFrame(frame, 0, &extra), 0) << "module absent";
    EXPECT_EQ(extra, 0);

    std::string valueSeen;
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [&](ModuleCallBlock* block) {
        // One fake answers both wrappers, and the null test on slot 4 covers a call that brings no
        // value. The value is copied by the length in slot 5 and not up to a terminator, as Block
        // adds none.
        const auto* data = static_cast<const char*>(Slot(block, 4));
        const int32 length = *static_cast<int32*>(Slot(block, 5));
        valueSeen.assign(data ? data : "", data ? static_cast<size_t>(length) : 0);
        *static_cast<uint8*>(Slot(block, 6)) = 1;
        static_cast<IDFile*>(Slot(block, 7))->SetPath("/tmp/codes/qr-1.png");
        *static_cast<uint8*>(Slot(block, 9)) = 2;
        block->status = 0;
    });
    EXPECT_EQ(Is2DBarcodeFrame(frame, 0, &extra), 1);
    EXPECT_EQ(extra, 2);

    Ptr value = Block("DATA");
    int32 length = 4;
    uint8 made = 0;
    // With 1 as the second argument the value is replaced by the path of the file made, which is
    // why pointer and length go in by address: 4 bytes of "DATA" become the 19 of
    // "/tmp/codes/qr-1.png". The string comparison below also needs the new block to be
    // terminated.
    EXPECT_EQ(MakeBarcodeAssetFile(frame, 1, 0, &value, &length, &made, 0, &extra, 0), 0);
    EXPECT_EQ(valueSeen, "DATA");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(length, 19);
    EXPECT_STREQ(value, "/tmp/codes/qr-1.png");
    EXPECT_EQ(MakeBarcodeAssetFile(frame, 0, 0, &value, &length, &made, 0, &extra, 0), 0);
    EXPECT_STREQ(value, "/tmp/codes/qr-1.png") << "kept without replaceValue";
    // The last argument is an error from an earlier step, and it comes back unchanged: -3 in, -3
    // out.
    EXPECT_EQ(MakeBarcodeAssetFile(frame, 1, 0, &value, &length, &made, 0, &extra, -3), -3);
    TLWDisposePtr(value);
}

TEST_F(AssetModuleWrappers, AFetchedValueJoinsThreePartsAndRefusesBadLengths) {
    Ptr value = Block("old");
    int32 length = 3;
    int32 index = 4;
    const UIDRef frame;
    // No module is registered yet, still the two results differ: a null value address gives -1,
    // and only a complete call gets as far as -1018 for the absent module.
    EXPECT_EQ(FetchLinkValueFromModule(frame, &index, nullptr, &length), -1);
    EXPECT_EQ(FetchLinkValueFromModule(frame, &index, &value, &length), -1018);

    struct Parts {
        std::string text[3];
        int32 lengths[3];
    } parts{{"ab", "", "cde"}, {2, 0, 3}};
    int32 indexSeen = 0;
    ScopedFakeModule<0> module(kDataFetchIID, [&](ModuleCallBlock* block) {
        indexSeen = *static_cast<int32*>(Slot(block, 3));
        // The parts are pairs of pointer and length: n = 0 fills slots 4 and 5, n = 1 slots 6 and
        // 7, n = 2 slots 8 and 9. An empty part is a null pointer with length 0, which the wrapper
        // has to accept.
        for (int n = 0; n < 3; ++n) {
            *static_cast<Ptr*>(Slot(block, 4 + 2 * n)) =
                parts.text[n].empty() ? nullptr : Block(parts.text[n]);
            *static_cast<int32*>(Slot(block, 5 + 2 * n)) = parts.lengths[n];
        }
        block->status = 0;
    });
    // "ab", nothing and "cde" join to 2 + 0 + 3 = 5 bytes, and the earlier "old" with its length 3
    // is replaced.
    EXPECT_EQ(FetchLinkValueFromModule(frame, &index, &value, &length), 0);
    EXPECT_EQ(indexSeen, 4);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::string(value, 5), "abcde");

    const Ptr before = value;
    for (const Parts& bad : {Parts{{"ab", "", "c"}, {2, -1, 1}}, Parts{{"ab", "", "c"}, {2, 0, 7}}}) {
        // The fake holds parts by reference, so this assignment changes its next answer. The first
        // bad set has a length of -1, the second claims 7 bytes for a block of one. Either refuses
        // the whole fetch, and value and length must stay those of "abcde", as a half-done
        // replacement would leave them out of step.
        parts = bad;
        EXPECT_EQ(FetchLinkValueFromModule(frame, &index, &value, &length), -1);
        EXPECT_EQ(value, before);
        EXPECT_EQ(length, 5);
    }
    TLWDisposePtr(value);
}
