// The processors of the document resource check, made for one pass and deleted by it; null when one
// cannot be made (the pass then walks without it).
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IFrameCallback;
class IStoryCallback;

// The check-resources frame processor: it lists the frames' file and font problems in the issue lists.
IFrameCallback* NewCheckResourcesFrameCallback(int16 showProgress, int32 total, const PMString& title);
// The check-resources story processor: it lists the text's problems; `textFlag` as the caller's.
IStoryCallback* NewCheckResourcesTextCallback(const PMString& title, uint8 textFlag);
