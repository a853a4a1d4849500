// The story a text frame or a text on a path shows.
#pragma once

#include "InterfacePtr.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"
#include "portability/TLWTypes.h"

class ITextModel;

// The story a text frame shows (through the multi-column item that is its first child), or null for
// an item that is not a text frame (the page-item type utility's test) or when an interface is missing.
InterfacePtr<ITextModel> QueryTextFrameStory(const UIDRef& frame);

// The story of a text frame (textOnPath 0: through its first child's multi-column item) or of the text
// on a path (textOnPath set); *frameRef, when given, receives the multi-column item or the text-on-path
// item. Invalid when the item shows no story that way.
void GetTextFrameStoryRef(UIDRef* out, const UIDRef& item, int16 textOnPath, UIDRef* frameRef);
