// Where a page item or a page lies. Its outline is a closed path of anchor points in the item's own
// (inner) coordinates; its transform is a translation that puts the inner origin at a position on the
// spread. So an item's bounds on its spread are the path's bounding box moved by that position.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

#include <vector>

class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRY;

    virtual std::vector<PMPoint> GetPath() const = 0;
    virtual void SetPath(const std::vector<PMPoint>& points) = 0;
    // The path's bounding box in inner coordinates; an empty rectangle at 0, 0 for no path.
    virtual PMRect GetInnerBounds() const = 0;
    // Where the inner origin lies on the spread.
    virtual PMPoint GetPosition() const = 0;
    virtual void SetPosition(const PMPoint& position) = 0;
    // The inner bounds in spread coordinates.
    virtual PMRect GetSpreadBounds() const = 0;
    // Makes the outline a rectangle of these spread bounds: its inner origin at their top-left corner.
    virtual void SetSpreadBounds(const PMRect& bounds) = 0;
};
