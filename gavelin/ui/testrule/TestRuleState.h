// What the test rule dialog works on while it is open: one test dialog at a time.
#pragma once

#include "engine/RuleEvaluation.h"
#include "modules/RulesModuleRecords.h"

struct TestRuleState {
    RuleEntry rule{};             // the tested rule, its conditions the caller's
    RuleAskRecord* ask = nullptr; // asking mode: the engine's record
    int32 recordCount = 0;
    int16 headerFlag = 0;
    int16 indexActive = 0;
    RuleContextRecord context{};
};
extern TestRuleState gTestRule;
