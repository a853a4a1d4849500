#include "merge/records/FrameLinkWalk.h"

#include "ITextModel.h"
#include "foundation/text/LVTRTextQueries.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "walkers/document/LVTRPageItemTests.h"

int32 WalkFrameLinks(const UIDRef& frame, std::vector<FrameLinkFound>* links) {
    if (!links)
        return 1;
    links->clear();
    if (!PageItemExists(frame))
        return 1;

    FrameLinkFound found{};
    if (ReadFrameLink(frame, &found.link) == noErr && found.link.status == 0) {
        found.start = found.end = -1;
        links->push_back(found);
        return 0;
    }

    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    if (!story)
        return 0;
    // A caret at a link's start finds that link, so each search starts where the last link ended; a
    // link that does not lie past the last one ends the walk rather than finding it again.
    int32 position = 0;
    const int32 length = story->TotalLength();
    while (position < length) {
        FrameLinkFound next{};
        int32 linkStart = -1;
        int32 linkLength = 0;
        if (GetNextLinkInStory(story.get(), position, 0, &next.link, &linkStart, &linkLength) != noErr ||
            next.link.status != 0 || linkStart < position || linkLength <= 0)
            break;
        next.start = linkStart;
        next.end = linkStart + linkLength;
        links->push_back(next);
        position = next.end;
    }
    return 0;
}
