// The frame processors of the tag-frame conversion: one collects the standard frames of a document, the
// other turns each tag frame drawn over one of them into that frame's link and rule tag and deletes
// it. Made for one pass and deleted by it; null when one cannot be made.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IFrameCallback;
class UIDList;

// Appends every valid page item that is no tag frame to `list` (not owned).
IFrameCallback* NewCreateFrameListCallback(int16 showProgress, UIDList* list, const PMString& title);
// Converts the tag frames over the frames of `standardFrames` (not owned).
IFrameCallback* NewConvertFrameTagsToLinksCallback(int16 showProgress, UIDList* standardFrames,
                                                   const PMString& title);
