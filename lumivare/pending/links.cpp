#include "links/tags/LVTRTaggedTextImport.h"

void NormalizeTaggedText(PMString&, ITextModel*, int32*, int32) {}

int32 InsertTaggedTextAt(ITextModel*, const char*, int32, int32, int32, int32* insertedLength, uint8, int16) {
    if (insertedLength)
        *insertedLength = 0;
    return 1;
}

#include "links/tags/LVTRStyleTags.h"

int32 ConvertToTaggedText(const char*, int32*, char*, int32* destinationLength, uint8) {
    if (destinationLength)
        *destinationLength = 0;
    return 1;
}

#include "links/LVTRTextRangeHelpers.h"

WideString* CopyTextRange(WideString** out, ITextModel*, TextIndex, TextIndex, WideString* text) {
    if (out)
        *out = text;
    return text;
}
