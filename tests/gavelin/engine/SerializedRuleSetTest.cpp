// The serialised rule set byte for byte: what the writer gives, what each version the reader takes
// gives, and what damaged, unsupported and over-long buffers and failed allocations leave in the store.
#include "engine/SerializedRuleSet.h"
#include "MemoryServiceControl.h"
#include "RuleStoreFixture.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
using Bytes = std::vector<uint8>;
using Strings = std::vector<std::string>;

// Builds serialised sets field by field, in either byte order.
class Blob {
public:
    // Without an argument the numbers are written with the highest byte first, the order of the
    // sets the writer makes.
    explicit Blob(bool native = false) : fNative(native) {}
    Blob& I16(int v) { return Int(v, 2); }
    Blob& I32(int64_t v) { return Int(v, 4); }
    Blob& U8(int v) {
        fBytes.push_back(static_cast<uint8>(v));
        return *this;
    }
    // The length goes into one byte, so a text may have at most 255 characters; the longest one
    // used here has 200.
    Blob& P(const std::string& text) {
        U8(static_cast<int>(text.size()));
        return Raw(text);
    }
    Blob& C(const std::string& text) { return Raw(text).U8(0); }
    Blob& Raw(const std::string& text) {
        fBytes.insert(fBytes.end(), text.begin(), text.end());
        return *this;
    }
    Blob& Raw(const Bytes& bytes) {
        fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A criterion with its value list.
    Blob& Criterion(int source, int op, int open, int close, int caseFlag, int reserved,
                    const std::string& link, const std::string& values) {
        // The fixed part takes 13 bytes: four 16-bit numbers, the case flag and the 32-bit
        // reserved field. The link name follows with its length byte, then the size of the value
        // list in bytes, not in values, and the list itself.
        I16(source).I16(op).I16(open).I16(close).U8(caseFlag).I32(reserved).P(link);
        return I32(static_cast<int64_t>(values.size())).Raw(values);
    }
    const Bytes& bytes() const { return fBytes; }

private:
    Blob& Int(int64_t v, int size) {
        for (int i = 0; i < size; ++i) {
            // For 0x0102 in two bytes the shifts are 8 and 0, giving 01 02, or in the other order
            // 0 and 8, giving 02 01. The value is made unsigned before shifting, so -1 becomes
            // bytes of FF.
            const int shift = fNative ? 8 * i : 8 * (size - 1 - i);
            fBytes.push_back(static_cast<uint8>(static_cast<uint64_t>(v) >> shift));
        }
        return *this;
    }
    bool fNative;
    Bytes fBytes;
};

// Version 4, the set "S" and its rule "R" of mode 1 and type 1 with one condition, up to its criteria.
Blob OneConditionHead(int criteria) {
    // With its one-letter names this head is 21 bytes long. The mode comes before the type, and
    // the last three fields are the number of criteria, the combine mode and the condition's empty
    // name.
    Blob b;
    b.I32(4).P("S").I16(1).P("R").I16(1).I16(1).I16(1);
    b.I16(criteria).I16(0).P("");
    return b;
}

std::string PList(const Strings& values) {
    // Each value has its length byte in front and nothing stands between values: "A" and "BB" give
    // 01 41 02 42 42.
    std::string bytes;
    for (const std::string& value : values)
        bytes += static_cast<char>(value.size()) + value;
    return bytes;
}

class SerializedRuleSet : public RuleStoreFixture {
protected:
    static Bytes Serialized(int16 expected = 0) {
        // The pointer and length start with values no writer would return, so SerializeRuleSet has
        // to set both, also when it fails; the copy below relies on that. A null block with length
        // 0 gives no bytes. Otherwise the block belongs to the caller and is disposed of here.
        Ptr buffer = reinterpret_cast<Ptr>(1);
        int32 length = -1;
        EXPECT_EQ(SerializeRuleSet(&buffer, &length), expected);
        Bytes bytes(buffer, buffer + length);
        if (buffer)
            TLWDisposePtr(buffer);
        return bytes;
    }
    static int16 Load(const Bytes& bytes, const std::string& name = "") {
        // A block of exactly the bytes: a read past them is caught.
        std::vector<char> block(bytes.begin(), bytes.end());
        return LoadRuleSet(PStr(name), block.empty() ? nullptr : block.data(),
                           static_cast<int32>(block.size()));
    }
    // The store holds one set of that name with one default rule.
    static void ExpectOneDefaultSet(const std::string& name) {
        EXPECT_EQ(SetNames(), Strings{name});
        ASSERT_EQ(CountRuleEntries(gRuleSetStore->sets[0]), 1);
        // The default rule is recognised by the link name of its first criterion, which loaded
        // rules in these tests do not use for that check.
        EXPECT_EQ(FromPString(ConditionsOf(RuleAt(0, 0))[0].criteria[0].linkName), "Default Condition");
    }
};

TEST_F(SerializedRuleSet, OneRuleWithTheDefaultConditionIs65BytesExactly) {
    ResetRuleStore(PStr("S"), true);
    RuleEntry& rule = RuleAt(0, 0);
    // The whole name field is cleared before the one letter goes in, so nothing of the default
    // name is left behind it.
    std::memset(rule.name, 0, sizeof rule.name);
    rule.name[0] = 1;
    rule.name[1] = 'R';
    const Bytes expected = OneConditionHead(1)
                               .Criterion(1, 1, 0, 0, 0, 0, "Default Condition", "")
                               .I16(1) // one action
                               .I16(1)
                               .I16(0)
                               .C("")
                               .I16(0) // the spare bytes of the criterion
                               .bytes();
    // The head has 21 bytes; the criterion has 13, 18 for the link name and 4 for the list size,
    // which makes 56. The action count takes it to 58, the action with type, status and NUL to 63,
    // and the two spare bytes to 65.
    ASSERT_EQ(expected.size(), 65u);
    EXPECT_EQ(Serialized(), expected);
}

TEST_F(SerializedRuleSet, WhatIsWrittenLoadsBackToTheSameBytes) {
    GiveRules(0, {"First", "Second"});
    ConditionBlock& condition = ConditionsOf(RuleAt(0, 0))[0];
    condition.combineMode = kCombineParenthesised;
    std::memcpy(condition.name,
                "\x04"
                "cond",
                5);
    condition.criteriaCount = 2;
    SetValueList(condition.criteria[0], {"A", "BB", "CCC"});
    condition.criteria[0].op = 11;
    condition.criteria[0].openCount = 1;
    RuleCriterion& second = condition.criteria[1];
    second = condition.criteria[0];
    // The assignment above copied the pointer to the first criterion's list. It is cleared before
    // SetValueList runs, so the two criteria never share one block.
    second.valueList = nullptr;
    SetValueList(second, {});
    second.source = 2;
    // The offset alone means "or" without a bracket. The close count of 1 then ends the bracket
    // that the first criterion opened.
    second.openCount = kOrJoinOffset;
    second.closeCount = 1;
    second.caseFlag = 1;
    // Four different bytes, so a field read in the wrong order or from a shifted position cannot
    // look right.
    second.reserved = 0x01020304;
    // Five is as many actions as a condition keeps, and each gets its own type, status and text,
    // so an exchange of two would show.
    condition.actionCount = 5;
    for (int a = 0; a < 5; ++a) {
        condition.actions[a].type = static_cast<int16>(a + 2);
        condition.actions[a].status = static_cast<int16>(-1060 - a);
        std::snprintf(condition.actions[a].text, kRuleActionTextSize, "text %d", a);
    }
    RuleAt(0, 1).type = 3;
    RuleAt(0, 1).mode = 0;
    const Bytes first = Serialized();
    ASSERT_EQ(Load(first), 0);
    // Comparing the two serialisations covers each field that is written. A field lost in the
    // writer would be lost both times and still match, so some are checked directly below.
    EXPECT_EQ(Serialized(), first);
    const ConditionBlock& loaded = ConditionsOf(RuleAt(0, 0))[0];
    EXPECT_EQ(loaded.actions[4].status, -1064) << "statuses travel";
    EXPECT_EQ(loaded.criteria[1].reserved, 0x01020304);
}

TEST_F(SerializedRuleSet, ReadsEveryVersionItAccepts) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    // Before version 4 an action's text has a length byte; from 4 on it ends in a NUL. No spare
    // bytes follow it here, so the reader must also take a set that ends with its last action.
    const auto body = [](Blob b, bool cText) {
        b.P("Old").I16(1).P("R").I16(1).I16(2).I16(1).I16(1).I16(0).P("").Criterion(1, 1, 0, 0, 0, 0, "L",
                                                                                    "");
        b.I16(1).I16(5).I16(0);
        return (cText ? b.C("text") : b.P("text")).bytes();
    };
    // The version field also tells the byte order: 02 00 00 00 marks a set whose numbers all have
    // their lowest byte first. The others are written with the highest byte first.
    const Case cases[] = {
        {"02 00 00 00: version 2 in this machine's order", body(Blob(true).I32(2), false), "text"},
        {"00 00 00 02: version 2 big-endian", body(Blob().I32(2), false), "text"},
        {"version 3", body(Blob().I32(3), false), "text"},
        {"version 0", body(Blob().I32(0), false), "text"},
        {"version 4", body(Blob().I32(4), true), "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(c.bytes), 0);
        EXPECT_EQ(SetNames(), Strings{"Old"});
        const RuleEntry& rule = RuleAt(0, 0);
        EXPECT_EQ(rule.type, 2);
        const ConditionBlock& condition = ConditionsOf(rule)[0];
        EXPECT_EQ(FromPString(condition.criteria[0].linkName), "L");
        EXPECT_EQ(condition.actions[0].type, 5);
        EXPECT_STREQ(condition.actions[0].text, c.text);
    }
}

TEST_F(SerializedRuleSet, BadBuffersLeaveOneDefaultSetOfTheArgumentsName) {
    ResetRuleStore(PStr("S"), true);
    RuleAt(0, 0).name[1] = 'R';
    RuleAt(0, 0).name[0] = 1;
    const Bytes good = Serialized();
    Bytes version5 = good;
    // With the highest byte first, the low byte of the version is at index 3. Setting byte 0 to
    // 0x80 below gives 0x80000004, which is negative as a signed number and must not pass for a
    // low version.
    version5[3] = 5;
    Bytes versionHigh = good;
    versionHigh[0] = 0x80;
    struct Case {
        const char* what;
        Bytes bytes;
        int32 length; // -1: the bytes' own
        int16 status;
    };
    // The cuts follow the 65-byte layout: 40 falls inside the link name, which fills bytes 35 to
    // 51, and 62 ends right after the action's status, before its NUL. An empty buffer is no error
    // and gives status 0. The impossible counts and lengths have to be refused as damage.
    const Case cases[] = {
        {"version 5", version5, -1, kRulesUnsupportedVersion},
        {"a version above 2^31", versionHigh, -1, kRulesUnsupportedVersion},
        {"cut inside the link name", Bytes(good.begin(), good.begin() + 40), -1, kRulesDamagedRuleSet},
        {"cut inside the version", Bytes(good.begin(), good.begin() + 3), -1, kRulesDamagedRuleSet},
        {"cut before the action's NUL", Bytes(good.begin(), good.begin() + 62), -1, kRulesDamagedRuleSet},
        {"a negative length", good, -5, kRulesDamagedRuleSet},
        {"no bytes", Bytes(), -1, 0},
        {"a negative value-list length",
         OneConditionHead(1).I16(1).I16(1).I16(0).I16(0).U8(0).I32(0).P("L").I32(-1).I16(0).bytes(), -1,
         kRulesDamagedRuleSet},
        {"32767 rules in 8 bytes", Blob().I32(4).P("S").I16(32767).bytes(), -1, kRulesDamagedRuleSet},
        {"a negative rule count", Blob().I32(4).P("S").I16(-1).bytes(), -1, kRulesDamagedRuleSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A set made beforehand shows that a refused buffer still replaces the store: afterwards
        // only the default set is there, not this one.
        ASSERT_EQ(CreateRuleSet(PStr("Earlier definition")), 0);
        std::vector<char> block(c.bytes.begin(), c.bytes.end());
        // Here -1 stands for the block's own size, so the case of a negative length uses -5.
        const int32 length = c.length == -1 ? static_cast<int32>(block.size()) : c.length;
        EXPECT_EQ(LoadRuleSet(PStr("Arg"), block.empty() ? nullptr : block.data(), length), c.status);
        ExpectOneDefaultSet("Arg");
        EXPECT_EQ(gCurrentRuleSetIndex, 0);
    }
    // An empty name and a null one are treated alike: with no name in a buffer either, the set is
    // called "Default".
    EXPECT_EQ(LoadRuleSet(PStr(""), nullptr, 0), 0);
    ExpectOneDefaultSet("Default");
    EXPECT_EQ(LoadRuleSet(nullptr, nullptr, 0), 0);
    ExpectOneDefaultSet("Default");
}

TEST_F(SerializedRuleSet, TheNameArgumentWinsOverTheBuffersName) {
    ResetRuleStore(PStr("Stored"), true);
    const Bytes bytes = Serialized();
    ASSERT_EQ(Load(bytes, "Given"), 0);
    EXPECT_EQ(SetNames(), Strings{"Given"});
    // An empty argument does not count as a name, so the one stored in the buffer is used.
    ASSERT_EQ(Load(bytes, ""), 0);
    EXPECT_EQ(SetNames(), Strings{"Stored"});
}

TEST_F(SerializedRuleSet, OverLongFieldsAreReadWholeAndCut) {
    Blob b;
    // Each name is longer than its field: of 40, 50 and 60 characters, 31, 31 and 35 are kept. The
    // rest must still be read past, or everything after it would be taken from the wrong place.
    b.I32(4).P(std::string(40, 's')).I16(2).P(std::string(50, 'r')).I16(1).I16(1).I16(1);
    b.I16(101).I16(0).P(std::string(60, 'c'));
    // The reserved field numbers the criteria, so finding 99 in the last one kept shows that the
    // first hundred stayed in order. The one dropped has the 200-character link name, so it has to
    // be skipped by its real length.
    for (int k = 0; k < 101; ++k)
        b.Criterion(1, k % 34, 0, 0, 0, k, std::string(k == 100 ? 200 : 5, 'l'), PList({"v"}));
    b.I16(6);
    // The 3000 characters belong to the fifth action, the last one kept, of which 2049 remain. The
    // sixth is read and dropped.
    for (int a = 0; a < 6; ++a)
        b.I16(a + 1).I16(0).C(std::string(a == 4 ? 3000 : 3, 'a'));
    // A second rule after them, without conditions: it reads only when everything before was read whole.
    b.P("Next").I16(0).I16(3).I16(0);
    ASSERT_EQ(Load(b.bytes()), 0);
    EXPECT_EQ(SetNames(), Strings{std::string(31, 's')});
    ASSERT_EQ(CountRuleEntries(gRuleSetStore->sets[0]), 2);
    EXPECT_EQ(FromPString(RuleAt(0, 0).name), std::string(31, 'r'));
    const ConditionBlock& condition = ConditionsOf(RuleAt(0, 0))[0];
    EXPECT_EQ(FromPString(condition.name), std::string(35, 'c'));
    EXPECT_EQ(condition.criteriaCount, 100);
    EXPECT_EQ(condition.criteria[99].reserved, 99);
    EXPECT_EQ(condition.actionCount, 5);
    EXPECT_EQ(std::strlen(condition.actions[4].text), 2049u);
    EXPECT_EQ(FromPString(RuleAt(0, 1).name), "Next");
    EXPECT_EQ(RuleAt(0, 1).type, 3);
    EXPECT_EQ(RuleAt(0, 1).conditions, nullptr);
    // A rule without conditions is written with a count of 0.
    const Bytes again = Serialized();
    ASSERT_EQ(Load(again), 0);
    EXPECT_EQ(Serialized(), again);
}

TEST_F(SerializedRuleSet, ALoadThatRunsOutOfMemoryLeavesTheStoreAsItWas) {
    GiveRules(0, {"A", "B"});
    // Two rules and a value list make the load allocate several times, which gives the loop below
    // several places to fail.
    SetValueList(ConditionsOf(RuleAt(0, 0))[0].criteria[0], {"x", "y"});
    const Bytes incoming = Serialized();
    ResetRuleStore(PStr("Before"), true);
    const Bytes before = Serialized();
    // Starts as memory full only so that the loop is entered.
    int16 status = kRulesMemoryFull;
    int32 n = 1;
    // Each pass fails one allocation later than the one before, until a load gets through. The
    // bound of 100 ends the test if none ever does.
    for (; status == kRulesMemoryFull && n < 100; ++n) {
        SCOPED_TRACE(n);
        // Counted before the load, so blocks that a broken-off load left behind would show as a
        // difference.
        const int32 blocks = host::MemoryServiceControl::LiveBlocks();
        host::MemoryServiceControl::FailNthAllocation(n);
        status = Load(incoming);
        // Switched off before the store is looked at, because serialising it needs memory as well.
        host::MemoryServiceControl::FailNthAllocation(0);
        if (status == kRulesMemoryFull) {
            EXPECT_EQ(Serialized(), before);
            EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
        }
    }
    EXPECT_EQ(status, 0);
    // The counter has moved one past the pass that succeeded, so more than 5 means that at least
    // four loads failed first.
    EXPECT_GT(n, 5) << "every allocation of the load was failed once";
    EXPECT_EQ(Serialized(), incoming);
}

TEST_F(SerializedRuleSet, SerialisingASetWithoutRulesAnEmptyStoreOrNoStore) {
    // Three different states: a set without rules is no error and gives a null block, a store
    // without sets gives kRulesUndefinedSet, and no store at all gives kRulesNoStore.
    FreeRuleSet(&gRuleSetStore->sets[0]);
    EXPECT_EQ(Serialized(0), Bytes()) << "no rules: no block";
    ResetRuleStore(nullptr, false);
    EXPECT_EQ(Serialized(kRulesUndefinedSet), Bytes());
    FreeAllRuleSets();
    EXPECT_EQ(Serialized(kRulesNoStore), Bytes());
    // The four bytes hold a version and nothing more, yet the absent store is what gets reported.
    // Loading fills an existing store and does not create one.
    EXPECT_EQ(Load(Bytes{0, 0, 0, 4}), kRulesNoStore);
}
} // namespace
