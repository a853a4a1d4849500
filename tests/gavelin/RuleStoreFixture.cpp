/*
 * Gives each test a started host and an initialised rule store, and frees the rule sets before the
 * host is torn down. The helpers work directly on the global store, so they need SetUp to have
 * succeeded.
 */
#include "RuleStoreFixture.h"

#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>

void RuleStoreFixture::SetUp() {
    StartHost();
    ASSERT_EQ(InitRuleStore(), 0);
}

void RuleStoreFixture::TearDown() {
    FreeAllRuleSets();
    HostFixture::TearDown();
}

std::vector<std::string> RuleStoreFixture::SetNames() {
    std::vector<std::string> names;
    for (int16 i = 0; gRuleSetStore && i < gRuleSetStore->count; ++i)
        names.push_back(FromPString(gRuleSetStore->sets[i].name));
    return names;
}

// Neither index is checked. The reference points into the set's rule block, so don't keep it
// across GiveRules, which replaces that block.
RuleEntry& RuleStoreFixture::RuleAt(int32 setIndex, int32 index) {
    return RuleEntriesOf(gRuleSetStore->sets[setIndex])[index];
}

void RuleStoreFixture::GiveRules(int32 setIndex, const std::vector<std::string>& names) {
    RuleSet& set = gRuleSetStore->sets[setIndex];
    FreeRuleSet(&set);
    set.rules = TLWNewHandleClear(static_cast<int32>(sizeof(RuleEntry) * names.size()));
    for (size_t r = 0; r < names.size(); ++r) {
        RuleEntry& rule = RuleAt(setIndex, static_cast<int32>(r));
        ASSERT_EQ(CreateDefaultRule(&rule), 0);
        // Clears the whole field first, so no bytes of a longer default name remain behind a
        // shorter new one.
        std::memset(rule.name, 0, sizeof rule.name);
        TLWCopyPStringMax(rule.name, PStr(names[r]), sizeof rule.name);
    }
}

void RuleStoreFixture::SetValueList(RuleCriterion& criterion, const std::vector<std::string>& values) {
    std::string bytes;
    for (const std::string& value : values)
        bytes += static_cast<char>(value.size()) + value;
    // A criterion may not have a list yet; an existing one is released before its handle is
    // overwritten.
    if (criterion.valueList)
        TLWDisposeHandle(criterion.valueList);
    criterion.valueList = TLWNewHandle(static_cast<uint32>(bytes.size()));
    TLWCopyPtrToHandle(criterion.valueList, bytes.data(), static_cast<int32>(bytes.size()));
}
