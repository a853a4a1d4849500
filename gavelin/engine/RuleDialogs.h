// The dialogs the engine opens: the test-rule dialog, asked before a true condition acts, and the rules
// builder, opened when a rule set is selected. They live in the rules user interface, above the engine,
// which puts them in place at start-up; until then, and in a program without it, none opens.
#pragma once

#include "portability/TLWTypes.h"

struct RuleAskRecord;

struct RuleDialogs {
    // Runs the test-rule dialog modally on `ask`, setting its answer.
    void (*runTestRuleDialog)(RuleAskRecord* ask);
    // Runs the rules builder on the current set and rule.
    int16 (*openRulesBuilderDialog)();
};

// The dialogs the engine opens from now on; returns those opened until now. Null leaves none.
const RuleDialogs* UseRuleDialogs(const RuleDialogs* dialogs);

// Asks through the test-rule dialog; without one the ask is cancelled (kRulesUserAbort), so no action is
// performed that nobody agreed to.
void AskBeforeRuleActs(RuleAskRecord* ask);
// Opens the rules builder when there is one.
void OpenRulesBuilder();
