// Control boxes: the frames that carry a control-box record ('zidG', the int32 kind in the machine's
// byte order) and steer a print stream (file name, copies, PostScript inserts). Marking stores the kind,
// colours the frame, keeps it out of print, labels it with an adornment and names it by its kind.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <vector>

class IDocument;

// Makes the frame a control box of the kind; a missing swatch, command or scripting module leaves
// that part of the marking undone without a message.
void MarkControlBox(const UIDRef& frame, int32 kind);
// Removes the record and resets the frame's colours, stroke, print state and adornment; its script
// label stays.
void UnmarkControlBox(const UIDRef& frame);
// The menu action's entry: marks the frame, asking (message 117) before another box of the file-name
// or copies kind loses that role. Abort leaves every frame, this one included, as it was.
void AssignControlBoxKind(const UIDRef& frame, uint32 kind);

// Whether the document holds a control box on a page (0 when it has none, when one lies on the
// pasteboard, or when *cancelled is set); the boxes of kind 0 and 1 into `frames` (an empty reference
// for a kind without one; may be null). *cancelled (may be null) is set after error 334 when a kind
// has more than one box, and after message 118, answered with Abort, for a box on the pasteboard.
int16 FindControlBoxes(IDocument* document, int16* cancelled, UIDRef* frames);
// Every control box of the document, pasteboard included, into *out (cleared first): -1 for a null
// list, else 0.
int32 CollectControlBoxes(IDocument* document, UIDList* out);
// The boxes of `in` of the kind whose page (0-based in the page list) lies in [fromPage, toPage], into
// *out (cleared first): -1 when either list is null, else 0.
int32 FilterControlBoxes(const UIDList* in, int32 kind, int32 fromPage, int32 toPage, UIDList* out);

// The template's control boxes as page building found them; ClearControlBoxNames empties the list.
struct ControlBoxName {
    UIDRef frame;
    int32 kind;
    PMString label; // the kind's name, empty for a kind without one
};
void CollectControlBoxNames(IDocument* document);
void ClearControlBoxNames();
const std::vector<ControlBoxName>& GetControlBoxNames();
