// The rules builder dialog (view resource 250): edits a copy of the current rule set, from the current
// rule, and writes it back to the store.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// Runs the dialog on the current set and rule; 0 when it closed.
int16 OpenRulesBuilderDialog();

// The whole rule with its name, as the builder hands it to the view rule dialog (view 254).
extern PMString gRulesViewText;
