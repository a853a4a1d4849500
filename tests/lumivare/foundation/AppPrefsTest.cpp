// The plug-in's values in the session workspace, through the installed module: their stream, their
// transactions, and their way into the workspace file and back at the next start.
#include "HostFixture.h"

#include "IDataBase.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "StreamUtil.h"
#include "foundation/prefs/ILVTRAppPrefs.h"
#include "portability/TLWMemory.h"

namespace {
// Each test starts with the plug-in module installed and the host running. The helpers fetch the
// preferences through the current session and move values as raw streams or as blocks, so a test
// can compare exact bytes.
class AppPrefs : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(PluginModulePath("Lumivare"));
        StartHost();
    }

    // The workspace is looked up on each call, so this works again after a restart. The returned
    // pointer holds a reference and belongs to the session it came from.
    static InterfacePtr<ILVTRAppPrefs> Prefs() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<ILVTRAppPrefs>(workspace.get(), UseDefaultIID());
    }
    static IDataBase* DataBase() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return GetDataBase(workspace.get());
    }
    // ReadWrite serves both directions and the stream passed in decides which: a write stream
    // collects the values here, a read stream replaces them in ReadInto.
    static std::vector<uint8> Streamed(ILVTRAppPrefs* prefs) {
        std::vector<uint8> bytes;
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        prefs->ReadWrite(out.get(), kLVTRAppPrefsImpl);
        return bytes;
    }
    static IPMStream::StreamState ReadInto(ILVTRAppPrefs* prefs, const std::vector<uint8>& bytes) {
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(bytes));
        prefs->ReadWrite(in.get(), kLVTRAppPrefsImpl);
        return in->GetStreamState();
    }
    // The block is exactly as long as the text, with no closing zero, so an empty text gives a
    // block of length 0, which is not the same as no block. SetBlock leaves its argument with the
    // caller, hence the dispose afterwards. A failed assertion here leaves only this helper, and
    // the test goes on.
    static void SetBlockText(ILVTRAppPrefs* prefs, const std::string& text) {
        Ptr block = TLWNewPtr(static_cast<uint32>(text.size()));
        ASSERT_TRUE(block);
        TLWCopyBytes(block, text.data(), static_cast<int32>(text.size()));
        prefs->SetBlock(block);
        TLWDisposePtr(block);
    }
    // The stored block's bytes, or "(none)".
    static std::string BlockText(ILVTRAppPrefs* prefs) {
        // The caller owns what GetBlock returns and must dispose of it. The length has to come
        // from the block itself, as its bytes have no closing zero.
        Ptr block = prefs->GetBlock();
        if (!block)
            return "(none)";
        const std::string text(block, TLWGetPtrSize(block));
        TLWDisposePtr(block);
        return text;
    }
    // Taking ints lets numbers such as 0xFF and characters stand in one list without narrowing
    // errors.
    static std::vector<uint8> Bytes(std::initializer_list<int> values) {
        return std::vector<uint8>(values.begin(), values.end());
    }
};

// The layout is two bytes for value A, two for value B, a four-byte length and then the block. -2
// gives FF FE, 65000 gives FD E8 and "hello" gives the length 5. A length of -1, four FF bytes,
// stands for no block.
TEST_F(AppPrefs, StreamValueAValueBAndTheBlockBigEndian) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(Streamed(prefs.get()), Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})) << "the initial state";
    prefs->SetValueA(-2);
    prefs->SetValueB(65000);
    SetBlockText(prefs.get(), "hello");
    const std::vector<uint8> withBlock = Streamed(prefs.get());
    EXPECT_EQ(withBlock, Bytes({0xFF, 0xFE, 0xFD, 0xE8, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}));

    prefs->SetBlock(nullptr);
    const std::vector<uint8> withoutBlock = Streamed(prefs.get());
    EXPECT_EQ(withoutBlock, Bytes({0xFF, 0xFE, 0xFD, 0xE8, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(BlockText(prefs.get()), "(none)");

    // Value A is moved off -2 and the block is already gone, so the checks below can pass only if
    // the read brings both back.
    prefs->SetValueA(1);
    EXPECT_EQ(ReadInto(prefs.get(), withBlock), IPMStream::kStreamGood);
    EXPECT_EQ(prefs->GetValueA(), -2);
    EXPECT_EQ(prefs->GetValueB(), 65000);
    EXPECT_EQ(BlockText(prefs.get()), "hello");
    // Reading a stream without a block has to drop the "hello" that is held by now.
    EXPECT_EQ(ReadInto(prefs.get(), withoutBlock), IPMStream::kStreamGood);
    EXPECT_EQ(BlockText(prefs.get()), "(none)");
    EXPECT_EQ(Streamed(prefs.get()), withoutBlock);
}

TEST_F(AppPrefs, ReadingReplacesTheBlockWithOneOfTheStoredLength) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    const struct {
        const char* label;
        std::vector<uint8> bytes;
        const char* block;
        IPMStream::StreamState state;
    } cases[] = {
        {"a shorter block", Bytes({0, 1, 0, 2, 0, 0, 0, 3, 'a', 'b', 'c'}), "abc", IPMStream::kStreamGood},
        {"an empty block", Bytes({0, 1, 0, 2, 0, 0, 0, 0}), "", IPMStream::kStreamGood},
        {"a length the stream cannot hold", Bytes({0, 1, 0, 2, 0, 0, 0, 100, 'a', 'b', 'c'}), "(none)",
         IPMStream::kStreamEnd},
        {"a length near 2 GB", Bytes({0, 1, 0, 2, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}), "(none)",
         IPMStream::kStreamEnd},
        {"no length", Bytes({0, 1, 0, 2, 0}), "(none)", IPMStream::kStreamEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The old block is longer than any that is read, so leftover bytes or an old length would
        // show in the comparison.
        SetBlockText(prefs.get(), "ten bytes!");
        EXPECT_EQ(ReadInto(prefs.get(), c.bytes), c.state);
        EXPECT_EQ(BlockText(prefs.get()), c.block);
        // What is held streams back as it was read, or as no block.
        const std::vector<uint8> streamed = Streamed(prefs.get());
        // After a failed read only the part from byte 4 on is compared, the length after the two
        // values, and it must be -1.
        if (c.state == IPMStream::kStreamGood)
            EXPECT_EQ(streamed, c.bytes);
        else
            EXPECT_EQ(std::vector<uint8>(streamed.begin() + 4, streamed.end()),
                      Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    }
}

TEST_F(AppPrefs, AFailedAllocationLeavesNoBlockAndAStreamThatReadsBack) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    SetBlockText(prefs.get(), "old");
    Ptr block = TLWNewPtr(4);
    TLWCopyBytes(block, "new!", 4);
    // Set only once the block to hand over exists, so that the failure falls into SetBlock. The
    // old block is not kept in that case: the result is "(none)", not "old".
    host::MemoryServiceControl::FailNthAllocation(1);
    prefs->SetBlock(block);
    TLWDisposePtr(block);
    EXPECT_EQ(BlockText(prefs.get()), "(none)");
    const std::vector<uint8> streamed = Streamed(prefs.get());
    EXPECT_EQ(streamed, Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Gives the read a block to remove; otherwise "(none)" would hold without it.
    SetBlockText(prefs.get(), "other");
    EXPECT_EQ(ReadInto(prefs.get(), streamed), IPMStream::kStreamGood);
    EXPECT_EQ(BlockText(prefs.get()), "(none)");
    EXPECT_EQ(Streamed(prefs.get()), streamed);
}

TEST_F(AppPrefs, TheBlockHandedOutIsACopy) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    SetBlockText(prefs.get(), "kept");
    Ptr copy = prefs->GetBlock();
    ASSERT_TRUE(copy);
    copy[0] = 'X';
    prefs->SetBlock(copy); // the caller may hand a copy back
    TLWDisposePtr(copy);
    EXPECT_EQ(BlockText(prefs.get()), "Xept");
    Ptr second = prefs->GetBlock();
    // This copy is changed but never handed back, so the stored block must stay "Xept".
    second[1] = 'Y';
    TLWDisposePtr(second);
    EXPECT_EQ(BlockText(prefs.get()), "Xept");
}

TEST_F(AppPrefs, OnlyRealChangesMarkTheWorkspaceAndAnAbortUndoesThem) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    IDataBase* database = DataBase();
    ASSERT_TRUE(database);
    // Both values are already 0, so setting them again must not mark the database.
    prefs->SetValueA(0);
    prefs->SetValueB(0);
    EXPECT_FALSE(database->IsModified());

    // All three changes belong to one transaction, so the abort must take back both values, the
    // block and the modified mark together.
    database->BeginTransaction();
    prefs->SetValueA(5);
    prefs->SetValueB(6);
    SetBlockText(prefs.get(), "xyz");
    EXPECT_TRUE(database->IsModified());
    database->AbortTransaction();
    EXPECT_EQ(prefs->GetValueA(), 0);
    EXPECT_EQ(prefs->GetValueB(), 0);
    EXPECT_EQ(BlockText(prefs.get()), "(none)");
    EXPECT_FALSE(database->IsModified());

    // An equal block is still a change.
    SetBlockText(prefs.get(), "");
    EXPECT_TRUE(database->IsModified());
}

TEST_F(AppPrefs, TheValuesComeBackAtTheNextStart) {
    InterfacePtr<ILVTRAppPrefs> prefs = Prefs();
    prefs->SetValueA(-2);
    prefs->SetValueB(65000);
    SetBlockText(prefs.get(), "hello");
    // Lets go of the interface before the session it belongs to ends.
    prefs.reset();
    EndSession();
    const std::string file = ReadWholeFile(fRoaming.Path() + "/dtphost/SessionWorkspace.json");
    // The file holds the same bytes as the stream, written as hex digits: FFFE, FDE8, the length
    // 00000005, then the five letters.
    EXPECT_NE(file.find("\"0x1B9B0F\": \"FFFEFDE80000000568656C6C6F\""), std::string::npos) << file;

    StartHost();
    prefs = Prefs();
    EXPECT_EQ(prefs->GetValueA(), -2);
    EXPECT_EQ(prefs->GetValueB(), 65000);
    EXPECT_EQ(BlockText(prefs.get()), "hello");
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}
} // namespace
