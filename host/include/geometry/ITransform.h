// The transform of a page item (interface 0x2C07 on every page item): its rotation as its inner-to-spread
// transform gives it, and moves of the item as a whole. A change here is a direct, undoable change of the
// item's geometry (IGeometry); an item without geometry answers 0 and refuses every change.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"

class ITransform : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORM;

    // The item's inner-to-spread transform read as a scale along its own x and y axes, a skew and a
    // rotation, in this order (x then y scaled, the y axis slanted by the skew, then turned). A mirror
    // image has a negative y scale. An item without geometry answers 1, 1, 0, 0.
    virtual PMReal GetItemXScale() const = 0;
    virtual PMReal GetItemYScale() const = 0;
    // Degrees the y axis leans from the perpendicular, -90 to 90.
    virtual PMReal GetItemSkewAngle() const = 0;
    // Degrees, counterclockwise positive, -180 to 180 (PMMatrix::RotationAngle).
    virtual PMReal GetItemRotationAngle() const = 0;
    // Moves the item (a frame's content, typically) so that the top-left corner of its spread bounds lands
    // on `topLeft`, given in spread coordinates. kFalse, nothing changed, for an item without geometry
    // or a point that is not finite.
    virtual bool16 MoveContentTo(const PMPoint& topLeft) = 0;
    // Applies `change`, given in spread coordinates, after the item's own transform (as
    // IGeometry::TransformInSpread: a change that is not finite or flattens the item is refused).
    virtual bool16 ApplyInSpread(const PMMatrix& change) = 0;
};
