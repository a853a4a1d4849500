/*
 * Turns the lookup of an item's control-box record into a 0 or 1 flag.
 */
#include "walkers/layout/PageItemChecks.h"

#include "walkers/document/LVTRLinkTests.h"

int32 QueryControlBoxKind(const UIDRef& item, int8* isControlBox, int32* kind) {
    const int16 found = GetControlBoxKind(item, kind);
    if (isControlBox)
        *isControlBox = found ? 1 : 0;
    return 0;
}
