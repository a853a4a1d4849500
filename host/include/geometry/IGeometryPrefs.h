// The session's geometry preferences (0x529 on the session workspace, saved with it): which bounds of
// an item the user works with.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

namespace Geometry {
// The kinds of an item's bounds, and the preference values that name them.
enum BoundsKind : int32 {
    kStrokeBounds = 0, // the path bounds widened by half the stroke weight
    kPathBounds = 1,   // the bounding box of the outline
    kNoBounds = -1,    // a preference value that names no kind
};
// The bounds kind a preference value names; kNoBounds for any other value.
BoundsKind ResolvePreferredBounds(int32 preference);
// The session's preference as a kind; kPathBounds when the session has no preference.
BoundsKind GetPreferredBounds();
// The item's bounds of that kind in its inner coordinates; an empty rectangle for kNoBounds or an item
// without geometry.
PMRect GetInnerBounds(const IPMUnknown* item, BoundsKind kind);
} // namespace Geometry

class IGeometryPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRYPREFS;

    // 0 (stroke bounds) by default.
    virtual int32 GetPreferredBounds() const = 0;
    virtual void SetPreferredBounds(int32 preference) = 0;
};
