#include "links/LVTRTextRangeHelpers.h"

WideString* CopyTextRange(WideString** out, ITextModel*, TextIndex, TextIndex, WideString* text) {
    if (out)
        *out = text;
    return text;
}
