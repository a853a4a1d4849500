// The merge's evaluation of the action frames the text pull collected: the pages of frames whose
// criteria hit are marked in their record slots.
#pragma once

#include "portability/TLWTypes.h"

class IDocument;

// After every walk of the text pull: recomposes the document, tests each collected frame's criteria on
// the text it shows and marks the pages of those that hit and whose first action is 1 (slot flag 1, the
// numbering restarting after the page). A frame whose text cannot be reached is passed by. Empties the
// lists whatever happens; 0, or the first failure of the marking.
int16 ApplyActionFrames(IDocument* document);
