// The clipping path of a placed image or PDF page (interface 0xFE0941): a rectangle in the item's own
// coordinates (those its placed size is given in), or none. The path command (kSetClippingPathCmdBoss)
// sets it on the items of its list, undoably, from its own IClippingPath.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

#include <cmath>

class IClippingPath : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPPINGPATH;

    virtual bool16 HasPath() const = 0;
    virtual PMRect GetPath() const = 0;
    // kFalse, nothing changed, for a path that is not valid; without a path the rectangle is ignored.
    virtual bool16 SetPath(bool16 hasPath, const PMRect& path) = 0;
    // How far (points) the path was moved in from what the image made: a later inset moves it on by
    // the difference. 0 without a path.
    virtual PMReal GetInset() const = 0;
    // kFalse, nothing changed, for an inset that is not finite.
    virtual bool16 SetInset(PMReal inset) = 0;

    // What a document may hold: finite sides, left not after right, top not below bottom.
    static bool IsValid(const PMRect& path) {
        return std::isfinite(path.left) && std::isfinite(path.top) && std::isfinite(path.right) &&
               std::isfinite(path.bottom) && path.left <= path.right && path.top <= path.bottom;
    }
};
