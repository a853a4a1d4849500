// Questions about composed text: where a range of a story lies, whether a story is overset, which frame
// shows an index, whether a paragraph wraps; and giving a range the default font.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ITextModel;

// The union of the glyph boxes of [start, end) in the coordinates of the composed lines (the inner
// coordinates of the text frame that shows them). *out starts as the inverted rectangle (left and top
// 1000000, right and bottom -1000000) and is widened by each box; it is written even when nothing was
// measured. Answers 1 when not the whole range is composed (or for a null story, out then untouched),
// 0 when it is.
int32 GetTextRangeBounds(ITextModel* story, int32 start, int32 end, PMRect* out);

// With recompose set, the story is composed through its end first ("RecomposeThruTextIndex"); a failed
// recompose clears the global error code and answers the command's error. Then, when the story has a
// frame list, *overset = whether text is left unshown and 0 is answered. Without a frame list: 1 when
// recompose was not set, 0 after a successful recompose. A null story: 1.
int32 IsStoryOverset(ITextModel* story, int16 recompose, int16* overset);

// *out = the text frame (the multi-column item, interface 0xCA12) that shows `index`; untouched when no
// frame shows it.
void FindFrameOfTextIndex(ITextModel* story, int32 index, UIDRef* out);

// 1 when a paragraph of the story's own thread runs over more than one composed line: a line that does
// not end in a paragraph or line break with a break still to come in the thread. A thread that does not
// end in a break cannot continue a paragraph past its end: its last line then does not count as
// wrapped. 0 for a story of less than two characters.
int16 HasWrappedParagraph(ITextModel* story);

// Gives [start, start + length) the font manager's default font: its family (attribute 0x1B2B) and its
// style name (attribute 0x1B02). Always answers 1.
int32 ApplyDefaultFontToRange(ITextModel* story, int32 start, int32 length);
