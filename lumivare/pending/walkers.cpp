/*
 * Gathers no control box names and finds no control boxes.
 */
#include "walkers/document/LVTRControlBoxes.h"

void CollectControlBoxNames(IDocument*) {}

void ClearControlBoxNames() {}

// frames, when given, must have room for two entries.
int16 FindControlBoxes(IDocument*, int16* cancelled, UIDRef* frames) {
    if (cancelled)
        *cancelled = 0;
    if (frames)
        frames[0] = frames[1] = UIDRef();
    return 0;
}
