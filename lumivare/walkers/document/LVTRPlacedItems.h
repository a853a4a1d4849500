// The page items placed during the current merge pass: a process-wide list that the merge driver makes
// at the start of a pass and empties after it, and that the group-picture import appends to. Null
// outside a pass.
#pragma once

class UIDList;

extern UIDList* placedItems;
