// InDesign Tagged Text put into stories: the normaliser that makes a text importable at a place of a
// story, and the insertion of Tagged Text over a range.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class ITextModel;

// Rewrites the Tagged Text in place (marked not translatable) into the form the host's Tagged Text
// import takes, with a header that repeats the formatting of the story at *position; position and
// length name the range the text will replace.
void NormalizeTaggedText(PMString& text, ITextModel* model, int32* position, int32 length);

// Replaces [start, start + length) (start and length 0: the whole story but its last character) by the
// Tagged Text `bytes` (`byteCount` bytes), first putting the whole story in the root styles when
// `resetStyles` is set. *insertedLength receives the characters inserted, the import's trailing return
// not counted. 1 without a story, else the insertion's result.
int32 InsertTaggedTextAt(ITextModel* model, const char* bytes, int32 byteCount, int32 start, int32 length,
                         int32* insertedLength, uint8 resetStyles, int16 importOption);
