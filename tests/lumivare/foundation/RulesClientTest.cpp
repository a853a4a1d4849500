// The main plug-in's side of the rules plug-in: the records it hands over, byte for byte; action lists
// that a rules plug-in fills to the last entry; an absent rules plug-in taken as no rules; the rule
// drivers of the merge and the messages of rule failures.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"

#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "data/DefinitionFixture.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRRuleDrivers.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "drivers/LVTRGlobalsSetup.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Runs the main plug-in's rule calls against a fake rules plug-in that answers under this ID while
// a FakeGavelin object exists. A call arrives as a ModuleCallBlock; the fake first copies the
// argument record, the context and the data block into its list of calls, then answers from the
// rules, tags and callback the test has set. Tests compare those copies with the expected bytes
// and check what the client made of the answer. Preferences, merge tables and module mode are
// globals shared by the tests, so fixtures and tests put them back. The last fixture adds a real
// definition and data file to find records by key.
constexpr PMIID kGavelinIID{0xE6306};

using Bytes = std::vector<uint8>;

// Copies the record as it lies in memory, padding included. Two records therefore compare equal
// only when their padding matches too, which is why expected records are zeroed before their
// fields are set. Pointers are copied as addresses, not followed.
template <class Record> Bytes BytesOf(const Record* record) {
    const uint8* bytes = reinterpret_cast<const uint8*>(record);
    return Bytes(bytes, bytes + sizeof(Record));
}

// A 208-byte argument record with the given pointers at their offsets and zero elsewhere.
Bytes ArgumentBytes(std::initializer_list<std::pair<int, const void*>> pointers) {
    // Each pointer overwrites the bytes from its offset on: {8, &length} puts the address of
    // length at byte 8. An offset has to leave room for a whole pointer before the end of the
    // record, since memcpy does not check it.
    Bytes bytes(sizeof(ModuleArgRecord), 0);
    for (const auto& entry : pointers)
        std::memcpy(bytes.data() + entry.first, &entry.second, sizeof entry.second);
    return bytes;
}

// What the rules plug-in received in one call.
struct ReceivedCall {
    int32 selector = 0;
    Bytes args; // the argument record, for the selectors that take one
    // Empty when the call brought no block, so a test has to check for that before it reads at an
    // offset.
    Bytes data; // the data block, when there was one
    // A copy by value, since the argument record holds just a pointer to a context that the client
    // can change or reuse after the call. It stays zero when the call had no context.
    RuleContextRecord context{};
};

// A rules plug-in that answers as the real one does for the selectors the main plug-in uses, over
// rules and tags the test gives, and records what it receives.
class FakeGavelin {
public:
    // The handler captures this, so the object has to stay at its address for as long as the
    // module is registered.
    FakeGavelin() : fModule(kGavelinIID, [this](ModuleCallBlock* block) { Handle(block); }) {}

    std::vector<ReceivedCall> calls;
    std::vector<std::string> rules;                  // the current set's rules, in order (2017)
    std::map<int32, objectRuleSlugRec> pageTags;     // by 1-based page number
    std::map<uint32, objectRuleSlugRec> frameTags;   // by UID
    std::function<int16(ModuleArgRecord*)> evaluate; // 2005 to 2007; 0 when not set

    // Returns copies, so an index into the result counts the calls of this one selector, and
    // clearing the list of calls later does not touch a result already taken.
    std::vector<ReceivedCall> CallsOf(int32 selector) const {
        std::vector<ReceivedCall> found;
        for (const ReceivedCall& call : calls)
            if (call.selector == selector)
                found.push_back(call);
        return found;
    }

    // Builds a tag as the rules plug-in would store it, with Pascal strings. The size of each
    // target field goes along as the limit, so a long test string is held to its field, and
    // whatever is not set here stays zero.
    static objectRuleSlugRec Tag(const std::string& rule, const std::string& key,
                                 const std::string& criteria) {
        objectRuleSlugRec tag{};
        tag.version = 2;
        TLWCopyPStringMax(tag.ruleName, PStr(rule), sizeof tag.ruleName);
        TLWCopyPStringMax(tag.keyText, PStr(key), sizeof tag.keyText);
        TLWCopyPStringMax(tag.criteriaName, PStr(criteria), sizeof tag.criteriaName);
        return tag;
    }

private:
    void Handle(ModuleCallBlock* block) {
        ReceivedCall call;
        call.selector = block->selector;
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        // Selectors below 2000 and the three named here are not given a ModuleArgRecord, so their
        // area must not be copied at that size: it may be shorter, and the copy would read past
        // its end.
        const bool takesArgumentRecord = block->selector >= 2000 && block->selector != 2028 &&
                                         block->selector != 2029 && block->selector != 2030;
        if (args && takesArgumentRecord) {
            call.args = BytesOf(args);
            if (args->context)
                call.context = *static_cast<RuleContextRecord*>(args->context);
        }
        if (block->data)
            call.data = BytesOf(static_cast<ModuleDataBlock*>(block->data));
        // Recorded before the answer is worked out, so the copy shows what the client sent and not
        // what the answer wrote back. When a callback changes rulesOption from 1 to 2, for
        // instance, the recorded context still says 1. Calls that are answered with an error are
        // in the list as well.
        calls.push_back(call);
        block->status = Answer(block->selector, args, block->args);
    }

    // Returns the status of the call. The argument area comes in twice: as a record for the
    // selectors that take one, and untyped for 2030, which uses the area itself as its output.
    int16 Answer(int32 selector, ModuleArgRecord* args, void* firstArea) {
        switch (selector) {
        case 401:
        case 2028:
        case 2029:
        case 2031:
        case 2034:
            return 0;
        case 2030:
            // Sets the first byte of the caller's area directly; there is no record with a pointer
            // to follow here.
            static_cast<uint8*>(firstArea)[0] = 1;
            return 0;
        case 2001: {
            // Looked up by UID alone, so the database of the item plays no part. Without a tag the
            // caller's record is left untouched and only the status tells.
            auto found = frameTags.find(args->item.GetUID().Get());
            if (found == frameTags.end())
                return kRulesNoFrameTag;
            *static_cast<objectRuleSlugRec*>(args->ruleTag) = found->second;
            return 0;
        }
        case 2002: {
            auto found = pageTags.find(args->pageNumber);
            if (found == pageTags.end())
                return kRulesNoPageTag;
            *static_cast<objectRuleSlugRec*>(args->ruleTag) = found->second;
            return 0;
        }
        case 2005:
        case 2006:
        case 2007:
            // Without a callback an evaluation succeeds and leaves both action lists as they came.
            return evaluate ? evaluate(args) : 0;
        // The reported length of 1000 is larger than the 10 bytes allocated.
        // ASerializedRuleSetIsHeldToItsBlock relies on this difference and expects the client to
        // hand on 10. The block belongs to the caller, who disposes of it.
        case 2014:
            *static_cast<Ptr*>(args->value) = TLWNewPtr(10);
            *static_cast<int32*>(args->length) = 1000;
            return 0;
        case 2017: {
            // Emptied before the index is checked, so an index out of range yields an empty name
            // together with the error. With two rules, indexes 0 and 1 give names, while 2 and -1
            // give kRulesUndefinedRule.
            args->ruleName[0] = 0;
            if (args->index < 0 || args->index >= static_cast<int32>(rules.size()))
                return kRulesUndefinedRule;
            TLWCopyPStringMax(args->ruleName, PStr(rules[args->index]), 256);
            if (args->ruleType)
                *args->ruleType = kLinkRuleType;
            return 0;
        }
        default:
            // The selectors 2004, 2015 and 2033 end up here too. Their tests look at the recorded
            // call and not at the returned status.
            return kRulesNotProcessed;
        }
    }

    // Declared last, so it is constructed after the members the handler uses and destroyed before
    // them; no call can reach the handler while those members do not exist.
    ScopedFakeModule<0> fModule;
};

class RulesClient : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        SetPrefsDefaults(0);
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        host::UIScript::Reset();
    }
    void TearDown() override {
        // Tests set these switches and may end early on a failed ASSERT, so they are cleared here
        // and not at the end of each test.
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        InProgramLumivare::TearDown();
    }

    // A fresh list of its exact size on the heap, so that a write past it is caught.
    static std::unique_ptr<RuleActionList> NewList() {
        auto list = std::make_unique<RuleActionList>();
        ZeroModuleRecord(list.get());
        return list;
    }

    // The data block of the evaluations: the two alert switches in slots 1 and 2, zero elsewhere.
    static Bytes AlertSwitchesBlock() {
        // The slots hold the addresses of the two globals, not their values, so the comparison
        // shows that the rules plug-in gets access to the live switches. The block is zeroed first
        // because BytesOf compares all of its bytes.
        ModuleDataBlock block;
        ZeroModuleRecord(&block);
        SetModuleSlot(block.slots, 1, &gModuleMode);
        SetModuleSlot(block.slots, 2, &gShowAlertsInModuleMode);
        return BytesOf(&block);
    }
};

TEST_F(RulesClient, EvaluationsHandOverTheirRecordsByteForByte) {
    FakeGavelin gavelin;
    RuleContextRecord context{};
    auto list1 = NewList();
    auto list2 = NewList();
    // Counts other than 0 give the check inside the callback something to detect: without them, a
    // client that forgot to empty the lists would pass unnoticed.
    list1->count = 7;
    list2->count = 9;
    gavelin.evaluate = [&](ModuleArgRecord* args) {
        // The lists reach the rules plug-in emptied.
        EXPECT_EQ(static_cast<RuleActionList*>(args->actionList1)->count, 0);
        EXPECT_EQ(static_cast<RuleActionList*>(args->actionList2)->count, 0);
        return int16(0);
    };
    Ptr value = TLWNewPtr(4);
    int32 length = 4;
    int16 flagWord = 0;
    int16 callerWord = 1;
    int document = 0; // any address stands for the document: the stub only passes it on
    IDocument* documentPointer = reinterpret_cast<IDocument*>(&document);

    EXPECT_EQ(
        RulesEvaluateLinkRule(&value, &length, &flagWord, &context, list1.get(), list2.get(), &callerWord),
        0);
    EXPECT_EQ(RulesEvaluateBoxRule(&context, list1.get(), list2.get(), &callerWord), 0);
    // The four bytes of the last argument all differ, so a shortened, shifted or reordered copy
    // shows up in the comparison.
    EXPECT_EQ(RulesEvaluatePageRule(documentPointer, &context, list1.get(), list2.get(), 0x01020304), 0);
    // The value can go before the checks, since the recorded arguments hold the address of the
    // local variable and not the address of the block.
    TLWDisposePtr(value);

    ASSERT_EQ(gavelin.calls.size(), 3u);
    EXPECT_EQ(gavelin.calls[0].selector, 2005);
    EXPECT_EQ(gavelin.calls[0].args, ArgumentBytes({{0, &value},
                                                    {8, &length},
                                                    {16, &flagWord},
                                                    {136, &context},
                                                    {144, list1.get()},
                                                    {152, list2.get()},
                                                    {160, &callerWord}}));
    EXPECT_EQ(gavelin.calls[1].selector, 2006);
    // A frame rule has no value, length or flag word, and their places at 0, 8 and 16 have to be
    // zero, not left over from the link rule before it.
    EXPECT_EQ(gavelin.calls[1].args,
              ArgumentBytes({{136, &context}, {144, list1.get()}, {152, list2.get()}, {160, &callerWord}}));
    EXPECT_EQ(gavelin.calls[2].selector, 2007);
    Bytes pageArgs =
        ArgumentBytes({{88, documentPointer}, {136, &context}, {144, list1.get()}, {152, list2.get()}});
    const int32 flag = 0x01020304;
    // This argument is stored in the record as a number and not as an address, so ArgumentBytes
    // cannot place it and it is patched in at 176.
    std::memcpy(pageArgs.data() + 176, &flag, sizeof flag);
    EXPECT_EQ(gavelin.calls[2].args, pageArgs);
    for (const ReceivedCall& call : gavelin.calls)
        EXPECT_EQ(call.data, AlertSwitchesBlock()) << call.selector;
}

TEST_F(RulesClient, TagAndRuleSetCallsPutTheirArgumentsInTheirSlots) {
    FakeGavelin gavelin;
    // The address of the fake serves as a database pointer that is just passed on and compared.
    // Nothing may dereference it.
    const UIDRef item(reinterpret_cast<IDataBase*>(&gavelin), UID(42));
    objectRuleSlugRec record{};
    RuleActionTypeList types;
    int document = 0;
    IDocument* documentPointer = reinterpret_cast<IDocument*>(&document);
    Str255 name;
    int16 type = 0;
    Ptr buffer = nullptr;
    int32 length = 0;

    // The returned statuses are ignored because the fake does not process some of these selectors.
    // What counts is the recorded call, and the order here sets the indexes used below.
    RulesGetItemRuleTag(item, &record, &types);
    RulesGetPageRuleTag(documentPointer, 3, &record, nullptr);
    RulesSetPageRuleTag(documentPointer, 4, &record);
    RulesRemovePageRuleTag(documentPointer, 5);
    RulesGetRuleEntry(PStr("Catalog"), name, &type, 6);
    RulesLoadRuleSet(PStr("Catalog"), &buffer, &length);
    // Both readers use memcpy because a number at some offset in a byte vector cannot simply be
    // read through a cast pointer.
    const auto int32At = [](const Bytes& bytes, int offset) {
        int32 value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    const auto pointerAt = [](const Bytes& bytes, int offset) {
        const void* value = nullptr;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };

    ASSERT_EQ(gavelin.calls.size(), 6u);
    const ReceivedCall& frameTag = gavelin.calls[0];
    EXPECT_EQ(frameTag.selector, 2001);
    EXPECT_EQ(pointerAt(frameTag.args, 96), item.GetDataBase());
    EXPECT_EQ(int32At(frameTag.args, 104), 42);
    // The item takes up bytes 96 to 111: the database pointer, then the UID at 104. The four bytes
    // after the UID carry no value and have to arrive as zero.
    EXPECT_EQ(int32At(frameTag.args, 108), 0);
    EXPECT_EQ(pointerAt(frameTag.args, 128), &record);
    // An ASSERT, since reading at offset 584 of an empty vector would go out of bounds. The data
    // block exists here because a type list was passed; the page call below passes none and sends
    // no block.
    ASSERT_FALSE(frameTag.data.empty());
    EXPECT_EQ(pointerAt(frameTag.data, 584), &types);
    EXPECT_EQ(gavelin.calls[1].selector, 2002);
    EXPECT_EQ(int32At(gavelin.calls[1].args, 32), 3);
    EXPECT_EQ(pointerAt(gavelin.calls[1].args, 88), documentPointer);
    EXPECT_TRUE(gavelin.calls[1].data.empty()) << "no list, no data block";
    EXPECT_EQ(gavelin.calls[2].selector, 2004);
    EXPECT_EQ(int32At(gavelin.calls[2].args, 32), 4);
    EXPECT_EQ(gavelin.calls[3].selector, 2033);
    EXPECT_EQ(int32At(gavelin.calls[3].args, 32), 5);
    EXPECT_EQ(gavelin.calls[4].selector, 2017);
    EXPECT_EQ(int32At(gavelin.calls[4].args, 36), 6);
    EXPECT_EQ(pointerAt(gavelin.calls[4].args, 40), &type);
    EXPECT_EQ(pointerAt(gavelin.calls[4].args, 64), name);
    EXPECT_EQ(gavelin.calls[5].selector, 2015);
    EXPECT_EQ(pointerAt(gavelin.calls[5].args, 0), &buffer);
    EXPECT_EQ(pointerAt(gavelin.calls[5].args, 8), &length);
}

TEST_F(RulesClient, ARulesPlugInThatFillsEveryActionStaysInsideTheLists) {
    FakeGavelin gavelin;
    gavelin.evaluate = [](ModuleArgRecord* args) {
        for (void* area : {args->actionList1, args->actionList2}) {
            auto* list = static_cast<RuleActionList*>(area);
            list->count = kMaxRuleActions;
            for (RuleAction& action : list->actions) {
                action.type = 12;
                // Fills the text up to the byte before its last, which gets the terminating zero,
                // so that the longest possible text is in every action of both lists.
                std::memset(action.text, 'x', sizeof action.text - 1);
                action.text[sizeof action.text - 1] = 0;
            }
        }
        return int16(0);
    };
    auto list1 = NewList();
    auto list2 = NewList();
    int16 showProgress = 0;
    RuleContextRecord context{};
    EXPECT_EQ(RulesEvaluateBoxRule(&context, list1.get(), list2.get(), &showProgress), 0);
    EXPECT_EQ(RuleActionCount(*list1), 33);
    // Entry 32 is the last of the 33. Its text still has an 'x' at 2048, so the end of the list
    // was written in full and was not cut back by the client.
    EXPECT_EQ(list2->actions[32].text[2048], 'x');

    // A count the lists cannot hold is not believed.
    for (int16 hostile : {int16(34), int16(500), int16(-1), int16(-32768)}) {
        SCOPED_TRACE(hostile);
        list1->count = hostile;
        // Too large a count is cut to 33 and a negative one becomes 0: 34 and 500 give 33, -1 and
        // -32768 give 0. Code that loops over the actions has to take its bound from
        // RuleActionCount and not from the field.
        EXPECT_EQ(RuleActionCount(*list1), hostile > 0 ? 33 : 0);
    }
}

TEST_F(RulesClient, AnAbsentRulesPlugInIsTakenAsNoRules) {
    // No rules plug-in on the session.
    EXPECT_EQ(RulesHello(), kRulesNotProcessed);
    EXPECT_EQ(NotifyRulesChanged(), kRulesNotProcessed);
    EXPECT_FALSE(IsRuleSetAvailable());
    EXPECT_FALSE(RuleExistsInCurrentSet(PStr("Price")));
    EXPECT_FALSE(RulesIsPaletteVisible());

    Ptr value = TLWNewPtr(3);
    std::memcpy(value, "abc", 3);
    int32 length = 3;
    int16 flagWord = 0;
    int16 hasText = 1;
    auto list1 = NewList();
    auto list2 = NewList();
    // The Apply functions turn the missing plug-in into success: status 0, with the value and its
    // length unchanged. A merge can therefore run without rules, and the user sees no alert about
    // it.
    EXPECT_EQ(ApplyLinkRules(UIDRef(), PStr("Price"), &value, &length, &flagWord, list1.get(), list2.get(), 1,
                             kRuleMergeOneRecord, nullptr, PStr("K1"), nullptr, nullptr, &hasText),
              0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(value, 3), "abc");
    TLWDisposePtr(value);
    EXPECT_EQ(ApplyBoxRules(UIDRef(), kRuleMergeOneRecord, nullptr, nullptr, nullptr, nullptr, &flagWord), 0);
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    EXPECT_EQ(ApplyPageRules(document, 1, 1, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(host::UIScript::Events().empty()) << "nothing is shown";
}

TEST_F(RulesClient, RuleHelpersReadTheCurrentSet) {
    FakeGavelin gavelin;
    gavelin.rules = {"Stock", "Price Check"};
    // The rule set is asked for under the name of the current definition, so that name has to be
    // in place before the helpers are called.
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Catalog"), 256);
    EXPECT_TRUE(IsRuleSetAvailable());
    // Names are compared without regard to case, but as a whole: "price CHECK" finds "Price
    // Check", while "Price" is just its beginning and finds nothing.
    EXPECT_TRUE(RuleExistsInCurrentSet(PStr("price CHECK")));
    EXPECT_FALSE(RuleExistsInCurrentSet(PStr("Price")));
    for (const ReceivedCall& call : gavelin.CallsOf(2017)) {
        const uint8* setName = nullptr;
        // The pointer to the set name lies at offset 48. It has to be the buffer of the current
        // definition name itself, not a copy with the same text.
        std::memcpy(&setName, call.args.data() + 48, sizeof setName);
        EXPECT_EQ(setName, GetCurrentDefinitionName());
    }
    EXPECT_TRUE(RulesIsPaletteVisible());
    EXPECT_EQ(NotifyRulesChanged(), 0);
    ASSERT_EQ(gavelin.CallsOf(2031).size(), 1u);
    EXPECT_EQ(gavelin.CallsOf(2031)[0].args, Bytes(208, 0)) << "an empty record";
}

// Starts the host without going through StartWithLumivare, so the test itself decides when
// InitGlobals runs and can put values into the globals before that.
class RuleGlobals : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(RuleGlobals, StartUpClearsTheRuleContextAndTheMergesLists) {
    gRuleContext.recordNumber = 5;
    gRuleContext.ruleName[0] = 3;
    gMergeActionList1.count = 4;
    // Writes into the last action of the list, so that clearing just the count or the first
    // entries would not be enough to pass.
    gMergeActionList2.actions[32].type = 9;
    InitGlobals();
    EXPECT_EQ(BytesOf(&gRuleContext), Bytes(sizeof(RuleContextRecord), 0));
    EXPECT_EQ(BytesOf(&gMergeActionList1), Bytes(sizeof(RuleActionList), 0));
    EXPECT_EQ(BytesOf(&gMergeActionList2), Bytes(sizeof(RuleActionList), 0));
    FreeGlobals();
}

TEST_F(RulesClient, ASerializedRuleSetIsHeldToItsBlock) {
    FakeGavelin gavelin;
    Ptr buffer = nullptr;
    int32 length = 0;
    EXPECT_EQ(RulesSerializeRuleSet(&buffer, &length), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 10) << "the rules plug-in claimed 1000 bytes of a 10-byte block";
    // The block was allocated by the rules plug-in but is owned by the caller once the call
    // succeeds, so it is disposed of here.
    TLWDisposePtr(buffer);
}
// The drivers of the merge.

TEST_F(RulesClient, ALinkRuleGetsItsContextAndKeepsTheUsersRulesOption) {
    FakeGavelin gavelin;
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Catalog"), 256);
    // With the header option on, the first record of the data is the header line, so the number
    // shown to the user is one lower: record 5 appears as 4 in the checks below.
    gMergePrefs.headerOption = 1;
    gMergePrefs.rulesExchangeOption = 1;
    gavelin.evaluate = [](ModuleArgRecord* args) {
        // Changes the option in the context, as a rules plug-in does when the user picks another
        // choice during an evaluation. The client has to carry the 2 back into gMergePrefs, while
        // the context recorded before this callback still holds the 1 it was sent with.
        static_cast<RuleContextRecord*>(args->context)->rulesOption = 2;
        return int16(3);
    };
    Ptr value = TLWNewPtr(2);
    int32 length = 2;
    int16 flagWord = 0;
    int16 hasText = 1;
    auto list1 = NewList();
    auto list2 = NewList();
    EXPECT_EQ(ApplyLinkRules(UIDRef(), PStr("Price"), &value, &length, &flagWord, list1.get(), list2.get(), 5,
                             kRuleMergeOneRecord, PStr("R5"), PStr("12"), PStr("ByCity"), PStr("extra"),
                             &hasText),
              3)
        << "a positive status comes back";
    TLWDisposePtr(value);
    ASSERT_EQ(gavelin.CallsOf(2005).size(), 1u);
    const RuleContextRecord context = gavelin.CallsOf(2005)[0].context;
    EXPECT_EQ(context.recordNumber, 5);
    EXPECT_EQ(context.shownRecordNumber, 4);
    // No item was passed, so there is no page to look up and the page and spread numbers fall back
    // to 1.
    EXPECT_EQ(context.pageNumber, 1);
    EXPECT_EQ(context.spreadNumber, 1);
    EXPECT_EQ(context.pageInRecord, 1);
    EXPECT_EQ(context.spreadOfPageInRecord, 1);
    EXPECT_FALSE(context.item.IsValid());
    EXPECT_FALSE(context.page.IsValid());
    EXPECT_EQ(context.rulesOption, 1);
    // The number is read from the key text "12"; a key that is not a number gives 1, as the last
    // test shows.
    EXPECT_EQ(context.keyNumber, 12);
    EXPECT_EQ(FromPString(context.setName), "Catalog");
    EXPECT_EQ(FromPString(context.ruleName), "Price");
    EXPECT_EQ(FromPString(context.recordKey), "R5");
    EXPECT_EQ(FromPString(context.keyText), "12");
    EXPECT_EQ(FromPString(context.criteriaName), "ByCity");
    EXPECT_EQ(FromPString(context.fetchExtraText), "extra");
    EXPECT_EQ(gMergePrefs.rulesExchangeOption, 2) << "the choice made during the evaluation is kept";

    // What the main plug-in's module server hands other modules while the evaluation runs.
    gOperatingMode = 1;
    int32 shown = 0, pageInRecord = 0, keyNumber = 0;
    Str255 ruleName, keyText, criteria;
    // Starts out with a database and a UID, so the IsValid check below can succeed only if the
    // call has overwritten it with the empty item of the context.
    UIDRef item(reinterpret_cast<IDataBase*>(&gavelin), UID(9));
    // ApplyLinkRules has already returned, yet its context can still be read. Values the caller
    // does not want are passed as null.
    EXPECT_EQ(GetRuleContextValues(&shown, &pageInRecord, nullptr, ruleName, nullptr, nullptr, nullptr, &item,
                                   &keyNumber, nullptr, keyText, criteria, nullptr),
              0);
    gOperatingMode = 0;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(pageInRecord, 1);
    EXPECT_EQ(keyNumber, 12);
    EXPECT_FALSE(item.IsValid());
    EXPECT_EQ(FromPString(ruleName), "Price");
    EXPECT_EQ(FromPString(keyText), "12");
    EXPECT_EQ(FromPString(criteria), "ByCity");

    // During the line tests no rule runs.
    EXPECT_EQ(ApplyLinkRules(UIDRef(), PStr("Price"), nullptr, nullptr, nullptr, list1.get(), list2.get(), 5,
                             kRuleMergeLineTests, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    // Still the one call from before: the line tests end before the rules plug-in is asked, which
    // is also why null can be passed for the value and its length.
    EXPECT_EQ(gavelin.CallsOf(2005).size(), 1u);
}

class PageRules : public RulesClient {
protected:
    void SetUp() override {
        RulesClient::SetUp();
        host::NewDocumentSettings settings;
        settings.pages = 3;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        // Created after the base fixture has started the program, and released in TearDown before
        // the program is shut down, so the fake is registered just while its host is running.
        fGavelin = std::make_unique<FakeGavelin>();
        // The keys differ from the page numbers, so the two cannot be mixed up unnoticed: pages 1,
        // 2 and 3 carry the keys "7", "8" and "9".
        for (int32 page = 1; page <= 3; ++page)
            fGavelin->pageTags[page] = FakeGavelin::Tag("Check", std::to_string(page + 6), "");
    }
    void TearDown() override {
        fGavelin.reset();
        RulesClient::TearDown();
    }
    int32 EvaluatedPages() const { return static_cast<int32>(fGavelin->CallsOf(2007).size()); }

    std::unique_ptr<FakeGavelin> fGavelin;
    IDocument* fDocument = nullptr;
};

TEST_F(PageRules, EachTaggedPageOfTheRangeIsEvaluatedWithItsPage) {
    // The first pair asks for pages 1 to 99 and the second narrows that to 2 to 3, hence two
    // evaluations. The other tests pass 0 and 0 as the second pair, which does not narrow, and a
    // last page beyond the document is cut to its three pages.
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 99, 2, 3, kRuleMergeOneRecord, nullptr, nullptr, 1), 0);
    const std::vector<ReceivedCall> calls = fGavelin->CallsOf(2007);
    ASSERT_EQ(calls.size(), 2u);
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    for (int32 n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const RuleContextRecord& context = calls[n].context;
        // For n = 0 this is page 2, on spread 2 because each spread has one page. Its UID has the
        // zero-based index 1, and its key is 2 + 6 = 8.
        EXPECT_EQ(context.pageNumber, n + 2);
        EXPECT_EQ(context.spreadNumber, n + 2);
        EXPECT_EQ(context.page, UIDRef(GetDataBase(fDocument), pages->GetNthPageUID(n + 1)));
        EXPECT_FALSE(context.item.IsValid());
        EXPECT_EQ(context.keyNumber, n + 8);
        EXPECT_EQ(FromPString(context.ruleName), "Check");
        int32 flag = 0;
        std::memcpy(&flag, calls[n].args.data() + 176, sizeof flag);
        EXPECT_EQ(flag, 1);
    }
}

// Pages built from a two-page template repeat its pages: the third page is the first of its record.
TEST_F(PageRules, PagesOfBuiltSlotsAreFoldedIntoThePageOfTheirRecord) {
    gMergeTables.pagesPerSlot = 2;
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 99, 0, 0, kRuleMergePageSlots, nullptr, nullptr, 0), 0);
    // Put back before the checks, because a failed ASSERT leaves the test at once and would
    // otherwise hand the 2 on to later tests.
    gMergeTables.pagesPerSlot = 0;
    const std::vector<ReceivedCall> calls = fGavelin->CallsOf(2007);
    ASSERT_EQ(calls.size(), 3u);
    // With two pages to a slot, the page within the record is (page - 1) % 2 + 1: pages 1, 2 and 3
    // give 1, 2 and 1. The page number itself is not folded and remains 3 for the last one.
    EXPECT_EQ(calls[0].context.pageInRecord, 1);
    EXPECT_EQ(calls[1].context.pageInRecord, 2);
    EXPECT_EQ(calls[2].context.pageInRecord, 1);
    EXPECT_EQ(calls[2].context.pageNumber, 3);
}

// On pages built from a two-page template, a frame's tag takes the record of its output page's slot:
// both pages of a slot show that slot's record.
TEST_F(RulesClient, AFrameTagOnBuiltPagesTakesTheRecordOfItsOutputPage) {
    host::NewDocumentSettings settings;
    settings.pages = 6;
    IDocument* document = host::NewDocument(settings);
    ASSERT_NE(document, nullptr);
    FakeGavelin gavelin;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::vector<UIDRef> frames;
    for (int32 s = 0; s < 6; ++s) {
        const UIDRef frame(
            GetDataBase(document),
            host::AddPageItem(UIDRef(GetDataBase(document), spreads->GetNthSpreadUID(s)), kSplineItemBoss));
        // The key is the same on all six frames, so the different records expected below can come
        // only from the slot of the output page and not from the tag.
        gavelin.frameTags[frame.GetUID().Get()] = FakeGavelin::Tag("Frame rule", "1", "");
        frames.push_back(frame);
    }
    ResetMergeTables(noErr);
    gMergeTables.pagesPerSlot = 2;
    // Three slots with two output pages each, matching the six pages of the document. Slots and
    // pages are counted from 0 here, records from 1 in the contexts.
    for (int32 slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(AddPageTableEntry(noErr), noErr);
        for (int32 page = 0; page < 2; ++page)
            ASSERT_EQ(AppendRecordPagePair(slot, page, noErr), noErr);
    }
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 1;
    gMergeState.headerOffset = 0;
    gMergeState.recordCursor = 0;
    int16 showProgress = 0;
    for (const UIDRef& frame : frames)
        EXPECT_EQ(
            ApplyBoxRules(frame, kRuleMergePageSlots, nullptr, nullptr, nullptr, nullptr, &showProgress), 0);
    FreeMergeTables(noErr);
    gMergeTables.pagesPerSlot = 0;
    gMergeState.impositionMode = 0;
    gMergeState.recordsPerPage = 0;
    std::vector<int32> records;
    for (const ReceivedCall& call : gavelin.CallsOf(2006))
        records.push_back(call.context.recordNumber);
    // Frame s lies on output page s, whose slot is s / 2, and its record is that slot plus 1:
    // frames 0 and 1 give record 1, frames 4 and 5 give record 3.
    EXPECT_EQ(records, (std::vector<int32>{1, 1, 2, 2, 3, 3}));
}

TEST_F(PageRules, AFailureTheUserContinuesGoesOnAndAnAbortStopsTheRemainingPages) {
    fGavelin->evaluate = [](ModuleArgRecord*) { return int16(-1013); };
    // One expected alert for each page, because every evaluation fails. Continue turns a failure
    // into success, so the call ends with 0 after all three pages.
    for (int i = 0; i < 3; ++i)
        host::UIScript::ExpectAlert("The rule \"Check\" of a page failed", "Continue");
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 3, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0), 0);
    EXPECT_EQ(EvaluatedPages(), 3);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);

    fGavelin->calls.clear();
    host::UIScript::ExpectAlert("The rule \"Check\" of a page failed", "Continue");
    host::UIScript::ExpectAlert("The rule \"Check\" of a page failed", "Abort");
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 3, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0),
              kRulesUserAbort);
    // Page 1 fails and is continued, page 2 fails and is aborted, and page 3 is not evaluated any
    // more.
    EXPECT_EQ(EvaluatedPages(), 2);

    // Driven by another module that wants no alerts, the first failure stops the merge unseen.
    fGavelin->calls.clear();
    // Drops the alerts of the two runs above, so that the check for no events at the end speaks
    // for the last run alone.
    host::UIScript::Reset();
    gModuleMode = 1;
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 3, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0),
              kRulesUserAbort);
    EXPECT_EQ(EvaluatedPages(), 1);
    EXPECT_TRUE(host::UIScript::Events().empty());
}

TEST_F(PageRules, AKeyTextLongerThanItsFieldIsCutToIt) {
    // Sets just the length byte, so the tag claims 200 characters. The context has room for 64,
    // and the client has to limit the length before it copies.
    fGavelin->pageTags[1].keyText[0] = 200;
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 1, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0), 0);
    ASSERT_EQ(EvaluatedPages(), 1);
    EXPECT_EQ(fGavelin->CallsOf(2007)[0].context.keyText[0], 64);
}

TEST_F(PageRules, RemovingAllPageRuleTagsRemovesEachPagesTag) {
    RemoveAllPageRuleTags(fDocument);
    std::vector<int32> pages;
    for (const ReceivedCall& call : fGavelin->CallsOf(2033)) {
        int32 page = -1;
        std::memcpy(&page, call.args.data() + 32, sizeof page);
        pages.push_back(page);
    }
    EXPECT_EQ(pages, (std::vector<int32>{0, 1, 2}));
}

TEST_F(PageRules, UntaggedPagesAndTheLineTestsRunNoRule) {
    fGavelin->pageTags.erase(2);
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 3, 0, 0, kRuleMergeOneRecord, nullptr, nullptr, 0), 0);
    EXPECT_EQ(EvaluatedPages(), 2);
    fGavelin->calls.clear();
    EXPECT_EQ(ApplyPageRules(fDocument, 1, 3, 0, 0, kRuleMergeLineTests, nullptr, nullptr, 0), 0);
    // Not even the page tags are asked for during the line tests; the check covers calls of all
    // selectors, not just the evaluations.
    EXPECT_TRUE(fGavelin->calls.empty());
}

TEST_F(RulesClient, RuleFailuresAreOfferedWithTheirTitleAndDetail) {
    // The shown text is a part of the alert and need not be all of it. A type without a title of
    // its own, such as 9, leaves the title out, a missing name gives "A rule failed", and a name
    // like "^1" has to appear as it is and not be replaced as a placeholder. Continue returns 0
    // and Abort returns kRulesUserAbort.
    const struct {
        const char* rule;
        int16 type;
        int16 status;
        const char* shown;
        const char* button;
        int16 result;
    } cases[] = {
        {"Price", kLinkRuleType, -1001,
         "The rule \"Price\" of a variable link failed: the record was not found. Continue the merge?",
         "Continue", 0},
        {"Layout", kBoxRuleType, -1072,
         "The rule \"Layout\" of a frame failed: an external script could not be run.", "Abort",
         kRulesUserAbort},
        {"Cover", kPageRuleType, -1024, "of a page failed: the rule set is of a version", "Continue", 0},
        {"Odd", 9, -1000, "The rule \"Odd\" failed: a variable link it uses is not defined.", "Continue", 0},
        {nullptr, kLinkRuleType, -1069, "A rule failed: an unknown error occurred.", "Abort",
         kRulesUserAbort},
        {"^1", kLinkRuleType, -1018, "The rule \"^1\" of a variable link failed: the rules plug-in did not",
         "Continue", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        host::UIScript::Reset();
        host::UIScript::ExpectAlert(c.shown, c.button);
        EXPECT_EQ(
            FormatRuleError(c.rule ? static_cast<ConstStringPtr>(PStr(c.rule)) : nullptr, c.type, c.status),
            c.result);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
}

TEST_F(RulesClient, SilentRuleFailures) {
    // Resets the script before each status, so an alert is traced to the status that caused it,
    // and returns the result for the caller to check.
    const auto silent = [](int16 status) {
        host::UIScript::Reset();
        const int16 result = FormatRuleError(PStr("Price"), kLinkRuleType, status);
        EXPECT_TRUE(host::UIScript::Events().empty()) << status;
        return result;
    };
    EXPECT_EQ(silent(0), 0);
    // An abort the user has already chosen is passed on without asking again.
    EXPECT_EQ(silent(kRulesUserAbort), kRulesUserAbort);
    // A failed script has been reported by the scripting module; the merge stops and lists it.
    for (int16 status : {int16(-1068), int16(-1067), int16(-1066), int16(-1065), int16(-1064), int16(-1060)})
        EXPECT_EQ(silent(status), kRulesUserAbort) << status;
    // Driven by another module that wants no alerts.
    gModuleMode = 1;
    // The same status is offered as an alert a few lines below. What keeps it silent here is
    // module mode with its alert switch still at 0 from SetUp.
    EXPECT_EQ(silent(-1013), kRulesUserAbort);
    // ... and one that wants them.
    gShowAlertsInModuleMode = 1;
    host::UIScript::ExpectAlert("the rule could not be evaluated", "Continue");
    EXPECT_EQ(FormatRuleError(PStr("Price"), kLinkRuleType, -1013), 0);
}

// In a merge of one record, a rule tag finds its record by its key and search criteria in the
// definition's data source.
class RuleTagRecords : public DefinitionFixture {
protected:
    void SetUp() override {
        DefinitionFixture::SetUp();
        SetPrefsDefaults(0);
        gMergePrefs.checkDataFileLayout = 0;
        // Without a header line, the first line of the file is record 1, and the shown number
        // equals the record number.
        gMergePrefs.headerOption = 0;
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);

        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        fDefinition = &node->definition;
        int16 number = 0;
        // The fields are numbered from 1 in the order of the columns in the file: Id is 1, Name is
        // 2 and City is 3.
        for (const char* field : {"Id", "Name", "City"})
            InsertFieldNameEntry(fDefinition, ++number, PStr(field));
        SetPString(fDefinition->fixed.keyField, sizeof(Str31), "Id");
        // Keys are compared without regard to case, so the tag key "k2" finds the record "K2".
        fDefinition->fixed.useKeyfieldCase = 0;
        fDefinition->fixed.fileType = 1;
        fDefinition->fixed.osType = 2;
        fDefinition->fixed.dataType = 0;
        SearchCriteria inRome{};
        // Just the first search condition is switched on, so InRome means nothing more than City
        // equal to Rome.
        inRome.fieldSearch[0].enable = 1;
        SetPString(inRome.fieldSearch[0].field, 32, "City");
        SetPString(inRome.fieldSearch[0].string, 32, "Rome");
        // Starts at a value other than 0, so the check after the call proves that the call has set
        // it.
        int16 result = -1;
        ASSERT_EQ(StoreSearchCriteria(set, fDefinition, PStr("InRome"), &inRome, &result, noErr), noErr);
        ASSERT_EQ(result, 0);

        const std::string path = fData.Path() + "/people.csv";
        // K1 appears twice, so the key alone cannot tell Alice from Bob; the criteria have to
        // decide. The records are 1 for Alice, 2 for Bob and 3 for Carol.
        WriteWholeFile(path, "K1,Alice,Paris\nK1,Bob,Rome\nK2,Carol,Oslo\n");
        int16 answer = 0;
        Str255 report = {0};
        ASSERT_EQ(OpenDataSourceForDefinition(fDefinition, 0, 0, 0, &fSource, &answer, nullptr, report, noErr,
                                              path.c_str()),
                  noErr);
        ASSERT_NE(fSource, nullptr);

        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fFrame = UIDRef(
            GetDataBase(fDocument),
            host::AddPageItem(UIDRef(GetDataBase(fDocument), spreads->GetNthSpreadUID(0)), kSplineItemBoss));
    }
    void TearDown() override {
        // The source was opened for a definition of this fixture, so it is closed while that
        // definition still exists, before the base fixture takes the definitions down.
        ShutdownDataSources(noErr);
        gDefinitionSets = nullptr;
        DefinitionFixture::TearDown();
    }

    TempFolder fData{"lumivare-rules-data"};
    RecordDefinition* fDefinition = nullptr;
    OpenSource* fSource = nullptr;
    IDocument* fDocument = nullptr;
    UIDRef fFrame;
};

TEST_F(RuleTagRecords, AKeyAndItsCriteriaNameTheRecord) {
    FakeGavelin gavelin;
    // K1 alone takes the first match, record 1. With InRome, the Paris record is passed over and
    // record 2 is found. A key that is not found gives record 0, and the rule is still evaluated.
    const struct {
        const char* key;
        const char* criteria;
        int32 record;
    } cases[] = {
        {"K1", "", 1}, {"K1", "InRome", 2}, {"k2", "", 3}, {"K9", "", 0}, // no record has the key
    };
    int16 showProgress = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.criteria);
        // The calls of the previous case would otherwise add up, and the checks for exactly one
        // evaluation would fail from the second case on.
        gavelin.calls.clear();
        gavelin.frameTags[fFrame.GetUID().Get()] = FakeGavelin::Tag("Frame rule", c.key, c.criteria);
        gavelin.pageTags[1] = FakeGavelin::Tag("Page rule", c.key, c.criteria);
        EXPECT_EQ(
            ApplyBoxRules(fFrame, kRuleMergeOneRecord, fDefinition, fSource, nullptr, nullptr, &showProgress),
            0);
        EXPECT_EQ(ApplyPageRules(fDocument, 1, 1, 0, 0, kRuleMergeOneRecord, fDefinition, fSource, 0), 0);
        ASSERT_EQ(gavelin.CallsOf(2006).size(), 1u);
        ASSERT_EQ(gavelin.CallsOf(2007).size(), 1u);
        // The braces copy both calls, so the loop does not depend on the temporary vectors they
        // are taken from.
        for (const ReceivedCall& call : {gavelin.CallsOf(2006)[0], gavelin.CallsOf(2007)[0]}) {
            const RuleContextRecord& context = call.context;
            EXPECT_EQ(context.recordNumber, c.record);
            EXPECT_EQ(context.shownRecordNumber, c.record);
            EXPECT_EQ(FromPString(context.keyText), c.key);
            EXPECT_EQ(FromPString(context.criteriaName), c.criteria);
            EXPECT_EQ(context.keyNumber, 1) << "a key that is not a number counts as 1";
        }
        EXPECT_EQ(gavelin.CallsOf(2006)[0].context.item, fFrame);
        EXPECT_EQ(FromPString(gavelin.CallsOf(2006)[0].context.ruleName), "Frame rule");
    }

    // A frame without a rule tag runs no rule.
    gavelin.frameTags.clear();
    gavelin.calls.clear();
    EXPECT_EQ(
        ApplyBoxRules(fFrame, kRuleMergeOneRecord, fDefinition, fSource, nullptr, nullptr, &showProgress), 0);
    // Checks the evaluations alone, because the client still has to ask for the tag to learn that
    // the frame has none.
    EXPECT_TRUE(gavelin.CallsOf(2006).empty());
}
} // namespace
