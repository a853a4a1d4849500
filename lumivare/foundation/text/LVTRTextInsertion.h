// Inserting text into a story at a position that then moves past what was inserted, so that a caller
// can insert piece after piece.
#pragma once

#include "PMString.h"
#include "WideString.h"
#include "portability/TLWTypes.h"

class ITextModel;

// Inserts the text at *position through the story's insert command; on success *position advances by
// the inserted UTF-16 units. The command's error; 1 without a story, a position or a command.
int32 InsertTextAt(ITextModel* model, int32* position, const PMString& text);
int32 InsertWideTextAt(ITextModel* model, int32* position, const WideString& text);
