// The clients of the companion modules: what each answers with its module absent, and what passes
// through the areas when a stand-in module answers.
#include "FakeModule.h"
#include "HostFixture.h"

#include "IDFile.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <functional>

namespace {
// Ids under which the tests register their fake modules; a client reaches the fake only if it
// calls the same id.
constexpr PMIID kLinearBarcodeIID{0x122100};
constexpr PMIID kTwoDBarcodeIID{0x169B00};
constexpr PMIID kFrameTaggerIID{0x182900};
constexpr PMIID kIndexBuilderIID{0x13C700};
constexpr PMIID kDataFetchIID{0x14D100};

// Starts the bare host with no companion module registered. A test that wants an answer creates a
// ScopedFakeModule, whose callback receives the call block a client has built, checks its fields
// and fills in the reply. Tests without one see the clients' preset answers.
class CompanionClients : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

// The block carries its arguments as an untyped pointer, so nothing checks the cast: Record must
// be the type the called client really passes, and args must not be null.
template <class Record> Record& Args(ModuleCallBlock* block) {
    return *static_cast<Record*>(block->args);
}
// Same unchecked cast for the data part, whose numbered slots hold pointers to the caller's inputs
// and outputs.
ModuleDataBlock& Data(ModuleCallBlock* block) {
    return *static_cast<ModuleDataBlock*>(block->data);
}

TEST_F(CompanionClients, AbsentModulesLeaveTheirPresetAndTheOutputs) {
    const UIDRef frame;
    IDFile file;
    // These outputs start with recognisable values, such as "kept", 7, 9 and 12, so that a client
    // writing to them without a module would be noticed after the loop.
    PMString name("kept");
    int16 values[3] = {7, 7, 7};
    uint8 keyword[32] = {3, 'o', 'l', 'd'};
    Ptr data = nullptr;
    int32 length = 12;
    int16 check = 0;
    uint8 byte1 = 9;
    uint8 byte2 = 9;
    uint8 states[4] = {9, 9, 9, 9};
    int16 tagged = 9;
    FetchedText texts[3];
    uint8 label[256] = {};
    Handle result = nullptr;
    GroupPictureRequest request;
    const uint8 pascal[] = {1, 'x'};
    // One row per client: its name for the failure trace, a call with plausible arguments, and the
    // answer expected with no module. The answers differ, with -1708 for the two-dimensional
    // barcode calls, -1 for LinearBarcodeEncode and ScriptingRunScript, and -1018 for the rest.
    const struct {
        const char* stub;
        std::function<int16()> call;
        int16 answer;
    } cases[] = {
        {"LinearBarcodeIsPresent", [] { return LinearBarcodeIsPresent(); }, -1018},
        {"LinearBarcodeGetFormat",
         [&] { return LinearBarcodeGetFormat(0, &name, &values[0], &values[1], &values[2]); }, -1018},
        {"LinearBarcodeFormatKeyword", [&] { return LinearBarcodeFormatKeyword(name, keyword); }, -1018},
        {"LinearBarcodeGetFormatName", [&] { return LinearBarcodeGetFormatName(name, &name); }, -1018},
        {"LinearBarcodeOpenDialog", [] { return LinearBarcodeOpenDialog(); }, -1018},
        {"LinearBarcodeEncode",
         [&] { return LinearBarcodeEncode(pascal, &data, &length, 0, 12.0, 0, &check, nullptr); }, -1},
        {"TwoDBarcodeResetSession", [] { return TwoDBarcodeResetSession(); }, -1708},
        {"TwoDBarcodeEditFrame", [&] { return TwoDBarcodeEditFrame(frame); }, -1708},
        {"TwoDBarcodeCommand", [&] { return TwoDBarcodeCommand(frame); }, -1708},
        {"TwoDBarcodeModuleCommand", [] { return TwoDBarcodeModuleCommand(); }, -1708},
        {"TwoDBarcodeReadData", [&] { return TwoDBarcodeReadData(frame, &name); }, -1708},
        {"TwoDBarcodeRender", [&] { return TwoDBarcodeRender(frame, pascal, 2, 0, 0, 1, &check); }, -1708},
        {"TwoDBarcodeRenderText", [&] { return TwoDBarcodeRenderText(frame, name); }, -1708},
        {"TwoDBarcodeMakeImageFile",
         [&] { return TwoDBarcodeMakeImageFile(frame, 0, 0, pascal, 2, nullptr, &file, nullptr, nullptr); },
         -1708},
        {"GroupPictureBuild", [&] { return GroupPictureBuild(request, file); }, -1018},
        {"GroupPictureBuildNamed", [&] { return GroupPictureBuildNamed(request, pascal); }, -1018},
        {"GroupPictureGetInfo", [&] { return GroupPictureGetInfo(frame, &byte1, &byte2); }, -1018},
        {"GroupPictureRemove", [&] { return GroupPictureRemove(frame); }, -1018},
        {"GroupPictureGetActionStates", [&] { return GroupPictureGetActionStates(states); }, -1018},
        {"GroupPictureMenuAction", [] { return GroupPictureMenuAction(63); }, -1018},
        {"FrameTaggerTagFrame", [&] { return FrameTaggerTagFrame(frame); }, -1018},
        {"FrameTaggerIsTagged", [&] { return FrameTaggerIsTagged(frame, &tagged); }, -1018},
        {"FrameTaggerGetData", [&] { return FrameTaggerGetData(frame, 0, &data, &length); }, -1018},
        {"IndexBuilderGetStates",
         [&] { return IndexBuilderGetStates(&byte1, &byte2, nullptr, nullptr, nullptr); }, -1018},
        {"IndexBuilderMenuAction", [] { return IndexBuilderMenuAction(1374); }, -1018},
        {"DataFetchRequest", [&] { return DataFetchRequest(nullptr, 4, texts); }, -1018},
        {"ScriptingGetItemLabel",
         [&] { return ScriptingGetItemLabel(nullptr, label, nullptr, nullptr, nullptr, nullptr, nullptr); },
         -1018},
        {"ScriptingSetItemLabel", [&] { return ScriptingSetItemLabel(nullptr, pascal, nullptr, 0, 0, 0, 0); },
         -1018},
        {"ScriptingRunScript", [&] { return ScriptingRunScript(pascal, file, &result, &length); }, -1},
        {"OptimizerRun", [] { return OptimizerRun(); }, -1018},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stub);
        EXPECT_EQ(c.call(), c.answer);
    }
    // Checked after the whole table has run, since several rows share the same outputs; a write by
    // any one of them would show here.
    EXPECT_EQ(name, PMString("kept"));
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(keyword[0], 3);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(byte1, 9);
    EXPECT_EQ(byte2, 9);
    EXPECT_EQ(states[0], 9);
    EXPECT_EQ(tagged, 9);
    EXPECT_EQ(texts[0].text, nullptr);
    EXPECT_EQ(result, nullptr);
}

TEST_F(CompanionClients, MenuActionsOutsideTheirModulesRangeAreNotSent) {
    // Both fakes would answer 0, so a -1018 below can only come from the client itself. They are
    // alive together and get different template arguments, 0 and 1, which makes them separate
    // types.
    ScopedFakeModule<0> groupPicture(PMIID(0x129A00), [](ModuleCallBlock* block) { block->status = 0; });
    ScopedFakeModule<1> indexBuilder(kIndexBuilderIID, [](ModuleCallBlock* block) { block->status = 0; });
    // 60 and 66 lie just outside the accepted range, while 61 is accepted further down.
    for (int32 selector : {60, 66, 56})
        EXPECT_EQ(GroupPictureMenuAction(selector), -1018) << selector;
    // 1371 and 1377 are refused while 1376 is accepted, so the upper edge is checked from both
    // sides.
    for (int32 selector : {1371, 1377})
        EXPECT_EQ(IndexBuilderMenuAction(selector), -1018) << selector;
    // The refused selectors must not reach the modules at all; the counts are read before the
    // accepted calls raise them.
    EXPECT_EQ(groupPicture.Calls(), 0);
    EXPECT_EQ(indexBuilder.Calls(), 0);
    EXPECT_EQ(GroupPictureMenuAction(61), 0);
    EXPECT_EQ(IndexBuilderMenuAction(1376), 0);
}

// A linear barcode module with two formats.
void ServeFormats(ModuleCallBlock* block) {
    auto& record = Args<LinearBarcodeRecord>(block);
    const char* names[] = {"EAN-13", "Code 128"};
    // Another selector leaves the status as the client preset it, which the client then reads as a
    // failure.
    if (block->selector != 1104)
        return;
    // Success is set before the range check, so an index past the last format is no error: the
    // caller learns of the end from the empty name.
    block->status = 0;
    if (record.formatIndex < 0 || record.formatIndex > 1)
        return; // past the last: the name stays empty
    *static_cast<PMString*>(GetModuleSlot(record.slots, 1)) = PMString(names[record.formatIndex]);
    // Slots 2 to 4 get values that tell format and slot apart: format 1 yields 12, 13 and 14.
    for (int n = 2; n <= 4; ++n)
        *static_cast<int16*>(GetModuleSlot(record.slots, n)) = int16(10 * record.formatIndex + n);
}

TEST_F(CompanionClients, FormatsComeByIndexUntilTheNameIsEmpty) {
    ScopedFakeModule<0> module(kLinearBarcodeIID, ServeFormats);
    std::vector<std::string> names;
    // The loop has no bound of its own. Indexes 0 and 1 bring names, index 2 brings status 0 with
    // an empty name, and that ends it.
    for (int16 index = 0;; ++index) {
        // Declared inside the loop so that each call starts with an empty name; one left from the
        // previous format would hide the end.
        PMString name;
        int16 a = 0, b = 0, c = 0;
        if (LinearBarcodeGetFormat(index, &name, &a, &b, &c) != 0 || name.empty())
            break;
        names.push_back(name.GetPlatformString());
        EXPECT_EQ(a, 10 * index + 2);
        EXPECT_EQ(c, 10 * index + 4);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"EAN-13", "Code 128"}));
}

TEST_F(CompanionClients, TheEncoderFindsItsFieldsWhereTheModuleReadsThem) {
    // The callback captures these two by reference, so each case below can change the reply
    // without registering the module again.
    int32 answerLength = 0;
    bool answerBlock = false;
    ScopedFakeModule<0> module(kLinearBarcodeIID, [&](ModuleCallBlock* block) {
        // The status arrives as -1, so a module that never sets it counts as failed.
        EXPECT_EQ(block->status, -1);
        EXPECT_EQ(block->selector, 1100);
        EXPECT_EQ(block->data, nullptr);
        // The record is read as raw bytes on purpose. The module relies on fixed offsets, and a
        // field that moved would still look right through the record's own member names.
        const auto* bytes = static_cast<const uint8*>(block->args);
        EXPECT_EQ(bytes[0], 2); // option
        EXPECT_EQ(bytes[1], 1); // flag
        int32 length = 0;
        // Copied out because a byte pointer cast to int32 or double could break the alignment and
        // aliasing rules.
        std::memcpy(&length, bytes + 100, 4);
        EXPECT_EQ(length, 40);
        double size = 0;
        std::memcpy(&size, bytes + 264, 8);
        EXPECT_EQ(size, 11.5);
        // The text sits at offset 904 as a Pascal string, with its length byte and five digits.
        // The literal is split because a hex escape would otherwise take the digits after \x05 as
        // part of the same number.
        EXPECT_EQ(std::memcmp(bytes + 904,
                              "\x05"
                              "12345",
                              6),
                  0);
        *static_cast<int16*>(GetModuleSlot(Args<LinearBarcodeRecord>(block).slots, 2)) = 4;
        // Some cases leave the block out to see what length the caller gets without data.
        if (answerBlock)
            *static_cast<Ptr*>(GetModuleSlot(Args<LinearBarcodeRecord>(block).slots, 1)) = TLWNewPtr(20);
        Args<LinearBarcodeRecord>(block).length = answerLength;
        block->status = 0;
    });
    const uint8 text[] = {5, '1', '2', '3', '4', '5'};
    // The reported length, whether the module hands back a 20-byte block, and the length the caller
    // gets: below zero is none, and nothing reaches past the block.
    const struct {
        // Of 17 bytes reported in a 20-byte block all 17 count; -5 becomes 0, 64 is cut to 20, and
        // 17 without a block becomes 0.
        int32 reported;
        bool block;
        int32 expected;
    } cases[] = {{17, true, 17}, {-5, true, 0}, {64, true, 20}, {17, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        answerLength = c.reported;
        answerBlock = c.block;
        Ptr data = nullptr;
        // Works in both directions: 40 is what the module finds at offset 100, and the corrected
        // length comes back in the same variable.
        int32 length = 40;
        int16 check = 0;
        EXPECT_EQ(LinearBarcodeEncode(text, &data, &length, 1, 11.5, 2, &check, nullptr), 0);
        EXPECT_EQ(length, c.expected);
        EXPECT_EQ(check, 4);
        // The block now belongs to the caller, who has to dispose of it; the case without a block
        // leaves null.
        if (data)
            TLWDisposePtr(data);
    }
}

TEST_F(CompanionClients, KeywordsKeepThirtyOneBytesAndAnEmptyDisplayNameFails) {
    ScopedFakeModule<0> module(kLinearBarcodeIID, [](ModuleCallBlock* block) {
        // Selector 1105 asks for the keyword and gets 40 digits; the other request gets an empty
        // name although the status says success.
        auto& record = Args<LinearBarcodeRecord>(block);
        EXPECT_EQ(*static_cast<PMString*>(GetModuleSlot(record.slots, 1)), PMString("EAN-13"));
        *static_cast<PMString*>(GetModuleSlot(record.slots, 2)) =
            PMString(block->selector == 1105 ? "0123456789012345678901234567890123456789" : "");
        block->status = 0;
    });
    uint8 keyword[32] = {};
    EXPECT_EQ(LinearBarcodeFormatKeyword(PMString("EAN-13"), keyword), 0);
    // The 32-byte field has one byte for the length and 31 for characters, so the last 9 of the 40
    // digits are dropped.
    EXPECT_EQ(keyword[0], 31);
    EXPECT_EQ(std::memcmp(keyword + 1, "0123456789012345678901234567890", 31), 0);
    PMString display("kept");
    // The client turns the empty name into -1 despite the module's status 0, and the caller's text
    // stays as it was.
    EXPECT_EQ(LinearBarcodeGetFormatName(PMString("EAN-13"), &display), -1);
    EXPECT_EQ(display, PMString("kept"));
}

TEST_F(CompanionClients, TwoDBarcodeCallsFailOnAnyStatusWordButZero) {
    uint32 word = 0;
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [&](ModuleCallBlock* block) {
        EXPECT_EQ(block->status, -1);
        ASSERT_NE(block->args, nullptr);
        ASSERT_NE(block->data, nullptr);
        // Writes four bytes from the start of the status field, so the cases can set bits that a
        // single small value would not reach.
        std::memcpy(&block->status, &word, sizeof word);
        // Set in each case, also the failing ones, to show that the result counts only when the
        // status word is 0.
        Args<ModuleResultRecord>(block).result = 3;
    });
    // The client must test the whole word: 0x00010000 has a zero lower half and still fails.
    // 0xFFFFFC06 is -1018 as a signed number, yet the answer is -1708, so the module's own code is
    // not passed on.
    const struct {
        uint32 word;
        int16 answer;
    } cases[] = {{0, 3}, {0x00010000u, -1708}, {0xFFFFFC06u, -1708}, {0x0000FC06u, -1708}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        word = c.word;
        EXPECT_EQ(TwoDBarcodeResetSession(), c.answer);
    }
}

TEST_F(CompanionClients, TwoDBarcodeTextGoesAsItsBytesWithFlagZeroAndOptionsZeroAndOne) {
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [](ModuleCallBlock* block) {
        ModuleDataBlock& data = Data(block);
        EXPECT_EQ(block->selector, 1334);
        // Slot 2 points at the characters themselves, with no length byte in front; the count of 3
        // travels separately in slot 3.
        EXPECT_EQ(std::memcmp(GetModuleSlot(data.slots, 2), "ABC", 3), 0);
        EXPECT_EQ(*static_cast<int32*>(GetModuleSlot(data.slots, 3)), 3);
        EXPECT_EQ(*static_cast<uint8*>(GetModuleSlot(data.slots, 4)), 0);
        EXPECT_EQ(*static_cast<int64*>(GetModuleSlot(data.slots, 5)), 0);
        EXPECT_EQ(*static_cast<int64*>(GetModuleSlot(data.slots, 6)), 1);
        block->status = 0;
    });
    EXPECT_EQ(TwoDBarcodeRenderText(UIDRef(), PMString("ABC")), 0);
}

TEST_F(CompanionClients, LengthsModulesReportAreHeldToTheBlocksTheyHandBack) {
    // The fake hands back 4 bytes but claims 1000. The client has to report 4, or a caller
    // trusting the length would read past the block.
    ScopedFakeModule<0> tagger(kFrameTaggerIID, [](ModuleCallBlock* block) {
        ModuleDataBlock& data = Data(block);
        EXPECT_EQ(*static_cast<int16*>(GetModuleSlot(data.slots, 2)), 2);
        *static_cast<Ptr*>(GetModuleSlot(data.slots, 3)) = TLWNewPtr(4);
        *static_cast<int32*>(GetModuleSlot(data.slots, 4)) = 1000;
        block->status = 0;
    });
    Ptr data = nullptr;
    int32 length = 0;
    EXPECT_EQ(FrameTaggerGetData(UIDRef(), 2, &data, &length), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 4);
    // The block was allocated on the module's side of the call, but freeing it is up to the
    // caller.
    TLWDisposePtr(data);

    // The first fake is still registered here, so this one takes the other template argument.
    ScopedFakeModule<1> fetch(kDataFetchIID, [](ModuleCallBlock* block) {
        ModuleDataBlock& data = Data(block);
        EXPECT_EQ(*static_cast<int32*>(GetModuleSlot(data.slots, 3)), 8);
        EXPECT_EQ(GetModuleSlot(data.slots, 2), nullptr);
        // The three texts use slot pairs 4 and 5, 6 and 7, 8 and 9, each with a 3-byte block. The
        // reported 2, 99 and -3 must reach the caller as 2, 3 and 0.
        const int32 reported[] = {2, 99, -3};
        for (int n = 0; n < 3; ++n) {
            *static_cast<Ptr*>(GetModuleSlot(data.slots, 4 + 2 * n)) = TLWNewPtr(3);
            *static_cast<int32*>(GetModuleSlot(data.slots, 5 + 2 * n)) = reported[n];
        }
        block->status = 0;
    });
    FetchedText texts[3];
    EXPECT_EQ(DataFetchRequest(nullptr, 8, texts), 0);
    const int32 expected[] = {2, 3, 0};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(texts[n].length, expected[n]) << n;
        // A text of length 0 still has its block, so all three are disposed of.
        TLWDisposePtr(texts[n].text);
    }
}

TEST_F(CompanionClients, MenuStatesGoOnlyToTheOutputsGiven) {
    ScopedFakeModule<0> module(kIndexBuilderIID, [](ModuleCallBlock* block) {
        ModuleDataBlock& data = Data(block);
        EXPECT_EQ(block->args, nullptr);
        // A null output shows up as a null slot, which the module has to skip; the others receive
        // their own slot number.
        for (int n = 1; n <= 5; ++n)
            if (auto* state = static_cast<uint8*>(GetModuleSlot(data.slots, n)))
                *state = uint8(n);
        EXPECT_EQ(GetModuleSlot(data.slots, 2), nullptr);
        block->status = 0;
    });
    uint8 first = 0;
    uint8 third = 0;
    EXPECT_EQ(IndexBuilderGetStates(&first, nullptr, &third, nullptr, nullptr), 0);
    // Each value equals its slot number, so an output that had been shifted into a skipped one's
    // place would show.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 3);
}

TEST_F(CompanionClients, AScriptsResultIsAHandleHeldToItsSizeAndAMissingFileIsNamed) {
    ScopedFakeModule<0> scripting(PMIID(0x12D800), [](ModuleCallBlock* block) {
        EXPECT_EQ(block->status, -1);
        EXPECT_EQ(block->selector, 1201);
        ModuleDataBlock& data = Data(block);
        EXPECT_NE(GetModuleSlot(data.slots, 4), nullptr);
        const auto* name = static_cast<const uint8*>(GetModuleSlot(data.slots, 1));
        // The first letter of the script name selects the reply: 'm' for a missing file, anything
        // else for a result.
        if (name[1] == 'm') {
            block->status = kScriptFileNotFound;
            return;
        }
        *static_cast<Handle*>(GetModuleSlot(data.slots, 2)) = TLWNewHandle(5);
        *static_cast<int32*>(GetModuleSlot(data.slots, 3)) = 50;
        block->status = 0;
    });
    IDFile file;
    Handle result = nullptr;
    // A value no script result could have, so the failing call can be seen to leave it alone.
    int32 length = -7;
    const uint8 missing[] = {1, 'm'};
    // The not-found code comes through unchanged instead of being folded into a general -1, so a
    // caller can tell a missing script from another failure.
    EXPECT_EQ(ScriptingRunScript(missing, file, &result, &length), kScriptFileNotFound);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(length, -7);
    const uint8 present[] = {1, 'p'};
    EXPECT_EQ(ScriptingRunScript(present, file, &result, &length), 0);
    ASSERT_NE(result, nullptr);
    // The module claims 50 bytes for a 5-byte handle, and the length is cut to the handle's real
    // size.
    EXPECT_EQ(length, 5);
    TLWDisposeHandle(result);
}
} // namespace
