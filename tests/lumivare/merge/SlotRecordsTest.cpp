// Slot records and the page-table queries on a merge of 3 record slots of 2 pages each: problems
// counted per slot and flagged by the preferences, the problem lists and journal, control boxes, skip
// flags that restart the page numbering, delete marks, and what output modules read back.
#include "merge/pages/SlotRecords.h"

#include "FakeModule.h"
#include "HostDocumentFiles.h"
#include "IGraphicFrameData.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IPageList.h"
#include "ISection.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/MergeLists.h"
#include "merge/pages/MergeQueries.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/layout/LVTRMasterPages.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr PMIID kScriptingIID{0x12D800};
constexpr int32 kSlots = 3;
// Gives 6 pairs in all, and the document gets one page for each, so pair n also stands for the
// page at index n.
constexpr int32 kPagesPerSlot = 2;

// The merge code keeps its state in globals (state, tables, preferences, problem lists), so the
// fixture builds them before each test and resets them after it. Tests call the functions under
// test directly and edit the global tables where they need special values.
class SlotRecords : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Copied so that TearDown can put it back: tests write to the global preferences freely
        // and must not change what the next test sees.
        fSavedPrefs = gMergePrefs;
        host::NewDocumentSettings settings;
        settings.pages = kSlots * kPagesPerSlot;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        // The state is reset first, because the link keys, stage and working document set further
        // down live in it and would be wiped by a later reset.
        InitMergeState();
        ClearMergeProblemLists();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        gMergeState.linkKeys[0] = 1;
        gMergeState.linkKeys[1] = 2;
        gMergeState.linkKeyCount = 2;
        // This order fixes the numbering the tests rely on: pair n belongs to slot n / 2 and is
        // page n % 2 of it. Pair 3, for example, is the second page of slot 1.
        for (int32 slot = 0; slot < kSlots; ++slot) {
            ASSERT_EQ(AddPageTableEntry(noErr), noErr);
            for (int32 page = 0; page < kPagesPerSlot; ++page)
                ASSERT_EQ(AppendRecordPagePair(slot, page, noErr), noErr);
        }
        // Both the running stage and a valid working document are needed: the last test shows that
        // slot queries answer 1 when either one is missing.
        gMergeState.stage = kMergeRunning;
        gMergeState.workingDocument = DocumentRef();
    }
    void TearDown() override {
        // One test frees the tables itself, so this can be the second call in a row and has to
        // cope with tables already gone.
        FreeMergeTables(noErr);
        ClearMergeProblemLists();
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }

    UIDRef DocumentRef() const { return ::GetUIDRef(fDocument); }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    // Returns the UID of the frame, not of its story or column. The insertion is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value; a failed insertion
    // is reported and the test goes on.
    UID TextFrame(const std::string& text) {
        const UID frame = host::AddTextFrame(Spread(), PMRect{0, 0, 200, 50});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    // Goes from the frame to its text content, and from there to the first column. It checks no
    // pointer on the way, so it may only be given a text frame. Instantiate returns an interface
    // that already holds a reference, which the InterfacePtr takes over and releases.
    UID ColumnOf(UID frame) const {
        InterfacePtr<IGraphicFrameData> data(
            static_cast<IGraphicFrameData*>(fDataBase->Instantiate(frame, IID_IGRAPHICFRAMEDATA)));
        InterfacePtr<IMultiColumnTextFrame> text(static_cast<IMultiColumnTextFrame*>(
            fDataBase->Instantiate(data->GetTextContentUID(), IID_IMULTICOLUMNTEXTFRAME)));
        return text->GetNthColumnUID(0);
    }
    // Gives the page names as the document shows them, in page order and with any section prefix,
    // such as "A-x". Comparing the whole list also catches changes to pages that should have
    // stayed as they were.
    std::vector<std::string> PageNames() const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        std::vector<std::string> names;
        for (int32 i = 0; i < pages->GetPageCount(); ++i) {
            PMString name;
            pages->GetPageString(pages->GetNthPageUID(i), &name);
            names.push_back(name.GetUTF8String());
        }
        return names;
    }
    // Page is an index from 0. With continued set, the start number has no effect on the names: a
    // section begun with start 1 after page "A-xi" shows 12. The ASSERT inside leaves only this
    // helper, so the calling test carries on after a failure.
    void NewSection(int32 page, const char* prefix, int32 start, int32 style, bool16 continued) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
        InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
        data->Set(Ref(pages->GetNthPageUID(page)), PMString(prefix, PMString::kNoTranslate),
                  PMString("", PMString::kNoTranslate), start, style, kTrue, continued);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // Read-only views for checking results; tests that set values write to gMergeTables itself.
    static const PageTableEntry& Slot(int32 n) { return gMergeTables.pageTable[n]; }
    static const RecordPagePair& Pair(int32 n) { return gMergeTables.pairTable[n]; }

    MergePrefsRecord fSavedPrefs{};
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// The non-ASCII letters are written as UTF-8 bytes, to show that a path reaches the list
// unchanged. Callers pass sizeof minus 1, which leaves out the closing zero.
const uint8 kDamagedPath[] = "pics/d\xC3\xA9j\xC3\xA0.tif";
const uint8 kMissingPath[] = "pics/missing.tif";

TEST_F(SlotRecords, ProblemsCountPerSlotFlagItByThePreferencesAndAreJournalled) {
    const UID picture = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{300, 0, 350, 50});
    const UID overset = TextFrame("Too long");
    const UIDRef column = Ref(ColumnOf(overset));
    // The scripting module gives each item a label.
    ScopedFakeModule<0> scripting(kScriptingIID, [](ModuleCallBlock* block) {
        auto& data = *static_cast<ModuleDataBlock*>(block->data);
        // For other selectors the block is left as it came, status included.
        if (block->selector != 1236)
            return;
        const auto* item = static_cast<const UIDRef*>(GetModuleSlot(data.slots, 1));
        const std::string label = "item " + std::to_string(item->GetUID().Get());
        auto* out = static_cast<uint8*>(GetModuleSlot(data.slots, 2));
        // The label goes back as a length byte followed by the characters, without a closing zero.
        // One byte limits it to 255 characters, far more than "item " and a number need.
        out[0] = static_cast<uint8>(label.size());
        std::memcpy(out + 1, label.data(), label.size());
        block->status = 0;
    });

    // Each run logs a damaged picture on pair 1 (slot 0), a missing one on pair 2 (slot 1) and
    // overset text on pairs 5 and 4 (slot 2). The picture preference therefore decides the flags
    // of slots 0 and 1, and the overset preference that of slot 2.
    const struct {
        int16 oversetPreference, picturePreference;
        int16 flagged[kSlots];
    } cases[] = {{0, 0, {0, 0, 0}}, {1, 0, {0, 0, 1}}, {0, 1, {1, 1, 0}}, {1, 1, {1, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.oversetPreference) + std::to_string(c.picturePreference));
        gMergePrefs.option8780 = c.oversetPreference;
        gMergePrefs.option8782 = c.picturePreference;
        // Flags would otherwise carry over between runs: slot 2 is flagged in the second run and
        // has to be clear in the third. The problem counters are left alone on purpose and add up
        // over all four runs.
        for (int32 n = 0; n < kSlots; ++n)
            gMergeTables.pageTable[n].pageFlagged = 0;
        ClearMergeProblemLists();

        const int32 damagedBefore = Slot(0).damagedPictureCount;
        EXPECT_EQ(LogDamagedPicture(noErr, 1, Ref(picture), 1001, kDamagedPath, sizeof kDamagedPath - 1),
                  noErr);
        EXPECT_EQ(LogMissingPicture(noErr, 2, column, 20000, kMissingPath, sizeof kMissingPath - 1), noErr);
        EXPECT_EQ(LogOversetStory(5, column, 17), 1);
        EXPECT_EQ(LogOversetStory(4, UIDRef(), 18), 1) << "counted, but no item to list";
        // Nothing for a failed status or a pair outside the table.
        EXPECT_EQ(LogDamagedPicture(-43, 1, Ref(picture), 1001, nullptr, 0), -43);
        // Pair 6 is one past the end of the table. The incoming status is handed back unchanged,
        // so only the counters and lists can show that nothing was recorded.
        EXPECT_EQ(LogMissingPicture(noErr, 6, Ref(picture), 20000, nullptr, 0), noErr);
        EXPECT_EQ(LogOversetStory(-1, column, 1), 0);
        EXPECT_EQ(LogOversetStory(kSlots * kPagesPerSlot, column, 1), 0);

        // Up by exactly one, although LogDamagedPicture was called twice: the call with status -43
        // must not count.
        EXPECT_EQ(Slot(0).damagedPictureCount, damagedBefore + 1);
        for (int32 n = 0; n < kSlots; ++n)
            EXPECT_EQ(Slot(n).pageFlagged, c.flagged[n]) << "slot " << n;

        ASSERT_EQ(gPictureProblemList.size(), 2u);
        EXPECT_EQ(gPictureProblemList[0].item, Ref(picture));
        EXPECT_EQ(gPictureProblemList[0].value, 1001);
        EXPECT_EQ(gPictureProblemList[0].text.GetUTF8String(), reinterpret_cast<const char*>(kDamagedPath));
        EXPECT_EQ(gPictureProblemList[0].label.GetUTF8String(), "item " + std::to_string(picture.Get()));
        EXPECT_EQ(gPictureProblemList[1].item, Ref(overset)) << "a text column is listed as its frame";
        EXPECT_EQ(gPictureProblemList[1].value, 20000);
        ASSERT_EQ(gOversetItemList.size(), 1u);
        EXPECT_EQ(gOversetItemList[0].item, Ref(overset));
        EXPECT_EQ(gOversetItemList[0].value, 17);
        EXPECT_TRUE(gOversetItemList[0].text.empty());

        ASSERT_EQ(gMergeProblemJournal.Count(), 3);
        // Entries follow the order of the calls. Kind 3 points into the picture list and kind 2
        // into the overset list, and index is the position there. The overset story without an
        // item has no list entry and so no journal entry either.
        const MergeProblemPair expected[] = {{3, 0}, {3, 1}, {2, 0}};
        for (int32 n = 0; n < 3; ++n) {
            EXPECT_EQ(gMergeProblemJournal.At(n)->kind, expected[n].kind) << n;
            EXPECT_EQ(gMergeProblemJournal.At(n)->index, expected[n].index) << n;
        }
    }
    // Totals after four runs: one damaged and one missing picture per run give 4, two overset
    // stories per run give 8. Clearing the problem lists between runs does not touch these
    // counters.
    EXPECT_EQ(Slot(0).damagedPictureCount, 4);
    EXPECT_EQ(Slot(1).missingPictureCount, 4);
    EXPECT_EQ(Slot(2).oversetCount, 8);
    EXPECT_EQ(Slot(1).damagedPictureCount + Slot(2).damagedPictureCount + Slot(0).missingPictureCount, 0);

    // Outside page slots: the item alone is logged.
    ClearMergeProblemLists();
    // These calls take no pair number, so no slot is counted or flagged. An invalid item is
    // refused with 0, which leaves one entry in each list and two in the journal.
    EXPECT_EQ(LogOversetStoryItem(Ref(overset), 3), 1);
    EXPECT_EQ(LogOversetStoryItem(UIDRef(), 3), 0);
    EXPECT_EQ(LogPictureProblemFrame(Ref(picture), 2, nullptr, 0), 1);
    EXPECT_EQ(gOversetItemList.size(), 1u);
    EXPECT_EQ(gPictureProblemList.size(), 1u);
    EXPECT_TRUE(gPictureProblemList[0].text.empty());
    EXPECT_EQ(gMergeProblemJournal.Count(), 2);
}

TEST_F(SlotRecords, AFrameProblemKeepsAnEmptyLabelWithoutTheScriptingModule) {
    const UID picture = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{300, 0, 350, 50});
    // A list of the test's own, as AddFrameProblem fills whichever list it is given.
    FrameProblemList list;
    EXPECT_EQ(AddFrameProblem(list, Ref(picture), 5, kMissingPath, -3), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].label.empty());
    EXPECT_TRUE(list[0].text.empty()) << "a negative length gives no text";
    EXPECT_EQ(gMergeProblemJournal.Count(), 0) << "the caller journals";
}

TEST_F(SlotRecords, ControlBoxesOfKinds0And1AreKeptAndTheirTextsRead) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "17" would become part of the last escape.
    const UID fileNameBox = TextFrame("job-\xE2\x82\xAC"
                                      "17.pdf");
    const UID copiesBox = TextFrame("3");
    // Recorded through pair 1 but kept on slot 0, so the cases below can read the same box through
    // pair 0 as well.
    EXPECT_EQ(RecordPageControlBox(noErr, 1, Ref(fileNameBox), 0), noErr);
    EXPECT_EQ(RecordPageControlBox(noErr, 1, Ref(copiesBox), 1), noErr);
    // Pair 2 would put this box on slot 1, and pair 7 in the next call lies outside the table.
    // Both calls still return the status they were given, so the proof is that the boxes of slot 1
    // stay invalid.
    EXPECT_EQ(RecordPageControlBox(noErr, 2, Ref(copiesBox), 5), noErr) << "other kinds are ignored";
    EXPECT_EQ(RecordPageControlBox(noErr, 7, Ref(copiesBox), 0), noErr);
    EXPECT_EQ(Slot(0).controlBoxes[0], Ref(fileNameBox));
    EXPECT_EQ(Slot(0).controlBoxes[1], Ref(copiesBox));
    EXPECT_FALSE(Slot(1).controlBoxes[0].IsValid());
    EXPECT_FALSE(Slot(1).controlBoxes[1].IsValid());

    // Result 0 comes with a text, which may be empty, as for the copies under duplication. Result
    // 1 leaves the pointer null; it covers a slot without a box, an unknown kind and a pair past
    // the end.
    const struct {
        int32 pair, kind;
        int16 duplication;
        int32 result;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0,
         "job-\xE2\x82\xAC"
         "17.pdf"},
        {1, 1, 0, 0, "3"},
        {1, 1, 1, 0, ""}, // duplication: the copies come from the copies list
        {1, 0, 1, 0,
         "job-\xE2\x82\xAC"
         "17.pdf"},
        {2, 0, 0, 1, nullptr}, // no box on slot 1
        {0, 2, 0, 1, nullptr},
        {6, 0, 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pair) + " " + std::to_string(c.kind) + " " +
                     std::to_string(c.duplication));
        gMergeState.printStreamDuplication = c.duplication;
        UIDRef document;
        char* text = nullptr;
        int16 duplicated = 0;
        EXPECT_EQ(GetControlBoxText(&document, c.pair, c.kind, &text, &duplicated), c.result);
        if (c.result != 0) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.text);
        // Duplication is reported for the copies box (kind 1) only; the file name is read as usual
        // while it is on.
        EXPECT_EQ(duplicated, c.duplication && c.kind == 1 ? 1 : 0);
        EXPECT_EQ(document, DocumentRef());
        // The text is a block that now belongs to the caller, who must dispose of it.
        TLWDisposePtr(text);
    }
}

TEST_F(SlotRecords, AFlaggedPageRestartsTheNumberingOnTheNextPageOfItsSlot) {
    // Page index 0 shows 1 and is flagged, so a section starting at index 1 takes the same number,
    // 1, and the pages after it count on from there.
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 0, 1, 1), 0);
    EXPECT_EQ(Pair(0).skipFlags, 1);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "1", "2", "3", "4", "5"})) << "page 2 shows 1";

    // With this preference on, a restart stays within a slot. Pair 1 is the last page of slot 0
    // and the next page belongs to slot 1, so its flag is stored but the numbering does not
    // change.
    gMergePrefs.restartSectionAfterFlaggedPage = 1;
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 1, 2, 1), 0) << "the next page is another slot's";
    EXPECT_EQ(Pair(1).skipFlags, 2);
    // The page after pair 2 belongs to the same slot, so it is the missing flags alone that
    // prevent a section here.
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 2, 0, 1), 0) << "no flags: no section";
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 3, 4, 0), 0) << "not applied: no section";
    EXPECT_EQ(Pair(3).skipFlags, 4);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "1", "2", "3", "4", "5"}));
    // A section needs a page to start on, and nothing follows page index 5.
    EXPECT_EQ(StartSectionAfterSlot(DocumentRef(), 5), 1) << "the last page";
    EXPECT_EQ(StartSectionAfterSlot(DocumentRef(), -1), 1);
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 6, 1, 1), 1);
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), -1, 1, 1), 1);

    gMergePrefs.restartSectionAfterFlaggedPage = 0;
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 1, 1, 1), 0) << "across slots once the preference is off";
    // Flags add up over calls: the 2 stored earlier and the 1 given now make 3.
    EXPECT_EQ(Pair(1).skipFlags, 3);
    // Page index 1 shows 1 since the first restart. The page after it now takes that number again,
    // which gives a third 1.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "1", "1", "2", "3", "4"}));
    InterfacePtr<ISectionList> sections(fDocument, UseDefaultIID());
    // Only the calls for pair 0 and, at the end, for pair 1 created a section; those that returned
    // 0 without a restart added none.
    EXPECT_EQ(sections->GetSectionCount(), 2);
}

TEST_F(SlotRecords, TheNewSectionKeepsTheLookOfTheFlaggedPagesSection) {
    NewSection(0, "A-", 10, kLowerRomanNumbers, kFalse);
    // Start 1 is not used because this section continues the numbering: after pages 10 and 11 it
    // shows 12.
    NewSection(2, "", 1, kArabicNumbers, kTrue);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A-x", "A-xi", "12", "13", "14", "15"}));
    // The new section at page index 1 copies prefix, style and number, so it shows "A-x" again.
    // The continuing section behind it moves from 12 to 11, and that 11 is what the next call
    // passes on to page index 3.
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 0, 1, 1), 0);
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 2, 1, 1), 0);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A-x", "A-x", "11", "11", "12", "13"}))
        << "a page of a section that goes on numbering passes on the number it shows";
}

TEST_F(SlotRecords, PairsAreMarkedForDeletionInsideTheTableOnly) {
    EXPECT_EQ(MarkPairForDeletion(kSlots * kPagesPerSlot), 1);
    EXPECT_EQ(MarkPairForDeletion(-1), 1);
    // Checks that the two refused calls did not mark some other pair.
    for (int32 n = 0; n < kSlots * kPagesPerSlot; ++n)
        EXPECT_EQ(Pair(n).deleteMark, 0);
    EXPECT_EQ(MarkPairForDeletion(5), 0);
    EXPECT_EQ(Pair(5).deleteMark, 1);
    // Pair 0 was valid until now, so the 1 below comes from the missing table and not from the
    // range check.
    FreeMergeTables(noErr);
    EXPECT_EQ(MarkPairForDeletion(0), 1) << "no pair table";
}

TEST_F(SlotRecords, SlotAndPairInfoGiveDataRecordNumbers) {
    // Stored record numbers count from 0 and are reported from 1, less the header offset: 5 is
    // reported as 6 without a header and as 5 with one.
    gMergeTables.pageTable[1].lowestRecord = 5;
    gMergeTables.pageTable[1].highestRecord = 9;
    gMergeTables.pageTable[1].recordList[1] = 40;
    gMergeTables.pageTable[1].oversetCount = 2;
    gMergeTables.pageTable[1].missingPictureCount = 3;
    gMergeTables.pageTable[1].damagedPictureCount = 4;
    gMergeTables.pageTable[1].pageFlagged = 1;
    for (int32 header : {0, 1}) {
        SCOPED_TRACE(header);
        gMergeState.headerOffset = header;
        SlotInfo untouched;
        EXPECT_EQ(GetSlotInfo(0, &untouched), 0);
        // The largest int32 marks a slot that no record has reached. It has to come back as it is,
        // since adding 1 would overflow.
        EXPECT_EQ(untouched.lowestRecord, 2147483647);
        // The highest record has no such marker: in an untouched slot it is converted like a real
        // one, giving 1 without a header and 0 with one.
        EXPECT_EQ(untouched.highestRecord, 1 - header);
        EXPECT_EQ(untouched.pageFlagged, 0);
        EXPECT_EQ(untouched.filledRecordSlots, 0);

        SlotInfo used;
        EXPECT_EQ(GetSlotInfo(1, &used), 0);
        EXPECT_EQ(used.lowestRecord, 6 - header);
        EXPECT_EQ(used.highestRecord, 10 - header);
        EXPECT_EQ(used.pageFlagged, 1);
        EXPECT_EQ(used.oversetCount, 2);
        EXPECT_EQ(used.missingPictureCount, 3);
        EXPECT_EQ(used.damagedPictureCount, 4);
        // One entry of the record list was set above, the one at index 1.
        EXPECT_EQ(used.filledRecordSlots, 1);

        int32 slot = -1, page = -1, lowest = -1, highest = -1;
        // Pair 3 is 1 * 2 + 1, so slot 1 and page 1; the record range comes from the slot, not
        // from the page.
        EXPECT_EQ(GetPairInfo(3, &slot, &page, &lowest, &highest), 0);
        EXPECT_EQ(slot, 1);
        EXPECT_EQ(page, 1);
        EXPECT_EQ(lowest, 6 - header);
        EXPECT_EQ(highest, 10 - header);
    }
    SlotInfo info;
    EXPECT_EQ(GetSlotInfo(kSlots, &info), 1);
    EXPECT_EQ(GetSlotInfo(-1, &info), 1);
    EXPECT_EQ(GetPairInfo(kSlots * kPagesPerSlot, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(SlotRecords, CollectedPairsAreThoseOfUsedSlotsInTheRange) {
    gMergeTables.pageTable[1].recordUsed = 1;
    gMergeTables.pageTable[2].recordUsed = 1;
    gMergeTables.pageTable[2].pageFlagged = 1;
    gMergeTables.pageTable[2].reserved = 1;
    // Skip flags of 2 on a pair come out as 1 in the collected flags. The flagged and reserved
    // marks of slot 2 together come out as 6, on both of its pairs.
    gMergeTables.pairTable[3].skipFlags = 2;
    // First and count are in slots, while the results are pairs. A count past the end is cut off,
    // so {2, 5} yields slot 2 alone, and a start past the end yields an empty result instead of an
    // error.
    const struct {
        int32 first, count;
        std::vector<int32> pairs, flags;
    } cases[] = {
        {1, 2, {2, 3, 4, 5}, {0, 1, 6, 6}},
        {0, 2, {2, 3}, {0, 1}},
        {0, 1, {}, {}}, // an unused slot
        {2, 5, {4, 5}, {6, 6}},
        {3, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.count));
        UIDRef document;
        int32* pairs = nullptr;
        int32* flags = nullptr;
        int32 kept = -1;
        ASSERT_EQ(CollectSlotPairs(&document, c.first, c.count, &pairs, &flags, &kept), 0);
        // Even an empty result hands out two real blocks, so the caller must dispose of them in
        // every successful case.
        ASSERT_NE(pairs, nullptr);
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(document, DocumentRef());
        EXPECT_EQ(kept, static_cast<int32>(c.pairs.size()));
        // The blocks are exactly as large as the pairs kept, so output modules can take the count
        // from the block size.
        EXPECT_EQ(TLWGetPtrSize(reinterpret_cast<Ptr>(pairs)), c.pairs.size() * sizeof(int32));
        EXPECT_EQ(TLWGetPtrSize(reinterpret_cast<Ptr>(flags)), c.flags.size() * sizeof(int32));
        EXPECT_EQ(std::vector<int32>(pairs, pairs + kept), c.pairs);
        EXPECT_EQ(std::vector<int32>(flags, flags + kept), c.flags);
        TLWDisposePtr(reinterpret_cast<Ptr>(pairs));
        TLWDisposePtr(reinterpret_cast<Ptr>(flags));
    }
    int32* pairs = nullptr;
    // The range is valid here, but the other outputs are null; the call fails and leaves the pairs
    // pointer alone.
    EXPECT_EQ(CollectSlotPairs(nullptr, 0, 3, &pairs, nullptr, nullptr), 1);
    EXPECT_EQ(pairs, nullptr);
}

TEST_F(SlotRecords, SlotsAreCountedByBothPreferences) {
    // Slot 0 unused, slot 1 used, slot 2 used and flagged.
    gMergeTables.pageTable[1].recordUsed = 1;
    gMergeTables.pageTable[2].recordUsed = 1;
    gMergeTables.pageTable[2].pageFlagged = 1;
    // Considered covers the whole table, whatever the range. FromFirst counts the considered slots
    // from first on, up to limit. Unflagged leaves out flagged ones if asked. In {1, 1, 0, 1} the
    // limit of 1 is not used up by unused slot 0, so slot 1 still counts and the result is 2, 1,
    // 1.
    const struct {
        uint8 onlyUsed, leaveFlaggedOut;
        int32 first, limit;
        int32 considered, fromFirst, unflagged;
    } cases[] = {
        {0, 0, 0, 10, 3, 3, 3}, {1, 0, 0, 10, 2, 2, 2}, {0, 1, 0, 10, 3, 3, 2}, {1, 1, 0, 10, 2, 2, 1},
        {0, 0, 1, 1, 3, 1, 1},  {0, 1, 2, 1, 3, 1, 0},  {1, 1, 0, 1, 2, 1, 1},  {0, 0, 0, 0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.onlyUsed) << int(c.leaveFlaggedOut) << " from " << c.first
                                          << " limit " << c.limit);
        gMergePrefs.option8775 = c.onlyUsed;
        gMergePrefs.option8776 = c.leaveFlaggedOut;
        int32 considered = -1, fromFirst = -1, unflagged = -1;
        EXPECT_EQ(CountSlots(c.first, c.limit, &considered, &fromFirst, &unflagged), 0);
        EXPECT_EQ(considered, c.considered);
        EXPECT_EQ(fromFirst, c.fromFirst);
        EXPECT_EQ(unflagged, c.unflagged);
    }
    // First must name an existing slot, even though a limit of 0 is accepted above.
    EXPECT_EQ(CountSlots(kSlots, 1, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(CountSlots(-1, 1, nullptr, nullptr, nullptr), 1);
}

TEST_F(SlotRecords, AParentSpreadHasTagsWhenPageBuildingFoundLinksOnIt) {
    InterfacePtr<IMasterSpreadList> masters(fDocument, UseDefaultIID());
    ASSERT_TRUE(masters && masters->GetMasterSpreadCount() > 0);
    const UID master = masters->GetNthMasterSpreadUID(0);
    const UID item = host::AddPageItem(Ref(master), kSplineItemBoss, PMRect{0, 0, 50, 50});
    ASSERT_TRUE(item.IsValid());
    dbLinkRec link{};
    link.key[0] = 1;
    link.key[1] = '2';
    Ptr blob = nullptr;
    ASSERT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    // Returns 1 on success, unlike the calls around it, which return 0.
    ASSERT_EQ(WriteSlugRecord(Ref(item), kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob), 0), 1);
    // Has to run after the tag is written, because the queries below answer from the table built
    // here.
    ASSERT_EQ(BuildMasterLinkTable(fDocument), 0);

    // 7 is neither of the possible answers, so a 0 or 1 afterwards shows that the call really
    // wrote its output.
    uint8 hasTags = 7;
    EXPECT_EQ(ParentPageHasTags(&master, &hasTags), 0);
    EXPECT_EQ(hasTags, 1);
    EXPECT_EQ(ParentPageHasTags(&item, &hasTags), 0);
    EXPECT_EQ(hasTags, 0) << "no parent spread";
    hasTags = 7;
    EXPECT_EQ(ParentPageHasTags(nullptr, &hasTags), 0);
    EXPECT_EQ(hasTags, 0);
    EXPECT_EQ(ParentPageHasTags(&master, nullptr), 0);
    // The table still holds the link at this point, so the 0 that follows comes from the stage
    // alone.
    gMergeState.stage = kMergeIdle;
    hasTags = 7;
    EXPECT_EQ(ParentPageHasTags(&master, &hasTags), 0);
    EXPECT_EQ(hasTags, 0) << "outside a merge";
    // Cleared here because the fixture's TearDown makes no call of its own for this table.
    ClearMasterLinkTable();
}

TEST_F(SlotRecords, NothingIsRecordedOrAnsweredWhileNoMergeRuns) {
    const UID box = TextFrame("name");
    // Both preferences are on, so any problem that slipped through would also show up as a flagged
    // slot.
    gMergePrefs.option8780 = 1;
    gMergePrefs.option8782 = 1;
    // Only the stage changes; tables and working document stay valid, so nothing else can explain
    // why the calls do nothing.
    gMergeState.stage = kMergeIdle;
    EXPECT_EQ(LogDamagedPicture(noErr, 0, Ref(box), 1001, nullptr, 0), noErr);
    EXPECT_EQ(LogMissingPicture(noErr, 0, Ref(box), 20000, nullptr, 0), noErr);
    EXPECT_EQ(LogOversetStory(0, Ref(box), 1), 0);
    EXPECT_EQ(RecordPageControlBox(noErr, 0, Ref(box), 0), noErr);
    // The recording calls report no error when they skip their work, whereas the queries further
    // down return 1, so that their callers do not use outputs that were never filled.
    EXPECT_EQ(SetPageSlotFlags(DocumentRef(), 0, 1, 1), 0);
    EXPECT_EQ(MarkPairForDeletion(0), 0);
    for (int32 n = 0; n < kSlots; ++n) {
        EXPECT_EQ(Slot(n).damagedPictureCount + Slot(n).missingPictureCount + Slot(n).oversetCount, 0);
        EXPECT_EQ(Slot(n).pageFlagged, 0);
        EXPECT_FALSE(Slot(n).controlBoxes[0].IsValid());
    }
    EXPECT_EQ(Pair(0).skipFlags + Pair(0).deleteMark, 0);
    EXPECT_TRUE(gPictureProblemList.empty());
    EXPECT_TRUE(gOversetItemList.empty());
    EXPECT_EQ(gMergeProblemJournal.Count(), 0);
    // The flagged page would have restarted the numbering, so plain 1 to 6 shows that no section
    // was made.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    SlotInfo info;
    int32* pairs = nullptr;
    int32* flags = nullptr;
    char* text = nullptr;
    EXPECT_EQ(GetSlotInfo(0, &info), 1);
    EXPECT_EQ(GetPairInfo(0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(CollectSlotPairs(nullptr, 0, 3, &pairs, &flags, nullptr), 1);
    EXPECT_EQ(CountSlots(0, 3, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(GetControlBoxText(nullptr, 0, 0, &text, nullptr), 1);
    EXPECT_EQ(pairs, nullptr);

    // The reverse case: the merge is running again, but the queries still refuse because there is
    // no document to report on.
    gMergeState.stage = kMergeRunning;
    gMergeState.workingDocument = UIDRef();
    EXPECT_EQ(GetSlotInfo(0, &info), 1) << "no working document";
    EXPECT_EQ(CountSlots(0, 3, nullptr, nullptr, nullptr), 1);
}
} // namespace
