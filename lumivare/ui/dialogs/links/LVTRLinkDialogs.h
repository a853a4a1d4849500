// The dialogs that change the links of the selection by hand, as the actions open them: each ORs 1 into
// the opener's flag (may be null) when it changed something, so that the opener refreshes what shows
// the links.
#pragma once

#include "portability/TLWTypes.h"

// The assign placeholder dialog (view 265): assigns, replaces or removes the selection's link.
void RunAssignPlaceholderDialog(int16* openerFlag);
// The change keys dialog (view 275): gives the selection's links a new key.
void RunChangeKeysDialog(int16* openerFlag);
