// The module server of the rules plug-in: which routine each selector reaches and with which slots of
// the caller's records, the answers of selectors it does not serve, its busy guard and its flags.
#include "engine/GavelinServer.h"
#include "PascalString.h"
#include "RecordingRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Drives the rules server by building a call block, passing it to DispatchModuleCall and reading
// the status left in the block. Recording routines stand in for the engine: they note their
// arguments as text and return an answer the test chooses, so slots, statuses and flags can be
// checked without a store or a document. The server's state lies in globals, so serving has to be
// started first, and the flags are cleared after a test. Later tests call the server from inside a
// running routine, take the routines away, or dispatch over a table of their own with routines
// that throw.
ModuleCallBlock Call(int32 selector, void* args, void* data = nullptr, int16 preset = kModuleNotProcessed) {
    ModuleCallBlock block = MakeModuleCallBlock(preset, selector, args, data);
    DispatchModuleCall(&block);
    return block;
}

// The recorder is a member, so it is in place before SetUp starts the server and is removed only
// after TearDown has stopped it; no call in between can reach a real routine.
class RulesServer : public ::testing::Test {
protected:
    void SetUp() override {
        ZeroModuleRecord(&fArgs);
        StartServingRules();
    }
    void TearDown() override {
        StopServingRules();
        // These globals outlive the fixture. A busy flag left at 1 would make the next test's
        // evaluations come back refused.
        BusyFlag = ModuleModeByte = AlertOverrideByte = 0;
        RulesChangedFlag = TagsChangedFlag = RulesReloadedFlag = 0;
        PageItemsFlag = 0;
    }

    // The status of `selector` with the fixture's argument record.
    int32 StatusOf(int32 selector) { return Call(selector, &fArgs).status; }

    ScopedRecordingRoutines fRoutines;
    // SetUp zeroes the record, because the server tells a left-out argument by its null slot. A
    // test fills just the slots its selectors need.
    ModuleArgRecord fArgs;
};

// What a call of the table puts into the argument record and the call its routine must see.
struct SlotCase {
    int32 selector;
    // Runs on a record that has just been zeroed, so a slot it does not touch reaches the routine
    // as null or 0.
    std::function<void(ModuleArgRecord&)> fill;
    // The call in the recorder's notation: strings in quotes, other pointers as addresses, so a
    // swapped or dropped slot changes the text.
    std::string expected;
};

// Fills the record for one selector after another and compares the recorded text. Selectors 2000,
// 2015 and 2017 have a second row with slots left out, which fixes that those slots may be null.
TEST_F(RulesServer, EachSelectorReachesItsRoutineWithItsSlots) {
    PStr set("Orders"), second("Orders copy"), rule("Price");
    auto context = std::make_unique<RuleContextRecord>();
    auto list1 = std::make_unique<RuleActionList>();
    auto list2 = std::make_unique<RuleActionList>();
    objectRuleSlugRec tag{};
    RuleActionTypeList types;
    int16 word = 1, type = 2;
    int32 count = 0, length = 5;
    char text[] = "Value";
    ::Ptr value = text;
    uint8 buffer[256] = {0};
    // These addresses point at nothing. That works because the recorder prints them without
    // following them, and their different values show which slot an argument came from.
    auto* document = reinterpret_cast<IDocument*>(0x1000);
    auto* textModel = reinterpret_cast<void*>(0x2000);
    auto* listA = reinterpret_cast<void*>(0x3000);
    auto* listB = reinterpret_cast<void*>(0x4000);
    const UIDRef item(reinterpret_cast<IDataBase*>(0x5000), UID(42));
    const std::string P = PointerText(nullptr);
    auto at = [](const void* pointer) { return PointerText(pointer); };
    const std::string lists = at(list1.get()) + ", " + at(list2.get());
    // The text ends with the closing bracket, so the rows of the three text actions put just the
    // routine's name and the opening bracket in front of it.
    const std::string textArgs = at(textModel) + ", 7, 12, Bold, 3, 'Price', " + ItemText(item) + ")";
    auto textAction = [&](ModuleArgRecord& a) {
        a.textModel = textModel;
        a.textStart = 7;
        a.textEnd = 12;
        a.parameterText = "Bold";
        a.index = 3;
        a.ruleName = rule;
        a.item = item;
    };
    // Shared by 2005, 2006 and 2007. The word behind both pointers is 1, so if the server took the
    // caller's word for the mode, the expected text would read mode 1 instead of mode 0.
    auto evaluation = [&](ModuleArgRecord& a) {
        a.context = context.get();
        a.actionList1 = list1.get();
        a.actionList2 = list2.get();
        a.flagWord = &word;
        // The caller's own word (link has text, show progress) is no evaluation mode.
        a.callerWord = &word;
    };

    const std::vector<SlotCase> cases = {
        {2000,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.ruleName = rule;
         },
         "selectRuleSet('Orders', 'Price')"},
        {2000, [&](ModuleArgRecord& a) { a.setName = set; }, "selectRuleSet('Orders', null)"},
        {2001,
         [&](ModuleArgRecord& a) {
             a.item = item;
             a.ruleTag = &tag;
         },
         "readFrameRuleTag(" + ItemText(item) + ", " + at(&tag) + ", null)"},
        {2002,
         [&](ModuleArgRecord& a) {
             a.document = document;
             a.pageNumber = 3;
             a.ruleTag = &tag;
         },
         "readPageRuleTag(" + at(document) + ", 3, " + at(&tag) + ", null)"},
        {2003,
         [&](ModuleArgRecord& a) {
             a.item = item;
             a.ruleTag = &tag;
         },
         "writeFrameRuleTag(" + ItemText(item) + ", " + at(&tag) + ")"},
        {2004,
         [&](ModuleArgRecord& a) {
             a.document = document;
             a.pageNumber = 2;
             a.ruleTag = &tag;
         },
         "writePageRuleTag(" + at(document) + ", 2, " + at(&tag) + ")"},
        {2005,
         [&](ModuleArgRecord& a) {
             evaluation(a);
             a.value = &value;
             a.length = &length;
         },
         "runLinkRule(" + at(context.get()) + ", " + at(&value) + ", " + at(&length) + ", " + at(&word) +
             ", " + lists + ", mode 0)"},
        {2006, evaluation,
         "runFrameRule(" + at(context.get()) + ", " + at(&word) + ", " + lists + ", mode 0)"},
        {2007,
         [&](ModuleArgRecord& a) {
             // The page rule takes the document as well, and its recorded call has no mode at the
             // end, unlike those of the link and frame rules.
             evaluation(a);
             a.document = document;
         },
         "runPageRule(" + at(document) + ", " + at(context.get()) + ", " + at(&word) + ", " + lists + ")"},
        {2008, [&](ModuleArgRecord& a) { a.setName = set; }, "createRuleSet('Orders')"},
        {2009, [&](ModuleArgRecord& a) { a.setName = set; }, "deleteRuleSet('Orders')"},
        {2010,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.secondSetName = second;
         },
         "copyRuleSet('Orders', 'Orders copy')"},
        {2011,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.secondSetName = second;
         },
         "renameRuleSet('Orders', 'Orders copy')"},
        {2012,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             // The count and the buffer are places for the routine to write to, so their addresses
             // are expected, not what they hold.
             a.count = &count;
             a.nameBuffer = buffer;
         },
         "countUnknownLinkNames('Orders', " + at(&count) + ", " + at(buffer) + ")"},
        {2013, [&](ModuleArgRecord& a) { a.setName = set; }, "ruleSetExists('Orders')"},
        {2014,
         [&](ModuleArgRecord& a) {
             // 2014 gets the addresses of the caller's pointer and length, because the routine
             // must be able to fill both in. 2015 below uses the same slots for input, and there
             // the server follows them: the text shows Value and 5.
             a.value = &value;
             a.length = &length;
         },
         "serializeRuleSet(" + at(&value) + ", " + at(&length) + ")"},
        {2015,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.value = &value;
             a.length = &length;
         },
         "loadRuleSet('Orders', Value, 5)"},
        {2015, [&](ModuleArgRecord&) {}, "loadRuleSet(null, null, 0)"},
        {2016,
         [&](ModuleArgRecord& a) {
             // Here the name slot holds a bare 256-byte buffer instead of a name to look up, and
             // the routine gets its address.
             a.setName = buffer;
             a.index = 4;
         },
         "getRuleSetName(" + at(buffer) + ", 4)"},
        {2017,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.ruleName = buffer;
             // 2017 passes the pointer to the type on, and the row below shows that it may be
             // null. 2026 reads the same slot as input and passes the number behind it, so its
             // text shows 2.
             a.ruleType = &type;
             a.index = 1;
         },
         "getRuleEntryAt('Orders', " + at(buffer) + ", " + at(&type) + ", 1)"},
        {2017,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.ruleName = buffer;
         },
         "getRuleEntryAt('Orders', " + at(buffer) + ", null, 0)"},
        {2022, textAction, "applyCharStyleToText(" + textArgs},
        {2023, textAction, "applyParaStyleToText(" + textArgs},
        {2026,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.ruleName = rule;
             a.ruleType = &type;
             // The slot called actionList1 carries whatever list belongs to the selector; the
             // server hands it to the check as a plain address.
             a.actionList1 = listA;
         },
         "checkRule('Orders', 'Price', 2, " + at(listA) + ")"},
        {2028, [&](ModuleArgRecord&) {}, "showRulesPalette(1)"},
        {2029, [&](ModuleArgRecord&) {}, "showRulesPalette(0)"},
        {2032, [&](ModuleArgRecord& a) { a.item = item; }, "removeFrameRuleTag(" + ItemText(item) + ")"},
        {2033,
         [&](ModuleArgRecord& a) {
             a.document = document;
             // Page number 0 goes through to the routine as it is; the server sets no lower limit.
             a.pageNumber = 0;
         },
         "removePageRuleTag(" + at(document) + ", 0)"},
        {2034, [&](ModuleArgRecord&) {}, "resetRulesPrefs()"},
        {2035,
         [&](ModuleArgRecord& a) {
             a.setName = set;
             a.ruleName = rule;
             a.resultList1 = listA;
             a.resultList2 = listB;
         },
         "collectReferencedLinkNames('Orders', 'Price', " + at(listA) + ", " + at(listB) + ")"},
        {2036,
         [&](ModuleArgRecord& a) {
             a.document = document;
             a.reportList = listA;
         },
         "buildRuleTagReport(" + at(document) + ", " + at(listA) + ")"},
        {2037, textAction, "changeTextCase(" + textArgs},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE("selector " + std::to_string(c.selector) + ": " + c.expected);
        // A fresh record drops the previous row's call. The count of one below depends on it.
        Recorded() = RoutineRecord();
        // An answer other than 0 is needed to tell a status taken from the routine from one the
        // server makes up.
        Recorded().answer = -1007;
        ZeroModuleRecord(&fArgs);
        c.fill(fArgs);
        const int32 status = StatusOf(c.selector);
        // Must stop the test on failure, since the next line reads the first entry and there would
        // be none after a refused call.
        ASSERT_EQ(Recorded().calls.size(), 1u);
        EXPECT_EQ(Recorded().calls[0], c.expected);
        // These four answer 0 whatever their routine returns, so for them the -1007 must not come
        // through.
        const bool answersZero =
            c.selector == 2028 || c.selector == 2029 || c.selector == 2032 || c.selector == 2033;
        EXPECT_EQ(status, answersZero ? 0 : -1007);
        EXPECT_EQ(BusyFlag, 0) << "every served call leaves the server as it found it";
    }

    // 2001 and 2002 hand the caller's list of action types on.
    Recorded() = RoutineRecord();
    // The last row's slots are still in the record; without zeroing, its text arguments would go
    // along with this call.
    ZeroModuleRecord(&fArgs);
    fArgs.item = item;
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    // The list of action types travels in slot 1 of the data block, not in the argument record. It
    // arrives as the third argument, while the tag, left out here, arrives as null.
    SetModuleSlot(data.slots, 1, &types);
    EXPECT_EQ(Call(2001, &fArgs, &data).status, 0);
    EXPECT_EQ(Recorded().calls.at(0), "readFrameRuleTag(" + ItemText(item) + ", null, " + at(&types) + ")");
}

TEST_F(RulesServer, SelectorsOfTheOtherSideAndUnknownOnesAreNotProcessed) {
    // Besides the gaps in the served range, the list holds both its neighbours, 1999 and 2038,
    // then 0 and a negative number, so a lookup that computes an index from the selector would be
    // caught at its edges.
    for (int32 selector : {2018, 2019, 2020, 2021, 2024, 2025, 2027, 2038, 1999, 0, -1}) {
        for (uint8 busy : {0, 1}) {
            SCOPED_TRACE("selector " + std::to_string(selector) + (busy ? ", busy" : ""));
            BusyFlag = busy;
            // The preset is -1, so the -1018 below must have been written by the server and is not
            // simply what the caller put there.
            ModuleCallBlock block = Call(selector, &fArgs, nullptr, -1);
            EXPECT_EQ(block.status, -1018);
            EXPECT_EQ(ModuleCallStatus(block), -1018);
            // Refusing an unknown selector may neither begin nor end a busy state; both starting
            // values are tried for that reason.
            EXPECT_EQ(BusyFlag, busy);
        }
    }
    EXPECT_TRUE(Recorded().calls.empty());
}

// Selector 401 needs no records, and it is the way out of a busy flag that was left standing.
TEST_F(RulesServer, HelloAnswersZeroAndEndsTheBusyState) {
    BusyFlag = 1;
    EXPECT_EQ(Call(401, nullptr, nullptr, -1).status, 0);
    EXPECT_EQ(BusyFlag, 0);
    // Before start-up and after shutdown it is the only selector served.
    StopServingRules();
    PStr set("Orders");
    fArgs.setName = set;
    EXPECT_EQ(Call(401, nullptr).status, 0);
    EXPECT_EQ(StatusOf(2013), -1018);
    EXPECT_EQ(Call(2028, nullptr).status, -1018);
    EXPECT_TRUE(Recorded().calls.empty());
}

TEST_F(RulesServer, TheStatusIsTheRoutinesSignExtended) {
    PStr set("Orders");
    uint8 name[256] = {0};
    fArgs.setName = set;
    fArgs.ruleName = name;
    fArgs.index = 9;
    // The routine's answer is a 16-bit number and the status a 32-bit one. Widened without its
    // sign, -1014 would arrive as 64522 and look like a success code to a caller that tests for
    // negative values.
    Recorded().answer = -1014;
    ModuleCallBlock block = Call(2017, &fArgs, nullptr, -1);
    EXPECT_EQ(block.status, -1014);
    EXPECT_EQ(ModuleCallStatus(block), -1014);
    Recorded().answer = 0;
    EXPECT_EQ(Call(2017, &fArgs, nullptr, -1).status, 0) << "a served selector never leaves the preset";
}

TEST_F(RulesServer, IsPaletteVisibleAnswersInTheFirstByteOfTheArea) {
    ModuleDataBlock area;
    // Filled with a pattern that is neither 0 nor 1, so a write beyond the first byte is seen. The
    // second round relies on the first having left the other bytes alone, as the area is not
    // filled again.
    std::memset(static_cast<void*>(&area), 0xAA, sizeof area);
    for (int16 visible : {1, 0}) {
        Recorded().paletteVisible = visible;
        // The area is passed where other selectors have their argument record, so the server must
        // not read it as slots.
        EXPECT_EQ(Call(2030, &area).status, 0);
        const auto* bytes = reinterpret_cast<const uint8*>(&area);
        EXPECT_EQ(bytes[0], visible);
        for (size_t i = 1; i < sizeof area; ++i)
            ASSERT_EQ(bytes[i], 0xAA) << "byte " << i << " is not the server's";
    }
}

TEST_F(RulesServer, MissingRecordsAreRefusedAndNothingIsWritten) {
    // Selectors that read slots refuse a call without an argument record; those without arguments do
    // not need one.
    for (int32 selector : {2000, 2001, 2005, 2006, 2007, 2013, 2015, 2017, 2030, 2037}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(Call(selector, nullptr).status, -1018);
    }
    // 2031 has no routine among the recorded calls; it raises the flag itself and answers 0
    // without a record.
    EXPECT_EQ(Call(2031, nullptr).status, 0);
    EXPECT_EQ(RulesChangedFlag, 1);
    // Needed pointers left null (the evaluations need only their context: the merge passes no lists
    // where it wants none written).
    for (int32 selector : {2005, 2006, 2007}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(StatusOf(selector), -1018);
    }
    auto context = std::make_unique<RuleContextRecord>();
    auto list = std::make_unique<RuleActionList>();
    // With a context and one list present, the refusals in the next loop have to come from the
    // other pointers that those selectors need.
    fArgs.context = context.get();
    fArgs.actionList1 = list.get();
    // 2036 answers for a missing document itself (-1019) and builds its report without a list.
    for (int32 selector : {2000, 2003, 2004, 2008, 2010, 2012, 2014, 2017, 2022, 2026, 2035}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(StatusOf(selector), -1018);
    }
    EXPECT_TRUE(Recorded().calls.empty());
    // 2003 and 2004 were among the refused calls, and a refused write must not announce changed
    // tags. RulesChangedFlag is not checked here because 2031 raised it above.
    EXPECT_EQ(TagsChangedFlag, 0);
    EXPECT_EQ(BusyFlag, 0);
    // The same refusal with another preset shows that the server writes -1018 itself.
    EXPECT_EQ(Call(2000, nullptr, nullptr, -1).status, -1018);
}

TEST_F(RulesServer, FlagsForTheIdleTaskAndThePalette) {
    objectRuleSlugRec tag{};
    // The writing selectors are refused without a tag, and a refused call raises no flag, so the
    // tag has to be there first.
    fArgs.ruleTag = &tag;
    StatusOf(2003);
    EXPECT_EQ(TagsChangedFlag, 1);
    EXPECT_EQ(RulesChangedFlag, 1);
    // Cleared between the two calls, or the flags raised by 2003 would hide a 2004 that raises
    // none.
    TagsChangedFlag = RulesChangedFlag = 0;
    StatusOf(2004);
    EXPECT_EQ(TagsChangedFlag, 1);
    EXPECT_EQ(RulesChangedFlag, 1);
    TagsChangedFlag = RulesChangedFlag = 0;
    Recorded().answer = -1024; // the flags are set whatever the load answered
    // The call goes without a name or a value, which 2015 accepts; a load raises the reloaded and
    // the rules flag but leaves the tags flag alone.
    StatusOf(2015);
    EXPECT_EQ(RulesReloadedFlag, 1);
    EXPECT_EQ(RulesChangedFlag, 1);
    EXPECT_EQ(TagsChangedFlag, 0);
}

TEST_F(RulesServer, AlertBytesAndThePageItemsFlagAreCopiedFromTheCaller) {
    auto context = std::make_unique<RuleContextRecord>();
    auto list1 = std::make_unique<RuleActionList>();
    auto list2 = std::make_unique<RuleActionList>();
    fArgs.context = context.get();
    fArgs.actionList1 = list1.get();
    fArgs.actionList2 = list2.get();
    // The lower 16 bits of this number are 0. A copy through an int16 would lose the flag
    // altogether, so the check below proves that the full width is kept.
    fArgs.pageRuleFlag = 0x10000; // a whole int32 of the caller
    uint8 mode = 1, override = 0;
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    // Slot 1 leads to the mode byte and slot 2 to the alert override. The block holds addresses,
    // so changing the local variable later is enough to change what the next call carries.
    SetModuleSlot(data.slots, 1, &mode);
    SetModuleSlot(data.slots, 2, &override);
    // Starts opposite to the caller's 0, so the copy can be told from a byte that was never
    // written.
    AlertOverrideByte = 1;
    EXPECT_EQ(Call(2007, &fArgs, &data).status, 0);
    EXPECT_EQ(ModuleModeByte, 1);
    EXPECT_EQ(AlertOverrideByte, 0);
    EXPECT_EQ(PageItemsFlag, 0x10000);
    // A call without the data block keeps the copies; one that does not carry them ignores its block.
    EXPECT_EQ(Call(2006, &fArgs).status, 0);
    // The caller's byte is now 0 while the server's copy is 1. 2013 gets the same block but takes
    // nothing from it, so the copy has to stay 1 until 2005 below takes the 0 over.
    mode = 0;
    PStr set("Orders");
    fArgs.setName = set;
    EXPECT_EQ(Call(2013, &fArgs, &data).status, 0);
    EXPECT_EQ(ModuleModeByte, 1);
    // A null slot leaves its copy.
    SetModuleSlot(data.slots, 2, nullptr);
    EXPECT_EQ(Call(2005, &fArgs, &data).status, 0);
    EXPECT_EQ(ModuleModeByte, 0);
    EXPECT_EQ(AlertOverrideByte, 0);
}

// A call nested in an evaluation: the main plug-in asking the rules plug-in while it answers one of
// its requests.
class BusyRulesServer : public RulesServer {
protected:
    void SetUp() override {
        // Must come first, because the base class zeroes the record and would wipe out the slots
        // filled below.
        RulesServer::SetUp();
        fArgs.context = fContext.get();
        fArgs.actionList1 = fList1.get();
        fArgs.actionList2 = fList2.get();
        fArgs.setName = fSet;
        fArgs.ruleName = fName;
    }
    // The status of `selector` called from inside the frame rule's evaluation.
    int32 NestedStatusOf(int32 selector) {
        // A copy, so the nested call works on a record of its own and the outer evaluation's
        // record stays as the caller filled it.
        ModuleArgRecord nested = fArgs;
        return Call(selector, &nested).status;
    }

    std::unique_ptr<RuleContextRecord> fContext = std::make_unique<RuleContextRecord>();
    std::unique_ptr<RuleActionList> fList1 = std::make_unique<RuleActionList>();
    std::unique_ptr<RuleActionList> fList2 = std::make_unique<RuleActionList>();
    PStr fSet{"Orders"};
    // 2017 is refused without a name buffer; with one in place, a refusal of the nested call would
    // have to come from the busy guard.
    uint8 fName[256] = {0};
};

TEST_F(BusyRulesServer, OnlyQueriesAreAnsweredWhileAnEvaluationRuns) {
    std::vector<std::pair<int32, int32>> nested;
    // Runs inside the routine that serves 2006, when the server has already marked itself busy.
    // The outer call goes on only after the whole list has been tried.
    Recorded().during = [&] {
        // 2005 stands at both ends of the list: its second refusal shows that neither the refusals
        // nor the two served queries in between ended the busy state.
        for (int32 selector : {2005, 2006, 2007, 2012, 2026, 2000, 2008, 2015, 2031, 2013, 2017, 2005})
            nested.emplace_back(selector, NestedStatusOf(selector));
        EXPECT_EQ(BusyFlag, 1) << "a query served inside the evaluation leaves it busy";
    };
    EXPECT_EQ(Call(2006, &fArgs).status, 0);
    const std::vector<std::pair<int32, int32>> expected = {
        {2005, -1018}, {2006, -1018}, {2007, -1018}, {2012, -1018}, {2026, -1018}, {2000, -1018},
        {2008, -1018}, {2015, -1018}, {2031, -1018}, {2013, 0},     {2017, 0},     {2005, -1018}};
    EXPECT_EQ(nested, expected);
    EXPECT_EQ(Recorded().calls.size(), 3u) << "the frame rule, 2013 and 2017";
    // 2031 raises this flag when it is served, so the 0 shows that its nested call was turned away
    // before doing anything.
    EXPECT_EQ(RulesChangedFlag, 0);
    EXPECT_EQ(BusyFlag, 0) << "the evaluation ended the busy state it began";
}

TEST_F(BusyRulesServer, HelloLetsARefusedSelectorBeServedAgain) {
    BusyFlag = 1;
    // The record is complete, so busy is the one reason left for this refusal. The same call
    // succeeds after 401 has cleared the flag.
    EXPECT_EQ(StatusOf(2005), -1018);
    EXPECT_EQ(StatusOf(2014), -1018) << "its output pointers are missing, but it is not refused as busy";
    EXPECT_EQ(Call(401, nullptr).status, 0);
    EXPECT_EQ(StatusOf(2005), 0);
    EXPECT_EQ(Recorded().calls.size(), 1u);
}

// The routines lie partly above the engine and come from start-up: until they are in place the server
// refuses every call but 401, as it does before it serves.
TEST(RulesServerRoutines, WithoutRoutinesOnly401IsAnswered) {
    StartServingRules();
    // Hands back the table that was in use, which has to be restored at the end because the table
    // is shared by the whole process.
    const GavelinRoutines* before = UseGavelinRoutines(nullptr);
    PStr set("Default");
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = set;
    for (int32 selector : {2000, 2013, 2028, 2030, 2034}) {
        SCOPED_TRACE(selector);
        // The preset is 0 here, the value of a served call, so a server that returned without
        // writing a status would be caught.
        EXPECT_EQ(Call(selector, &args, nullptr, 0).status, kModuleNotProcessed);
    }
    EXPECT_EQ(Call(401, &args).status, 0);
    {
        // When the scope ends it puts back what it found, which is no table at all, so the call
        // after it is refused again.
        ScopedRecordingRoutines routines;
        EXPECT_EQ(Call(2013, &args).status, 0);
        EXPECT_EQ(Recorded().calls, std::vector<std::string>{"ruleSetExists('Default')"});
    }
    EXPECT_EQ(Call(2013, &args, nullptr, 0).status, kModuleNotProcessed) << "none again after the scope";
    UseGavelinRoutines(before);
    StopServingRules();
}

TEST(RulesServerGuard, QueriesServedWhileBusy) {
    std::vector<int32> served;
    // The scan begins below the first rules selector and ends above the last, so a range check
    // that is off by one adds an entry to the list.
    for (int32 selector = 1990; selector <= 2040; ++selector)
        if (IsServedWhileBusy(selector))
            served.push_back(selector);
    EXPECT_EQ(served, (std::vector<int32>{2001, 2002, 2013, 2014, 2016, 2017, 2028, 2029, 2030}));
    // 401 lies outside the scanned range and is asked for separately; it must get through while
    // busy, or it could not clear the flag.
    EXPECT_TRUE(IsServedWhileBusy(401));
}

// The guard driven through a table of the test's own: a routine that fails, throws or runs out of
// memory still ends the busy state it began.
TEST(RulesServerGuard, ARoutineThatFailsLeavesTheServerAsItFoundIt) {
    StartServingRules();
    // Static, because the table takes plain function pointers, and a lambda converts to one only
    // if it captures nothing.
    static int32 sCalls = 0;
    const ModuleSelectorEntry entries[] = {
        {3001,
         [](void*, ModuleDataBlock*) -> int16 {
             ++sCalls;
             // Running out of memory has a status of its own, -108, so the caller can tell it from
             // a refusal.
             throw std::bad_alloc();
         },
         true, false, false},
        {3002,
         [](void*, ModuleDataBlock*) -> int16 {
             ++sCalls;
             // An int is not a std::exception, so a handler for that class alone would let it
             // through to the caller; it must end as -1018.
             throw 1;
         },
         true, false, false},
        {3003,
         [](void*, ModuleDataBlock*) -> int16 {
             ++sCalls;
             // An ordinary failure comes through unchanged, and it must clear the busy flag just
             // as the two exceptions do.
             return -2000;
         },
         true, false, false},
    };
    const ModuleSelectorTable table{entries, 3};
    const std::pair<int32, int32> expected[] = {{3001, -108}, {3002, -1018}, {3003, -2000}};
    for (const auto& [selector, status] : expected) {
        // A preset of -1 matches none of the expected statuses, so a block left unwritten after an
        // exception would show.
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, nullptr, nullptr);
        DispatchModuleCallOver(table, &block);
        EXPECT_EQ(block.status, status) << selector;
        EXPECT_EQ(BusyFlag, 0) << selector;
    }
    EXPECT_EQ(sCalls, 3);
    // A null block has nowhere to put a status; the dispatcher has to return without reading it.
    DispatchModuleCallOver(table, nullptr);
    StopServingRules();
}
} // namespace
