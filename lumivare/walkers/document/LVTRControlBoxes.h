// Control boxes: the frames that carry a control-box record ('zidG') and steer a merge (file name,
// copies).
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

// Collects the names of the template's control boxes into a list that ClearControlBoxNames empties.
void CollectControlBoxNames(IDocument* document);
void ClearControlBoxNames();
// Whether the document holds a control box; the boxes of kind 0 and 1 into `frames` (an empty reference
// for a kind without one). *cancelled is set, after message 334, when a kind has more than one box.
int16 FindControlBoxes(IDocument* document, int16* cancelled, UIDRef* frames);
