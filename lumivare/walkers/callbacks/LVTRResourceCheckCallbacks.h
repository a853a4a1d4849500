// The processors of the document resource check and of the group-picture removal, made for one pass
// and deleted by it; null when one cannot be made (the pass then walks without it).
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IFrameCallback;
class IStoryCallback;

// The check-resources frame processor: it lists the frames' file and font problems in the issue lists.
IFrameCallback* NewCheckResourcesFrameCallback(int16 showProgress, int32 total, const PMString& title);
// The check-resources story processor: it lists the text's problems; `textFlag` as the caller's.
IStoryCallback* NewCheckResourcesTextCallback(const PMString& title, uint8 textFlag);
// The processor that removes the group pictures of frames (frame-kind filter as the frame processors
// take it); it describes what it removed in `out`.
IFrameCallback* NewDeleteGroupPictureCallback(const PMString& title, int32 filter, PMString* out);
