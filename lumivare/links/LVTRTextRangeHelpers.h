// Text helpers over ranges of a story's characters.
#pragma once

#include "TextIDs.h"
#include "WideString.h"

class ITextModel;

// Appends the characters of the story between the positions from and to (whole code points: a
// surrogate pair is never split) to *text, and answers text, which *out (when given) also receives.
WideString* CopyTextRange(WideString** out, ITextModel* story, TextIndex from, TextIndex to,
                          WideString* text);
