// The test-rule dialog (view resource 257): the builder's Test evaluates the selected rule for records
// of the current data file; asked before a true condition acts, it shows the request and the rule and
// answers through the ask record.
#pragma once

#include "engine/RuleEvaluation.h"

// Runs the dialog modally on `ask`, setting its answer.
void RunTestRuleDialog(RuleAskRecord* ask);

// Runs the dialog on the builder's tested rule.
void OpenTestRuleDialog();
// Off when the plug-in loads, kept while it stays loaded.
extern bool gTestUseData;
