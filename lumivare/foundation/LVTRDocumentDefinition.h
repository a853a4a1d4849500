// The document's copy of the record definitions: the link record naming a document's definition, the
// embedded copy of that definition, and adopting it into the definition set.
#pragma once

#include "portability/TLWTypes.h"

// After an edit of the current definition: its name goes into the front document's link record and,
// when that succeeds, the definition (without passwords) into the document's embedded copy. Returns 0,
// or the incoming status.
OSErr StoreDefinitionInFrontDocument(OSErr status);
// Tells the user interface that the current definition changed, so that it refreshes its lists.
void SetDefinitionsChanged();
