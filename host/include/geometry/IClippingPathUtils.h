// The clipping utility (through UtilsBoss): the clipping path an image makes of itself, as the path
// command (kSetClippingPathCmdBoss) stores it: a rectangle in the placed item's own coordinates.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IClippingPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPPINGPATHUTILS;

    // The path of the placed image or PDF page for a clip type (IClipSettings::ClipType). For the alpha
    // channel (2), channel 1 being the image's own alpha: the box of the pixels whose alpha is above
    // the threshold (0 to 255), or, inverted, of those whose alpha is not; an empty rectangle when no
    // pixel is such. For every other type: the whole placed rectangle. kFalse for no placed item, type 0,
    // an unknown type or a channel the image does not have (a PDF page has none).
    virtual bool16 BuildClippingPath(const UIDRef& graphic, int32 clipType, int32 channel, PMReal threshold,
                                     bool16 invert, PMRect* path) const = 0;
};
