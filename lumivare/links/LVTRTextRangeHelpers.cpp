/*
 * Copies a clamped range of a story into a string, widening it where an end would cut a surrogate
 * pair.
 */
#include "links/LVTRTextRangeHelpers.h"

#include "ITextModel.h"

namespace {
bool IsHighSurrogate(UTF16TextChar c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(UTF16TextChar c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

WideString* CopyTextRange(WideString** out, ITextModel* story, TextIndex from, TextIndex to,
                          WideString* text) {
    if (out)
        *out = text;
    if (!story || !text)
        return text;
    const int32 total = story->TotalLength();
    // In a story of 10 characters, -3 to 50 becomes 0 to 10, and 8 to 4 becomes 8 to 8, which
    // copies nothing.
    from = from < 0 ? 0 : (from > total ? total : from);
    to = to < from ? from : (to > total ? total : to);
    if (from >= to)
        return text;
    // A range that cuts a pair takes the whole character.
    if (from > 0 && IsLowSurrogate(story->GetChar(from)) && IsHighSurrogate(story->GetChar(from - 1)))
        --from;
    // Empty ranges have returned by now, so `to` is at least 1 here.
    if (to < total && IsHighSurrogate(story->GetChar(to - 1)) && IsLowSurrogate(story->GetChar(to)))
        ++to;
    story->CopyText(from, to - from, text);
    return text;
}
