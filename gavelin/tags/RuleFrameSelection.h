// What the rules dialogs and palette take from the user's selection: the selected frames and the page
// the front layout view shows.
#pragma once

#include "UIDRef.h"

class ISelectionManager;

// Empties `items` and fills it with the selected frames, through the rules frame suite.
void GetSelectedRuleFrames(UIDList* items);
// The UID of the page the active layout view shows into `*page`, 0 without a view; answers it too.
int32 GetActiveLayoutPageId(ISelectionManager* selection, int32* page);
