// Where a page item or a page lies. Its outline is a closed path of anchor points in the item's own
// (inner) coordinates; its transform (inner to spread) moves, rotates and scales it onto the spread, and
// its translation is the position of the inner origin there. An item's bounds on its spread are the
// bounding box of its transformed outline.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"

#include <vector>

class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRY;

    virtual std::vector<PMPoint> GetPath() const = 0;
    virtual void SetPath(const std::vector<PMPoint>& points) = 0;
    // The path's bounding box in inner coordinates; an empty rectangle at 0, 0 for no path. A group
    // with members lies where they lie: its spread bounds are theirs, its inner bounds those mapped back
    // through its own transform.
    virtual PMRect GetInnerBounds() const = 0;
    // Where the inner origin lies on the spread.
    virtual PMPoint GetPosition() const = 0;
    virtual void SetPosition(const PMPoint& position) = 0;
    // The inner bounds in spread coordinates.
    virtual PMRect GetSpreadBounds() const = 0;
    // Makes the outline a rectangle of these spread bounds: its inner origin at their top-left corner.
    virtual void SetSpreadBounds(const PMRect& bounds) = 0;

    // The transform from inner to spread coordinates; its translation is the position.
    virtual PMMatrix GetInnerToSpreadMatrix() const = 0;
    virtual void SetInnerToSpreadMatrix(const PMMatrix& matrix) = 0;
    // Applies `change`, given in spread coordinates, after the item's own transform: a move, or a
    // rotation or scale about a point (`PMMatrix::About`). A change that is not finite, or that would
    // flatten the item, is refused (false, nothing changed).
    virtual bool16 TransformInSpread(const PMMatrix& change) = 0;
    // Inner to pasteboard coordinates: the inner-to-spread transform, then where the spread lies on the
    // pasteboard (spreads stacked downwards in their list's order). Only the inner-to-spread transform
    // for an object on no spread.
    virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
};
