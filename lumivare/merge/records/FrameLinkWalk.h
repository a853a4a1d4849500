// The variable links of one frame as the module interface's link selectors find them: the frame link
// of the item, else the text links of its story one after the other.
#pragma once

#include "UIDRef.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

#include <vector>

struct FrameLinkFound {
    dbLinkRec link; // decoded; its aux keys are not read
    int32 start;    // the link's text range [start, end) in the story; both -1 for a frame link
    int32 end;
};

// Empties *links, then gives the frame's frame link or, when it has none, its text links in text
// order. 0 when the frame could be read, else non-zero.
int32 WalkFrameLinks(const UIDRef& frame, std::vector<FrameLinkFound>* links);
