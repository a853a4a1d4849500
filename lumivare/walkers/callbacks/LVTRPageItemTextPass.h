// The page-item pass of the story processors: one page item, its group members and the text it shows,
// run through a story processor and, for the processors that carry one, a frame processor first.
#pragma once

#include "IDataBase.h"
#include "portability/TLWTypes.h"

class IFrameCallback;
class IStoryCallback;

// Runs `story` over the text of the item (a text frame's story, the text on a path) and of each frame
// of a group, `frame` (may be null) on each frame first; `cancel` (may be null) is handed to both and
// a set one makes the pass do nothing. Its result carries no meaning for the callers.
int32 RunPageItemTextPass(IDataBase* database, UID item, IStoryCallback* story, IFrameCallback* frame,
                          int16* cancel);
