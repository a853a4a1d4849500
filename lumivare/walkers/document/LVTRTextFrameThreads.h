// Text frames, their threads and the page items that own text: reducing a selection to page items,
// walking a thread frame by frame, the frame of a column, the story of a frame or path, the first frame
// of a story, the top-level page item of an item of a story, and threading two frames. Queries answer
// their neutral result (the invalid UIDRef, 1 for a status) when an item or an interface is missing.
#pragma once

#include "UIDRef.h"
#include "foundation/text/LVTRTextQueries.h"
#include "portability/TLWTypes.h"

class ITextModel;

// Reduces a list of selected objects to page items, from the last entry to the first: a group stays
// with keepGroups; a frame stays; a column becomes its frame; anything else in the layout becomes its
// nearest ancestor frame, or leaves the list when it has none; an object outside the layout stays.
void NormalizeToPageItems(UIDList* list, int16 keepGroups);
// The frame that holds the next (previous) column of the text frame's thread; invalid at the thread's
// end (start) and for a frame without text.
UIDRef NextThreadedFrame(const UIDRef& frame);
UIDRef PreviousThreadedFrame(const UIDRef& frame);
// 0 with the frame that holds the text column; 1 when there is none.
int32 GetFrameOfTextColumn(const UIDRef& column, UIDRef* frame);
// Threads the text frame *to after *from in one command sequence: the text of *to's story moves onto
// the end of *from's first, then the thread command links them. 0 on success; else 1 for a missing
// piece or the failing command's error, posted as the global error code (the sequence is aborted).
int32 ThreadTextFrames(IDataBase* database, UID* from, UID* to);
// The page item below a spread layer that owns the item (through an inline's held item and the merge
// driver's owner of an item of a story), or the item itself when it is a spread layer, spread, page or
// master spread; invalid when nothing is found.
void GetTopLevelPageItem(UIDRef* out, const UIDRef& item);
// The frame that holds the first entry of the story's frame list; invalid without one.
void GetFirstFrameOfText(UIDRef* out, ITextModel* story);
void GetStoryFirstFrameRef(UIDRef* out, const UIDRef& story);
