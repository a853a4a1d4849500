// Text of page items.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// The characters [start, start + count) of a text frame's story (count 0 or past the end: to the end;
// a start outside the story: nothing); *text is cleared first and stays empty for other page items.
void GetTextFrameText(const UIDRef& frame, PMString* text, int32 start, int32 count);
