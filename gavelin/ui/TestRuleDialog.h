// The test-rule dialog (view resource 257): asked before a true condition acts, it shows the request
// and the condition and answers through the ask record.
#pragma once

#include "engine/RuleEvaluation.h"

// Runs the dialog modally on `ask`, setting its answer.
void RunTestRuleDialog(RuleAskRecord* ask);
