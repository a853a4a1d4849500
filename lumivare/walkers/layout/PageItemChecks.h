// Questions the page building and the module interface ask about one page item of the merge's
// document. PageItemHasLinks, the other one, is declared with the link checks it runs
// (walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h).
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// *isControlBox (when given) is 1 when the item carries a control-box record; *kind (when given)
// receives its kind, and is left alone for an item that is no control box. Always 0.
int32 QueryControlBoxKind(const UIDRef& item, int8* isControlBox, int32* kind);
