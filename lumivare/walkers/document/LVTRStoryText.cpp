/*
 * Reads characters out of a story, either given directly or found through the text frame that
 * shows it. A requested start and count are first turned into a range that leaves out the story's
 * last character, and the text and the optional bounds are then taken from that same range.
 */
#include "walkers/document/LVTRStoryText.h"

#include "foundation/text/LVTRTextQueries.h"

#include "IDataBase.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "UtilsBoss.h"
#include "links/LVTRTextRangeHelpers.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <cstdint>

namespace {
// The range GetStoryText reads, as [first, end); empty when end <= first.
struct StoryRange {
    int32 first;
    int32 end;
};

// For a length of 10, last is 9: start 3 and count 4 give [3, 7), start 3 and count 20 give [3,
// 9), and start -2 and count 5 give [0, 3).
StoryRange ClampedRange(int32 length, int32 start, int32 count) {
    const int32 last = length - 1;
    const int32 first = start > 0 && start < last ? start : 0;
    // In 64 bits: start + count must not wrap before it is compared with last.
    const int64_t end = static_cast<int64_t>(start) + count;
    return {first, count <= 0 || end > last ? last : static_cast<int32>(end)};
}
} // namespace

void GetTextFrameText(const UIDRef& frame, PMString* text, int32 start, int32 count) {
    if (!text)
        return;
    // Cleared here as well as in GetStoryText, because that function is not reached when the frame
    // has no story.
    text->Clear();
    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    if (story)
        GetStoryText(story.get(), text, start, count);
}

void GetStoryText(ITextModel* story, PMString* text, int32 start, int32 count, PMRect* bounds) {
    if (!text)
        return;
    text->Clear();
    if (!story)
        return;
    const StoryRange range = ClampedRange(story->TotalLength(), start, count);
    if (range.end > range.first) {
        WideString characters;
        story->CopyText(range.first, range.end - range.first, &characters);
        text->Append(PMString(characters, PMString::kNoTranslate));
    }
    if (bounds)
        GetTextRangeBounds(story, range.first, range.end, bounds);
}

// Unlike the functions above, from and to go to CopyTextRange as they are, without clamping.
void GetTextRangeString(ITextModel* story, int32 from, int32 to, WideString* text) {
    if (!text)
        return;
    text->Clear();
    if (story)
        CopyTextRange(nullptr, story, from, to, text);
}
