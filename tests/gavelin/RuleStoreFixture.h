// A started host (the memory service the store's handles come from) with a fresh rule-set store,
// freed after each test; and a few ways to build and read rule sets.
#pragma once

#include "HostFixture.h"
#include "PascalString.h"
#include "engine/RuleStore.h"

#include <string>
#include <vector>

class RuleStoreFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The set's names, in store order.
    static std::vector<std::string> SetNames();
    // The rule at `index` of the set at `setIndex`.
    static RuleEntry& RuleAt(int32 setIndex, int32 index);
    // Replaces the rules of the set at `setIndex` by `count` default rules named `names`.
    static void GiveRules(int32 setIndex, const std::vector<std::string>& names);
    static void SetValueList(RuleCriterion& criterion, const std::vector<std::string>& values);
};
