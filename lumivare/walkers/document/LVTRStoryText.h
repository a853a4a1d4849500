// The characters of a story's range, or of the story a text frame shows.
#pragma once

#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"
#include "portability/TLWTypes.h"

class ITextModel;

// The characters [start, start + count) of a story, its final paragraph break never among them: with
// last = the story's length - 1, the first index is start when 0 < start < last, else 0; the end is
// start + count (the start as passed), or last when count <= 0 or that end lies beyond last. So start 0
// and count 0, or a start at or past last, give the whole story but its final break, and a negative
// start with a positive count the characters from 0 up to start + count.

// *text is cleared first and stays empty for anything but a text frame.
void GetTextFrameText(const UIDRef& frame, PMString* text, int32 start, int32 count);
// The same from a story given directly; only *text is cleared for a null story. With bounds, also the
// bounds of the composed glyphs of the same range (GetTextRangeBounds).
void GetStoryText(ITextModel* story, PMString* text, int32 start, int32 count, PMRect* bounds = nullptr);

// *text is cleared, then receives the characters [from, to) of the story.
void GetTextRangeString(ITextModel* story, int32 from, int32 to, WideString* text);
