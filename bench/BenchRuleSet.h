// Rule sets for the benchmarks, in the serialised form the main plug-in keeps with a record definition
// and hands to the rules plug-in (big-endian, version 4: names as Pascal strings, action texts ended by
// a NUL, two spare zero bytes for every criterion after the last rule). The benchmark hands the bytes
// to the rules plug-in it loaded and compares what that plug-in serialises back, so a set these
// routines write wrongly stops the benchmark instead of timing something else.
#pragma once

#include "portability/TLWTypes.h"

#include <string>
#include <vector>

struct BenchCriterion {
    int16 source; // 1 link data, 5 the request's own data
    int16 op;
    std::vector<std::string> values;
    std::string link = "";
    uint8 caseFlag = 0; // 0: ASCII case ignored
};

struct BenchAction {
    int16 type;
    std::string text;
};

struct BenchCondition {
    std::string name;
    std::vector<BenchCriterion> criteria;
    std::vector<BenchAction> actions;
};

struct BenchRule {
    std::string name;
    int16 type;                             // 1 link, 2 frame, 3 page
    std::vector<BenchCondition> conditions; // the last one is the rule's default condition
};

// The default condition a new rule starts with, doing `actions`.
BenchCondition DefaultCondition(std::vector<BenchAction> actions);

// The set's bytes; its rules take the first true condition only.
std::string SerializeBenchRuleSet(const std::string& setName, const std::vector<BenchRule>& rules);
