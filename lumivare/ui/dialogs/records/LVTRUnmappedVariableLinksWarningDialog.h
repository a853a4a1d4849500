// The unmapped variable links warning (view 319): the links whose field the data does not have, shown
// before the quick setup opens the variable links dialog to map them.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <vector>

// Filled by the opener just before the dialog runs; one row each, untranslated.
extern std::vector<PMString> gUnmappedLinkNames;
// Set when the user cancelled the dialog.
extern uint8 gUnmappedLinksWarningCancelled;

// Shows `names` in the dialog; returns 1 when the user cancelled it (or it could not be shown), else 0.
uint8 RunUnmappedVariableLinksWarningDialog(const std::vector<PMString>& names);
