// Page building: the record check against the merge range (records inside, outside, past the data in
// N-up mode, the slot's list of outside records full or absent), the adaptive chunk cut, and slots
// built by duplicating template spreads.
#include "merge/pages/PageBuilding.h"
#include "IDataBase.h"
#include "ISession.h"
#include "InterfacePtr.h"

#include "ClockControl.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISpreadList.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "RefuseFirstCommand.h"
#include "TempFolder.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"
#include "portability/TLWMemory.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Fixes the globals that CheckRecordInRange reads, so that each test knows which records are
// inside. With one header record, ten data records and a stack ending at 6, records 3 and 6 are
// inside, 8 is in the data but outside the stack, and 11 is past the data. AddSlot then gives the
// check a slot to keep its notes in, Check makes the call and takes over the returned text, and
// RecordList reads back what the slot noted. The two substitute texts differ, so the text returned
// shows which branch was taken.
class RecordRangeCheck : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The preferences are global and shared with other fixtures. They are copied before the
        // first change, and TearDown puts the copy back.
        fSavedPrefs = gMergePrefs;
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        SetSubstitute(kSubstituteStackPadding, "outside");
        SetSubstitute(kSubstituteEndOfFile, "empty label");
        gMergePrefs.flagNoMatch = 0;
        gMergeState.stage = kMergeRunning;
        gMergeState.headerOffset = 1;
        gMergeState.mergeRecordCount = 10; // records 1 to 10 after the header
        // Lower than the record count on purpose: records 7 to 10 exist in the data but lie
        // outside the range, which separates "past the stack end" from "past the data".
        gMergeState.stackEnd = 6;
        gMergeState.impositionMode = kImposeStackRange;
    }
    // Undoes SetUp in reverse order. Tables, state and preferences are globals that outlive the
    // fixture, so anything left here would carry into the next test.
    void TearDown() override {
        FreeMergeTables(noErr);
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }
    static void SetSubstitute(SubstituteTextIndex which, const std::string& text) {
        // The field holds a length byte followed by the characters, with no terminator: "outside"
        // is stored as 7 and then seven bytes. The text must therefore fit the field and be no
        // longer than 255 bytes. An empty text only sets the length to 0; old characters may stay
        // behind it.
        uint8* field = gMergePrefs.textSubstitutes.entries[which].text;
        field[0] = static_cast<uint8>(text.size());
        std::copy(text.begin(), text.end(), field + 1);
    }
    // One slot of two pages; its record list has a place per distinct link key.
    static void AddSlot(int32 linkKeys) {
        // Keys of an earlier, larger slot must not survive: the table case with no keys runs after
        // cases that set two and one.
        for (int32& key : gMergeState.linkKeys)
            key = 0;
        // Keys 1, 2, 3 and so on are all different, so asking for two keys gives a list of exactly
        // two places. They are set before the table calls below because the slot's list gets its
        // size from them.
        for (int32 index = 0; index < linkKeys; ++index)
            gMergeState.linkKeys[index] = index + 1;
        gMergeState.linkKeyCount = linkKeys;
        // The count before the entry is added is the index the new entry will get.
        const int32 slot = gMergeTables.entryCount;
        ASSERT_EQ(AddPageTableEntry(noErr), noErr);
        ASSERT_EQ(AppendRecordPagePair(slot, 0, noErr), noErr);
        ASSERT_EQ(AppendRecordPagePair(slot, 1, noErr), noErr);
    }
    struct Answer {
        int16 result;
        int16 state;
        std::string text;
    };
    static Answer Check(int32 pair, int32 record) {
        // The outs start with values the check would not give: 1 for the pointer, -1 for the
        // length, 7 for the state. An out that the check forgets to set then shows up in the
        // answer instead of passing for a cleared one.
        Ptr value = reinterpret_cast<Ptr>(1); // cleared first
        int32 length = -1;
        Answer answer{0, 7, ""};
        answer.result = CheckRecordInRange(pair, record, &value, &length, &answer.state, noErr);
        // A null value means there is no text, and the answer keeps its empty string. Otherwise
        // the block belongs to the caller: it is copied by its length, as it need not end in a
        // zero, and then disposed of.
        if (value) {
            answer.text.assign(value, static_cast<size_t>(length));
            TLWDisposePtr(value);
        }
        return answer;
    }
    static std::vector<int32> RecordList(int32 slot) {
        const PageTableEntry* entry = GetPageTableEntry(slot);
        std::vector<int32> listed;
        // The list carries no count of its own, so its length comes from the size of its block: 8
        // bytes at 4 bytes per record are two places. Free places hold -1 and are returned too,
        // which lets a test see how much of the list is filled. A slot without a list gives an
        // empty vector.
        const int32 length =
            entry->recordList
                ? static_cast<int32>(TLWGetPtrSize(reinterpret_cast<Ptr>(entry->recordList)) / 4)
                : 0;
        for (int32 index = 0; index < length; ++index)
            listed.push_back(entry->recordList[index]);
        return listed;
    }

    MergePrefsRecord fSavedPrefs;
};

// Each case asks for its records in turn on one slot, then compares the last answer and everything
// the slot has gathered. A record inside sets the used mark, which is still 1 after two of them,
// and leaves the list alone; a record outside takes a free place unless it is listed already, so
// 8, 8, 9 gives {8, 9}. In the full list, 9 is refused with an error code but still gets its state
// and text, and the highest record stays 8. Without a list the range does widen to 9.
TEST_F(RecordRangeCheck, RecordsInsideAndOutsideTheRange) {
    const struct {
        const char* label;
        ImpositionMode mode;
        int32 linkKeys;
        std::vector<int32> records; // asked for in turn on pair 1 (slot 0)
        int16 lastResult;
        int16 lastState;
        const char* lastText;
        int16 used;
        std::vector<int32> listed;
        int32 lowest, highest;
    } cases[] = {
        {"inside", kImposeStackRange, 2, {3, 6}, 0, 0, "", 1, {-1, -1}, 3, 6},
        {"beyond the stack end", kImposeStackRange, 2, {7}, 0, -2, "outside", 0, {7, -1}, 7, 7},
        {"past the data in a stack", kImposeStackRange, 2, {11}, 0, -2, "outside", 0, {11, -1}, 11, 11},
        {"an N-up label past the data", kImposeNUp, 2, {11}, 0, -2, "empty label", 0, {11, -1}, 11, 11},
        {"N-up inside the data but past the stack end",
         kImposeNUp,
         2,
         {8},
         0,
         -2,
         "outside",
         0,
         {8, -1},
         8,
         8},
        {"the same record twice", kImposeStackRange, 2, {8, 8, 9}, 0, -2, "outside", 0, {8, 9}, 8, 9},
        {"a full list", kImposeStackRange, 1, {8, 9}, kSlotRecordListFull, -2, "outside", 0, {8}, 8, 8},
        // Without numeric link keys the slot keeps no list: nothing to hold, nothing full.
        {"no list", kImposeStackRange, 0, {8, 9}, 0, -2, "outside", 0, {}, 8, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptying the tables makes the next slot number 0 again, with pairs 0 and 1, which the
        // fixed indexes below depend on.
        ResetMergeTables(noErr);
        AddSlot(c.linkKeys);
        gMergeState.impositionMode = c.mode;
        Answer answer;
        // Only the last answer is kept, while the slot's notes build up over all the records of
        // the case.
        for (const int32 record : c.records)
            answer = Check(1, record);
        EXPECT_EQ(answer.result, c.lastResult);
        EXPECT_EQ(answer.state, c.lastState);
        EXPECT_EQ(answer.text, c.lastText);
        const PageTableEntry* slot = GetPageTableEntry(0);
        EXPECT_EQ(slot->recordUsed, c.used);
        EXPECT_EQ(slot->valueMissing, 0);
        EXPECT_EQ(RecordList(0), c.listed);
        EXPECT_EQ(slot->lowestRecord, c.lowest);
        EXPECT_EQ(slot->highestRecord, c.highest);
    }
}

// A caller may ask about a record without having a page for it. Pair -1, or 57 in a table of two
// pairs, gets the same state and text as a real pair, but no slot is touched: used mark, highest
// record and list keep their starting values.
TEST_F(RecordRangeCheck, WithoutAPairOnlyTheAnswerIsGiven) {
    AddSlot(2);
    EXPECT_EQ(Check(-1, 3).state, 0);
    const Answer outside = Check(-1, 8);
    EXPECT_EQ(outside.result, 0);
    EXPECT_EQ(outside.state, -2);
    EXPECT_EQ(outside.text, "outside");
    EXPECT_EQ(Check(57, 8).state, -2) << "a pair outside the table is no slot";
    const PageTableEntry* slot = GetPageTableEntry(0);
    EXPECT_EQ(slot->recordUsed, 0);
    EXPECT_EQ(slot->highestRecord, 0);
    EXPECT_EQ(RecordList(0), (std::vector<int32>{-1, -1}));
}

TEST_F(RecordRangeCheck, FlagsMissingRecordsEmptyTextsAndStates) {
    AddSlot(2);
    // SetUp leaves this option off, and the range cases then expect valueMissing to stay 0. With
    // it on, the same kind of outside record marks its slot.
    gMergePrefs.flagNoMatch = 1;
    SetSubstitute(kSubstituteStackPadding, "");
    const Answer answer = Check(0, 9);
    EXPECT_EQ(answer.state, -2);
    EXPECT_EQ(answer.text, "") << "an empty substitute gives no block";
    EXPECT_EQ(GetPageTableEntry(0)->valueMissing, 1);

    // UTF-8 values: the platform text is converted.
    SetSubstitute(kSubstituteStackPadding, "caf\xE9");
    // The single byte E9 becomes the two bytes C3 A9, so the returned length is 5 although the
    // stored length byte says 4. The length must be taken after the conversion, or the last byte
    // would be lost.
    gMergeState.textEncoding = 1;
    EXPECT_EQ(Check(0, 9).text, "caf\xC3\xA9");

    Ptr value = nullptr;
    int16 state = 5;
    // A status that is already an error is handed back unchanged and the outs are not touched, so
    // state keeps its 5. This differs from the idle stage below, where the call succeeds and
    // clears them.
    EXPECT_EQ(CheckRecordInRange(0, 9, &value, nullptr, &state, 17), 17) << "a failure coming in";
    EXPECT_EQ(state, 5);
    gMergeState.stage = kMergeIdle;
    EXPECT_EQ(CheckRecordInRange(0, 9, &value, nullptr, &state, noErr), 0);
    EXPECT_EQ(state, 0) << "no merge: the outs are cleared and nothing is checked";
    EXPECT_EQ(value, nullptr);
}

// SlotBuilt takes the time of one slot and the number of entries so far, and returns true when the
// chunk should end. A slot counts as slow when it takes more than 1.2 times the reference.
TEST(AdaptiveChunkTimer, CutsAfterTenSlowSlotsPastTheFifthEntry) {
    AdaptiveChunkTimer timer;
    // The first five entries settle the reference: 10, then halved towards each new time.
    for (int32 entry = 1; entry <= 5; ++entry)
        EXPECT_FALSE(timer.SlotBuilt(10, entry));
    EXPECT_EQ(timer.reference, 10);
    // 12 ticks is not more than 1.2 times 10: never slow.
    for (int32 entry = 6; entry < 30; ++entry)
        EXPECT_FALSE(timer.SlotBuilt(12, entry));
    EXPECT_EQ(timer.slowSlots, 0);
    // With a reference of 10 the limit is 12, so 40 is slow. Entries 30 to 38 are the first nine
    // slow slots and entry 39 is the tenth. The earlier slots of 12 ticks left the count at 0, so
    // none of them helps to reach ten.
    int32 entry = 30;
    for (int32 slow = 1; slow <= 9; ++slow)
        EXPECT_FALSE(timer.SlotBuilt(40, entry++)) << slow;
    EXPECT_TRUE(timer.SlotBuilt(40, entry)) << "the tenth slow slot ends the chunk";
}

} // namespace

namespace {

// A template of one two-page spread, built into slots.
class BuildPages : public InProgramLumivare {
protected:
    // The tables must be allocated before they are reset for the document, and the document must
    // exist by then because its pages make up one slot. Tests set chunkSize themselves, after
    // this.
    void SetUp() override {
        StartWithLumivare();
        fSavedPrefs = gMergePrefs;
        gMergePrefs.trimTextSelections = 0;
        gMergePrefs.restartSectionAfterFlaggedPage = 1;
        host::NewDocumentSettings settings;
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        ASSERT_EQ(ResetMergeTablesForDocument(::GetUIDRef(fDocument), noErr), noErr);
    }
    void TearDown() override {
        FreeMergeTables(noErr);
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        // A refused command can leave the global error code set, and some tests stop the clock.
        // Both are process-wide, so they are put back even for tests that did not change them.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        host::ClockControl::UseRealTime();
        InProgramLumivare::TearDown();
    }
    int32 PageCount() const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetPageCount();
    }
    int32 SpreadCount() const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return spreads->GetSpreadCount();
    }
    // Lists the pair table in table order as (slot, page within the slot). While pairs and pages
    // match one to one, the position in this list is also the page index in the document.
    static std::vector<std::pair<int32, int32>> Pairs() {
        std::vector<std::pair<int32, int32>> pairs;
        for (int32 index = 0; index < gMergeTables.pairCount; ++index)
            pairs.emplace_back(gMergeTables.pairTable[index].slot, gMergeTables.pairTable[index].pageInSet);
        return pairs;
    }
    // A section "B-" numbered from 10 on the template's second page.
    void StartSectionOnSecondPage() {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
        InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
        data->Set(UIDRef(GetDataBase(fDocument), pages->GetNthPageUID(1)),
                  PMString("B-", PMString::kNoTranslate), PMString(), 10, kArabicNumbers, kTrue, kTrue);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // Builds with the adaptive cut off, so gMergeState.chunkSize alone decides how many slots
    // there are. It continues from the slots already in the tables, so a second call only adds
    // those still needed.
    OSErr Build(uint8 copySections) {
        return BuildRecordPages(::GetUIDRef(fDocument), 0, 1, copySections, 0, 0, noErr);
    }

    MergePrefsRecord fSavedPrefs;
    IDocument* fDocument = nullptr;
};

// The template's own spread serves as slot 0, so three slots need only two duplicates: 3 slots of
// 2 pages give 6 pages in 3 spreads, and the page cursor ends just past the last page.
TEST_F(BuildPages, ThreeSlotsOfATwoPageSpread) {
    StartSectionOnSecondPage();
    gMergeState.chunkSize = 3;
    ASSERT_EQ(Build(1), noErr);
    EXPECT_EQ(PageCount(), 6);
    EXPECT_EQ(SpreadCount(), 3) << "the duplicate command ran twice";
    EXPECT_EQ(Pairs(),
              (std::vector<std::pair<int32, int32>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(gMergeTables.entryCount, 3);
    EXPECT_EQ(gMergeTables.pageCursor, 6);

    // Each copy gets the template's section, numbered afresh since the template spread is the first.
    InterfacePtr<ISectionList> sections(fDocument, UseDefaultIID());
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->GetSectionCount(), 3);
    // Pages 1, 3 and 5 are the second pages of the three spreads, where the template's section
    // starts.
    for (const int32 page : {1, 3, 5}) {
        SCOPED_TRACE(page);
        InterfacePtr<ISection> section(GetDataBase(fDocument),
                                       sections->GetSectionStartingAt(pages->GetNthPageUID(page)),
                                       UseDefaultIID());
        ASSERT_TRUE(section);
        EXPECT_EQ(section->GetPrefix().GetUTF8String(), "B-");
        EXPECT_EQ(section->GetStartNumber(), 10);
        // The copies have continuing turned off, so each starts at 10 again. The template's own
        // section keeps the setting it was made with.
        EXPECT_EQ(section->GetContinueNumbering(), page == 1 ? kTrue : kFalse);
    }
}

// The tables are not reset between the three builds. The first finds the template enough for one
// slot and copies nothing, the second adds one slot to reach two, and the third finds two slots
// for a chunk of two and returns without adding pages.
TEST_F(BuildPages, OneSlotUsesTheTemplateAndSectionsFollowTheOptions) {
    StartSectionOnSecondPage();
    gMergeState.chunkSize = 1;
    ASSERT_EQ(Build(1), noErr);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int32, int32>>{{0, 0}, {0, 1}}));

    gMergeState.chunkSize = 2;
    ASSERT_EQ(Build(0), noErr);
    InterfacePtr<ISectionList> sections(fDocument, UseDefaultIID());
    EXPECT_EQ(PageCount(), 4);
    EXPECT_EQ(sections->GetSectionCount(), 1) << "sections are copied only when asked";
    EXPECT_EQ(Build(0), noErr) << "the chunk is full";
    EXPECT_EQ(PageCount(), 4);
}

// Slot 0 needs no command, so refusing the first duplicate stops the build at slot 1. The failed
// slot leaves no entry and no pairs behind, so the tables still describe exactly the two pages
// that exist.
TEST_F(BuildPages, ARefusedDuplicateStopsWithoutAPairForTheMissingPage) {
    gMergeState.chunkSize = 3;
    RefuseFirst refuse("Duplicate Spread");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&refuse);
    const OSErr status = Build(1);
    // The interceptor is a local object that the processor knows by address, so it has to be
    // removed before the test ends. Removing it ahead of the checks also keeps it out of later
    // commands.
    processor->RemoveInterceptor(&refuse);
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(status, kPairTableMemoryError);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int32, int32>>{{0, 0}, {0, 1}}))
        << "the tables match the pages";
    EXPECT_EQ(gMergeTables.entryCount, 1);
    EXPECT_EQ(gMergeTables.pageCursor, 2);
    // An error passed in comes back as it is. An invalid document, by contrast, is no error: there
    // is nothing to build and the result is noErr.
    EXPECT_EQ(BuildRecordPages(::GetUIDRef(fDocument), 0, 1, 1, 0, 0, 17), 17);
    EXPECT_EQ(BuildRecordPages(UIDRef(), 0, 1, 1, 0, 0, noErr), noErr);
}

// The chunk size comes from pages per output file divided by the two pages of a slot. Five per
// file give 2.5, rounded up to 3; a module limit of 2 lowers that to 2; one file for all records
// counts as 250 pages and gives 125, below the limit of 200. Without the compute flag, or with a
// page tagged for rules, the size is 1.
TEST_F(BuildPages, AnOutputModulesChunkIsSizedByTheOutputFile) {
    const struct {
        const char* label;
        uint8 computeChunk;
        uint8 oneFile;
        int32 recordsPerFile;
        int32 largest;
        int32 ruleTaggedPages;
        int32 chunk;
    } cases[] = {
        {"one slot unless asked", 0, 0, 5, 10, 0, 1},
        {"pages per file over pages per slot, rounded up", 1, 0, 5, 10, 0, 3},
        {"bounded by the module", 1, 0, 5, 2, 0, 2},
        {"one file for all: 250 pages", 1, 1, 5, 200, 0, 125},
        {"layer rules build slot by slot", 1, 0, 5, 10, 1, 1},
    };
    // A stopped clock: every slot takes as long as the first, so the adaptive cut never comes.
    host::ClockControl::Fix(1000 * 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.oneFileForAllRecords = c.oneFile;
        gMergePrefs.recordsPerOutputFile = c.recordsPerFile;
        gMergeState.ruleTaggedPageCount = c.ruleTaggedPages;
        // Only the third flag varies: it asks for the chunk size to be computed. The others stay 0
        // in every case.
        const uint8 flags[5] = {0, 0, c.computeChunk, 0, 0};
        // Each case has a template of its own: the tables are reset for the document, whose pages
        // make one slot.
        host::NewDocumentSettings settings;
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        EXPECT_EQ(BuildOutputChunk(::GetUIDRef(fDocument), flags, c.largest, noErr), noErr);
        EXPECT_EQ(gMergeState.chunkSize, c.chunk);
        EXPECT_EQ(gMergeTables.entryCount, c.chunk);
        EXPECT_EQ(PageCount(), 2 * c.chunk);
    }
}

// Moves the stopped clock on as each spread is duplicated: 100 ms for the first six copies, then 700.
class SlowingDuplicates : public ICommandInterceptor {
public:
    // The interceptor lives on the test's stack, so it offers no interfaces and its reference
    // counting does nothing; its lifetime is the enclosing scope.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32 InterceptProcessCommand(ICommand*) override { return kCommandNotIntercepted; }
    // Only duplicates move the clock, so other commands take no time. The count is raised before
    // the comparison, which makes the seventh copy the first slow one. The command is then left to
    // run as usual.
    int32 InterceptExecuteCommand(ICommand* command) override {
        if (command->GetName().GetUTF8String() == "Duplicate Spread")
            host::ClockControl::Advance(++fCopies <= 6 ? 100 : 700);
        return kCommandNotIntercepted;
    }
    int32 InterceptUndoCommand(ICommand*) override { return kCommandNotIntercepted; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return kCommandNotIntercepted; }

    int32 fCopies = 0;
};

// At 60 ticks a second, the 100 ms of an early copy are 6 ticks and the 700 ms of a later one are
// 42, far above the limit of 1.2 times 6, or 7.2. The clock stands still otherwise, so the result
// does not depend on the speed of the machine.
TEST_F(BuildPages, AnAdaptiveChunkEndsOnceSlotsGrowSlow) {
    host::NewDocumentSettings settings;
    fDocument = host::NewDocument(settings); // one page per slot
    ASSERT_EQ(ResetMergeTablesForDocument(::GetUIDRef(fDocument), noErr), noErr);
    host::ClockControl::Fix(1000 * 1000);
    gMergeState.chunkSize = 40;
    SlowingDuplicates slowing;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&slowing);
    const OSErr status = BuildRecordPages(::GetUIDRef(fDocument), 1, 0, 0, 0, 0, noErr);
    processor->RemoveInterceptor(&slowing);
    EXPECT_EQ(status, noErr);
    // Slots 1 to 4 set the reference (6 ticks); from the eighth slot on each is slow, and the tenth
    // slow slot ends the chunk.
    EXPECT_EQ(gMergeState.chunkSize, 17);
    // Slot 1 is the template and copies 1 to 6 make slots 2 to 7. Copy 7 makes slot 8, the first
    // slow one, so the tenth slow slot is number 17. The build lowers chunkSize from 40 to the
    // number reached, so that it agrees with the table.
    EXPECT_EQ(gMergeTables.entryCount, 17);
    EXPECT_EQ(PageCount(), 17);

    // Not adaptive: the same slowing builds the whole chunk.
    fDocument = host::NewDocument(settings);
    ASSERT_EQ(ResetMergeTablesForDocument(::GetUIDRef(fDocument), noErr), noErr);
    gMergeState.chunkSize = 30;
    // A new interceptor starts counting copies from 0, so this build meets the same slowing as the
    // first.
    SlowingDuplicates again;
    processor->InstallInterceptor(&again);
    EXPECT_EQ(BuildRecordPages(::GetUIDRef(fDocument), 0, 0, 0, 0, 0, noErr), noErr);
    processor->RemoveInterceptor(&again);
    EXPECT_EQ(gMergeTables.entryCount, 30);
}

TEST_F(BuildPages, UnusedPagesGoExceptTheTemplatesFlaggedAndSkippedOnes) {
    gMergeState.chunkSize = 4;
    ASSERT_EQ(Build(0), noErr);
    ASSERT_EQ(PageCount(), 8);
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    // Pages are remembered by UID because their indexes shift once earlier pages are deleted.
    const UID kept[] = {pages->GetNthPageUID(0), pages->GetNthPageUID(1), pages->GetNthPageUID(4),
                        pages->GetNthPageUID(5), pages->GetNthPageUID(6)};
    // Slot 0 (the template's pages) and slot 1 got no record, slot 2 is flagged, slot 3 has a skipped
    // page.
    gMergeTables.pageTable[2].pageFlagged = 1;
    // Pair 6 is the first page of slot 3. A flagged slot keeps both its pages, but a skip mark
    // keeps only its own page, so page 7 goes along with pages 2 and 3, and 5 of 8 remain.
    gMergeTables.pairTable[6].skipFlags = 1;
    // The deletion runs even when an error is passed in, and that error is still the result.
    // Unused pages are therefore removed after a failed merge as well.
    EXPECT_EQ(DeleteUnusedPages(::GetUIDRef(fDocument), 17), 17);
    ASSERT_EQ(PageCount(), 5);
    for (int32 index = 0; index < 5; ++index)
        EXPECT_EQ(pages->GetNthPageUID(index), kept[index]) << index;
    EXPECT_EQ(DeleteUnusedPages(UIDRef(), noErr), kDeleteUnusedPagesError);
}

TEST_F(BuildPages, MarkedPagesGoWithTheirPairs) {
    gMergeState.chunkSize = 3;
    ASSERT_EQ(Build(0), noErr);
    // With two pages per slot, pair 1 is the second page of slot 0 and pair 4 is the first page of
    // slot 2. Each mark removes the page and its pair together, so the remaining pairs still line
    // up with the remaining pages.
    gMergeTables.pairTable[1].deleteMark = 1;
    gMergeTables.pairTable[4].deleteMark = 1;
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    const UID kept[] = {pages->GetNthPageUID(0), pages->GetNthPageUID(2), pages->GetNthPageUID(3),
                        pages->GetNthPageUID(5)};
    DeleteSkippedPages(::GetUIDRef(fDocument));
    ASSERT_EQ(PageCount(), 4);
    for (int32 index = 0; index < 4; ++index)
        EXPECT_EQ(pages->GetNthPageUID(index), kept[index]) << index;
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int32, int32>>{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));

    // Pages and pairs no longer match one to one: nothing is deleted.
    gMergeTables.pairTable[0].deleteMark = 1;
    // Adds a pair without a page: five pairs now stand against four pages, so a pair's index no
    // longer names its page reliably. The mark set on pair 0 is then left without effect.
    ASSERT_EQ(AppendRecordPagePair(3, 0, noErr), noErr);
    DeleteSkippedPages(::GetUIDRef(fDocument));
    EXPECT_EQ(PageCount(), 4);
    EXPECT_EQ(gMergeTables.pairCount, 5);
}

} // namespace

namespace {

// The working copy of a print-stream merge: a template file built into slots, saved in "TempFiles",
// closed, and reopened with its tables for the next chunk.
class WorkingCopy : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fSavedPrefs = gMergePrefs;
        gMergePrefs.trimTextSelections = 0;
        gMergePrefs.option8772 = 1; // no window on the reopened copy
        InitMergeState();
        ASSERT_EQ(AllocMergeTables(noErr), noErr);
        host::NewDocumentSettings settings;
        settings.pages = 2;
        IDocument* document = host::NewDocument(settings);
        ASSERT_NE(document, nullptr);
        fTemplateFile = IDFile(fFiles.Path() + "/template.dtpdoc");
        std::string problem;
        // Saving gives the document a file, which SetTemplateFile needs: a document that was never
        // saved is refused with kTemplateFileError.
        ASSERT_EQ(host::DocumentFile::SaveAs(document, fTemplateFile, &problem), kSuccess) << problem;
        fTemplate = ::GetUIDRef(document);
        fTemplateDocument = document;
    }
    void TearDown() override {
        FreeMergeTables(noErr);
        InitMergeState();
        gMergePrefs = fSavedPrefs;
        InProgramLumivare::TearDown();
    }
    // Gives -1 when the reference has no page list, so a closed document cannot be mistaken for
    // one with few pages.
    static int32 PagesOf(const UIDRef& document) {
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        return pages ? pages->GetPageCount() : -1;
    }
    std::string TempFiles() const { return fRoaming.Path() + "/Talvern/Lumivare/TempFiles"; }

    MergePrefsRecord fSavedPrefs;
    TempFolder fFiles{"lumivare-working-copy"};
    IDFile fTemplateFile;
    UIDRef fTemplate;
    IDocument* fTemplateDocument = nullptr;
};

TEST_F(WorkingCopy, SavedBuiltClosedAndReopenedWithItsTables) {
    ASSERT_EQ(SetTemplateFile(fTemplate, noErr), noErr);
    EXPECT_EQ(gMergeState.templateFile, fTemplateFile);
    // With the template closed, the next step has to open it from the file remembered in the
    // state.
    ASSERT_EQ(host::CloseDocument(fTemplateDocument), kSuccess);
    gMergeState.openWindow = 0;
    gMergeState.chunkSize = 2;

    ASSERT_EQ(PrepareOutputChunk(0, noErr), noErr);
    EXPECT_EQ(gMergeState.workingDocumentOpenedHere, 1);
    EXPECT_EQ(gMergeTables.outputPrepared, 1);
    EXPECT_EQ(gMergeState.workingCopySaved, 1);
    EXPECT_EQ(gMergeState.workingCopyFile.GetPath(), TempFiles() + "/template.dtpdoc");
    EXPECT_TRUE(gMergeState.workingCopyFile.Exists());
    EXPECT_EQ(PagesOf(gMergeState.outputDocument), 4);
    EXPECT_EQ(gMergeTables.savedPairCount, 4) << "the tables are backed up with the copy";

    // Closing empties the live tables and the output reference. The backup made with the copy is
    // what the next chunk gets its four pairs and two slots from.
    ASSERT_EQ(CloseWorkingDocument(noErr), noErr);
    EXPECT_EQ(gMergeTables.pairCount, 0);
    EXPECT_FALSE(gMergeState.outputDocument.IsValid());

    // The next chunk reopens the copy: its pages are built already and the tables come back.
    ASSERT_EQ(PrepareOutputChunk(0, noErr), noErr);
    EXPECT_EQ(PagesOf(gMergeState.outputDocument), 4);
    EXPECT_EQ(gMergeState.workingDocument, gMergeState.outputDocument);
    EXPECT_EQ(gMergeTables.pairCount, 4);
    EXPECT_EQ(gMergeTables.entryCount, 2);

    UIDRef closed = gMergeState.workingDocument;
    // Clears the caller's reference as well as the one in the state. A second call therefore finds
    // nothing to close and reports an error, as does a call without a reference.
    ASSERT_EQ(CloseWorkingDocumentTo(&closed, noErr), noErr);
    EXPECT_FALSE(closed.IsValid());
    EXPECT_FALSE(gMergeState.workingDocument.IsValid());
    EXPECT_EQ(CloseWorkingDocumentTo(&closed, noErr), kWorkingDocumentCloseError) << "nothing left to close";
    EXPECT_EQ(CloseWorkingDocumentTo(nullptr, noErr), kWorkingDocumentCloseError);
}

// A document open before the merge (the front one, or one a module named) is no working copy: closing a
// chunk leaves it open and the output of the next, which finds it rather than a copy never saved.
TEST_F(WorkingCopy, ADocumentOpenBeforeTheMergeStaysTheOutputOfEveryChunk) {
    // Naming an output document beforehand is what makes the merge use it instead of opening the
    // template file. The second round shows that closing a chunk cleared the tables but kept this
    // reference.
    gMergeState.outputDocument = fTemplate;
    gMergeState.chunkSize = 1;
    for (int32 chunk = 1; chunk <= 2; ++chunk) {
        SCOPED_TRACE(chunk);
        ASSERT_EQ(PrepareOutputChunk(0, noErr), noErr);
        EXPECT_EQ(gMergeState.workingDocumentOpenedHere, 0);
        EXPECT_EQ(gMergeState.outputDocument, fTemplate);
        ASSERT_EQ(CloseWorkingDocument(noErr), noErr);
        EXPECT_EQ(gMergeTables.pairCount, 0);
        EXPECT_EQ(gMergeState.outputDocument, fTemplate);
        EXPECT_FALSE(gMergeState.workingDocument.IsValid());
    }
    EXPECT_EQ(gMergeState.workingCopySaved, 0);
    EXPECT_GE(PagesOf(fTemplate), 2) << "still open";
}

TEST_F(WorkingCopy, FailuresGiveTheirCodes) {
    // No document, or one without a file.
    EXPECT_EQ(SetTemplateFile(UIDRef(), noErr), kTemplateFileError);
    IDocument* unsaved = host::NewDocument(host::NewDocumentSettings());
    EXPECT_EQ(SetTemplateFile(::GetUIDRef(unsaved), noErr), kTemplateFileError);
    EXPECT_EQ(SaveWorkingCopy(::GetUIDRef(unsaved), noErr), kWorkingCopySaveError);
    EXPECT_EQ(SaveWorkingCopy(UIDRef(), noErr), kWorkingCopySaveError);

    // A missing template file.
    gMergeState.templateFile = IDFile(fFiles.Path() + "/gone.dtpdoc");
    UIDRef opened;
    EXPECT_EQ(OpenTemplateDocument(&opened, noErr), kTemplateOpenError);
    EXPECT_EQ(OpenOutputDocument(noErr), kTemplateOpenError);

    // A work folder that cannot be made.
    WriteWholeFile(fRoaming.Make("Talvern/Lumivare") + "/TempFiles", "in the way");
    EXPECT_EQ(SaveWorkingCopy(fTemplate, noErr), kWorkingCopySaveError);
    EXPECT_EQ(gMergeState.workingCopySaved, 0);

    // A copy that vanished before it was reopened.
    gMergeState.workingCopyFile = IDFile(fFiles.Path() + "/vanished.dtpdoc");
    EXPECT_EQ(ReopenWorkingCopy(&opened, noErr), kWorkingCopyOpenError);
    // This mark decides which file OpenOutputDocument turns to. Before it was set, the missing
    // template gave kTemplateOpenError; now the missing working copy gives kWorkingCopyOpenError.
    gMergeTables.outputPrepared = 1;
    EXPECT_EQ(OpenOutputDocument(noErr), kWorkingCopyOpenError);
    EXPECT_EQ(ReopenWorkingCopy(&opened, 17), 17);
}

} // namespace
