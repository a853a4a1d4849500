// What an output module asks of its merge's page table through the module server, on a merge of three
// record slots of two pages each: counts, pairs, pair figures, control-box texts and delete marks only
// while a working document is set; and the small requests of a module merge: the working copy, links of
// an item, new keys for its links, the job's running total, the definitions to save, the error log.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/module/ModuleCallAreas.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWMemory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr uint32 kZidL = kLumivareTessaroModuleCode;
constexpr int32 kSlots = 3;
constexpr int32 kPagesPerSlot = 2;

class OutputTableSelectors : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fSavedPrefs = gMergePrefs;
        host::NewDocumentSettings settings;
        settings.pages = kSlots * kPagesPerSlot;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        for (int32 slot = 0; slot < kSlots; ++slot) {
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
            for (int32 page = 0; page < kPagesPerSlot; ++page)
                ASSERT_EQ(AppendRecordPagePair(slot, page, noErr), noErr);
        }
        gMergeTables.pageTable[1].recordUsed = 1;
        gMergeTables.pageTable[1].lowestRecord = 5;
        gMergeTables.pageTable[1].highestRecord = 5;
        gMergeTables.pageTable[2].recordUsed = 1;
        gMergePrefs.option8775 = 1;
        gMergePrefs.option8776 = 0;
        gMergeState.stage = kMergeRunning;
    }
    void TearDown() override {
        FreeMergeTables(noErr);
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }

    UIDRef DocumentRef() const { return ::GetUIDRef(fDocument); }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }

    // The result the server wrote for the call; the call itself must go through.
    static int32 Send(int32 selector, Areas& areas) {
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, kZidL, &block), 0);
        EXPECT_EQ(block.status, 0) << selector;
        return static_cast<uint16>(ModuleResultCode(*areas.record));
    }
    // A frame link of key `key` on the item, written by 1244 (Catalog) or 1270 (VDP).
    void WriteFrameLink(int32 selector, UIDRef item, const std::string& key) {
        Areas areas;
        PString k(key), extraction("Name"), empty;
        uint8 named = 0;
        areas.Slot(1, &item);
        areas.Slot(2, k.bytes);
        areas.Slot(3, extraction.bytes);
        if (selector == 1244) {
            areas.Slot(4, empty.bytes);
            areas.Slot(7, &named);
        } else {
            areas.Slot(6, &named);
        }
        ASSERT_EQ(Send(selector, areas), 0);
    }
    // The key of the item's frame link as 591 (Catalog) or 598 (VDP) reads it.
    std::string FrameLinkKey(int32 selector, UIDRef item) {
        Areas areas;
        PString outs[10];
        areas.Slot(1, &item);
        for (int n = 2; n <= 9; ++n)
            areas.Slot(n, outs[n].bytes);
        EXPECT_EQ(Send(selector, areas), 0);
        return outs[3].Text();
    }

    MergePrefsRecord fSavedPrefs;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(OutputTableSelectors, ThePageTableAnswersOnlyWhileAWorkingDocumentIsSet) {
    int32 numbers[4] = {-1, -1, -1, -1};
    int32* pairs = nullptr;
    int32* flags = nullptr;
    UIDRef document;
    Areas count, collect, pair;
    count.data->numbers[0] = 0;
    count.data->numbers[1] = 10;
    for (int n = 2; n <= 4; ++n)
        count.Slot(n, &numbers[n - 2]);
    collect.data->numbers[0] = 0;
    collect.data->numbers[1] = kSlots;
    collect.Slot(1, &document);
    collect.Slot(2, &pairs);
    collect.Slot(3, &flags);
    pair.data->numbers[0] = 3;
    for (int n = 2; n <= 5; ++n)
        pair.Slot(n, &numbers[n - 2]);

    for (int32 selector : {539, 540, 543}) {
        SCOPED_TRACE(selector);
        Areas& areas = selector == 539 ? count : selector == 540 ? collect : pair;
        EXPECT_EQ(Send(selector, areas), 1) << "no working document";
    }
    EXPECT_EQ(numbers[0], -1) << "outputs are left alone";
    EXPECT_EQ(pairs, nullptr);

    gMergeState.workingDocument = DocumentRef();
    ASSERT_EQ(Send(539, count), 0);
    EXPECT_EQ((std::vector<int32>(numbers, numbers + 3)), (std::vector<int32>{2, 2, 2}))
        << "only the slots of used records count";

    ASSERT_EQ(Send(540, collect), 0);
    EXPECT_EQ(document, DocumentRef());
    ASSERT_NE(pairs, nullptr);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(TLWGetPtrSize(reinterpret_cast<Ptr>(pairs)), 4 * sizeof(int32));
    EXPECT_EQ((std::vector<int32>(pairs, pairs + 4)), (std::vector<int32>{2, 3, 4, 5}));
    TLWDisposePtr(reinterpret_cast<Ptr>(pairs));
    TLWDisposePtr(reinterpret_cast<Ptr>(flags));
    Areas withoutFlags;
    withoutFlags.Slot(2, &pairs);
    pairs = nullptr;
    EXPECT_EQ(Send(540, withoutFlags), 1) << "both pointer variables are needed";
    EXPECT_EQ(pairs, nullptr);

    ASSERT_EQ(Send(543, pair), 0);
    EXPECT_EQ((std::vector<int32>(numbers, numbers + 4)), (std::vector<int32>{1, 1, 6, 6}))
        << "pair 3: slot 1, its second page, the records as the data counts them";
    pair.data->numbers[0] = kSlots * kPagesPerSlot;
    EXPECT_EQ(Send(543, pair), 1) << "past the pairs";

    // No control box on the slot: nothing is handed out.
    char* text = reinterpret_cast<char*>(1);
    Areas box;
    box.Slot(2, &text);
    EXPECT_EQ(Send(547, box), 1);

    Areas mark;
    int32 n = 5;
    mark.Slot(2, &n);
    EXPECT_EQ(Send(579, mark), 0);
    EXPECT_EQ(gMergeTables.pairTable[5].deleteMark, 1);
    n = kSlots * kPagesPerSlot;
    EXPECT_EQ(Send(579, mark), 1);
}

TEST_F(OutputTableSelectors, AnItemsLinksAreFoundAndGivenNewKeysInTheModeOfTheSelector) {
    const UID linkedFrame = host::AddTextFrame(Ref(FirstSpread(fDocument)), PMRect{10, 10, 200, 80});
    const UID plainFrame = host::AddTextFrame(Ref(FirstSpread(fDocument)), PMRect{10, 100, 200, 180});
    UIDRef linked = Ref(linkedFrame), plain = Ref(plainFrame);

    // 548 clears its byte first and sets it for an item with a link.
    uint8 has = 7;
    Areas ask;
    ask.Slot(1, &plain);
    ask.Slot(2, &has);
    EXPECT_EQ(Send(548, ask), 0);
    EXPECT_EQ(has, 0);
    WriteFrameLink(1270, linked, "1");
    ask.Slot(1, &linked);
    EXPECT_EQ(Send(548, ask), 0);
    EXPECT_EQ(has, 1);

    // 1216 writes the number as the key (VDP); 553 gives the key text (Catalog) to that mode's links.
    int32 number = 42;
    Areas byNumber;
    byNumber.Slot(1, &linked);
    byNumber.Slot(2, &number);
    EXPECT_EQ(Send(1216, byNumber), 0);
    EXPECT_EQ(FrameLinkKey(598, linked), "42");
    WriteFrameLink(1244, plain, "3");
    PMString key("K7", PMString::kNoTranslate);
    Areas byText;
    byText.Slot(1, &plain);
    byText.Slot(2, &key);
    EXPECT_EQ(Send(553, byText), 0);
    EXPECT_EQ(FrameLinkKey(591, plain), "K7");

    Areas noKey, noNumber;
    noKey.Slot(1, &plain);
    noNumber.Slot(1, &linked);
    EXPECT_EQ(Send(553, noKey), 1);
    EXPECT_EQ(Send(1216, noNumber), 1);
}

TEST_F(OutputTableSelectors, TheSmallRequestsOfAModuleMerge) {
    // 1296: nothing before the template was saved as the working copy.
    PMString path("stale", PMString::kNoTranslate);
    UIDRef working(fDataBase, UID(5));
    Areas copy;
    copy.Slot(1, &path);
    copy.Slot(2, &working);
    EXPECT_EQ(Send(1296, copy), 0);
    EXPECT_EQ(path.GetUTF8String(), "");
    EXPECT_EQ(working, UIDRef());
    gMergeState.workingCopySaved = 1;
    gMergeState.workingCopyFile = IDFile("/work/TempFiles/Template");
    gMergeState.workingDocument = DocumentRef();
    EXPECT_EQ(Send(1296, copy), 0);
    EXPECT_EQ(path.GetUTF8String(), "/work/TempFiles/Template");
    EXPECT_EQ(working, DocumentRef());

    // 621 resets the job's running total only.
    gMergeState.sheetCounterBase = 12;
    gMergeState.jobSheetCounterBase = 9;
    Areas none;
    EXPECT_EQ(Send(621, none), 0);
    EXPECT_EQ(gMergeState.jobSheetCounterBase, 0);
    EXPECT_EQ(gMergeState.sheetCounterBase, 12);

    gDefinitionsChanged = 0;
    EXPECT_EQ(Send(1274, none), 0);
    EXPECT_EQ(gDefinitionsChanged, 1);

    // 1214 appends to the log that 1204 named.
    const std::string log = ::testing::TempDir() + "module-error.log";
    Areas named;
    named.Slot(1, const_cast<char*>(log.c_str()));
    ASSERT_EQ(Send(1204, named), 0);
    PMString line("first", PMString::kNoTranslate);
    Areas append;
    append.Slot(1, &line);
    EXPECT_EQ(Send(1214, append), 0);
    line = PMString("second\n", PMString::kNoTranslate);
    EXPECT_EQ(Send(1214, append), 0);
    std::ifstream in(log, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "first\r\nsecond\n");
    Areas unnamed;
    std::string nothing;
    unnamed.Slot(1, const_cast<char*>(nothing.c_str()));
    EXPECT_EQ(Send(1204, unnamed), 0);
    std::remove(log.c_str());
}
} // namespace
