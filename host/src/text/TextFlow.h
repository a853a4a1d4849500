// The text areas a story flows through, in thread order: the columns of the text frames that show it.
// The composer lays the story into these; the frame list answers from them.
#pragma once

#include "PMRect.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <vector>

namespace host {
struct ColumnArea {
    UID column;  // the frame-list entry
    UID frame;   // the text frame (kSplineItemBoss) that holds it
    PMRect area; // where text may stand, in the frame's inner coordinates (insets taken off)
};
// kInvalidUID or a story no frame shows: empty.
std::vector<ColumnArea> StoryColumns(IDataBase* database, UID story);
} // namespace host
