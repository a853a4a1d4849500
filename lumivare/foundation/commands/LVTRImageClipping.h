// The clipping of the image a frame holds (its first child), read through the image's clip settings
// and changed through the host's clipping-path command, so that a re-place can clear the clipping and
// put it back.
#pragma once

#include "PMTypes.h"
#include "UIDRef.h"

constexpr int32 kImageClipNone = 0;
constexpr int32 kImageClipAlphaChannel = 2;
constexpr int32 kImageClipPath = 3;
constexpr int32 kImageClipFlagCount = 5;

struct ImageClipSettings {
    int32 type = kImageClipNone;
    PMReal threshold = 0;
    PMReal tolerance = 0;
    int16 flags[kImageClipFlagCount] = {};
    int16 alphaIndex = -1;
    int16 pathIndex = -1;
};

// The clip type of the frame's image and its first flag (flag may be null); 0 without an image.
int32 GetImageClipType(const UIDRef& frame, int16* flag);
// The clip type of the frame's image, with each value whose output is given (flags: an array of
// kImageClipFlagCount); 0, outputs untouched, without an image.
int32 GetImageClipSettings(const UIDRef& frame, PMReal* threshold, PMReal* tolerance, int16* flags,
                           int16* alphaIndex, int16* pathIndex);
// Applies the settings to the frame's image with the clipping-path command; the alpha-channel index
// goes only with type 2 and the path index only with type 3 (-1 otherwise). The command's error; 1
// without an image or when the command cannot be made.
int32 SetImageClipSettings(const UIDRef& frame, const ImageClipSettings& settings);
