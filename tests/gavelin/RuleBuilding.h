// Rules built for tests: conditions written as specs and filled into a rule of the store.
#pragma once

#include "PascalString.h"
#include "engine/RuleModel.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstdio>
#include <string>
#include <vector>

// FillRule copies the numbers unchanged and packs `values` into a handle. Members with defaults
// can be left off the end of a braced list, as in {1, 2, {"A"}}.
struct CriterionSpec {
    int16 source;
    int16 op;
    std::vector<std::string> values;
    // The flag is part of the number: a count of 1 with "or" is written 5.
    int16 open = 0; // plus 4 for "or"
    int16 close = 0;
    uint8 caseFlag = 1;
    std::string link = "";
};

struct ActionSpec {
    int16 type;
    std::string text;
};

struct ConditionSpec {
    int16 combine;
    std::vector<CriterionSpec> criteria;
    std::vector<ActionSpec> actions;
};

// Gives the rule `name`, `mode`, `type` and the conditions (the last one the default), in handles of
// the memory service that the store then owns.
inline void FillRule(RuleEntry& rule, const std::string& name, int16 mode, int16 type,
                     const std::vector<ConditionSpec>& conditions) {
    TLWCopyPStringMax(rule.name, PStr(name), sizeof rule.name);
    rule.mode = mode;
    rule.type = type;
    // The blocks start zeroed, so criteria and action slots that a spec doesn't fill stay zero.
    // Three conditions take 3 * sizeof(ConditionBlock) bytes.
    rule.conditions = TLWNewHandleClear(static_cast<int32>(sizeof(ConditionBlock) * conditions.size()));
    for (size_t c = 0; c < conditions.size(); ++c) {
        ConditionBlock& block = ConditionsOf(rule)[c];
        block.combineMode = conditions[c].combine;
        block.criteriaCount = static_cast<int16>(conditions[c].criteria.size());
        for (size_t i = 0; i < conditions[c].criteria.size(); ++i) {
            const CriterionSpec& spec = conditions[c].criteria[i];
            RuleCriterion& criterion = block.criteria[i];
            criterion.source = spec.source;
            criterion.op = spec.op;
            criterion.openCount = spec.open;
            criterion.closeCount = spec.close;
            criterion.caseFlag = spec.caseFlag;
            TLWCopyPStringMax(criterion.linkName, PStr(spec.link), sizeof criterion.linkName);
            std::string bytes;
            // Each value becomes one length byte followed by its characters: {"AB", "C"} packs to
            // 2 A B 1 C, 5 bytes. The single byte limits a value to 255 characters.
            for (const std::string& value : spec.values)
                bytes += static_cast<char>(value.size()) + value;
            criterion.valueList = TLWNewHandle(static_cast<uint32>(bytes.size()));
            TLWCopyPtrToHandle(criterion.valueList, bytes.data(), static_cast<int32>(bytes.size()));
        }
        block.actionCount = static_cast<int16>(conditions[c].actions.size());
        for (size_t a = 0; a < conditions[c].actions.size(); ++a) {
            block.actions[a].type = conditions[c].actions[a].type;
            // Passing the text through "%s" keeps percent signs in it from being read as formats.
            // Longer text is cut to kRuleActionTextSize - 1 characters and a closing zero.
            std::snprintf(block.actions[a].text, kRuleActionTextSize, "%s",
                          conditions[c].actions[a].text.c_str());
        }
    }
}
