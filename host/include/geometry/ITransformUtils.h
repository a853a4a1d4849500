// The transform utility (0x2C59 through UtilsBoss): transforms page items about a reference point, as
// one undoable command (kTransformCmdBoss with ITransformCmdData).
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

namespace Transform {
// The coordinates a reference point and a matrix are given in.
enum CoordinateSpace : int32 {
    kPasteboardCoordinates = 0, // the pasteboard, where spreads lie stacked (IGeometry)
    kSpreadCoordinates = 1,     // each item's own spread
};
} // namespace Transform

class ITransformUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMUTILS;

    // Applies `matrix` about `reference` to every item of the list with everything it holds (a group
    // with its members, a frame with its content). The command's error: kFailure, nothing changed, for
    // an empty list, an entry that is no page item, or a change that would flatten an item or is not
    // finite. The error is also posted as the global error code, as for any failed command.
    virtual ErrorCode TransformItems(const UIDList& items, Transform::CoordinateSpace space,
                                     const PMPoint& reference, const PMMatrix& matrix) const = 0;

    // The part of an item's inner-to-spread transform a mode names.
    enum TransformPart : int32 {
        kWholeTransform = 0,
        kTranslationPart = 1,
        kLinearPart = 2, // scale, rotation and skew, without the position
    };
    // kTrue when the part of the item's transform that `part` names differs from that part of `matrix`;
    // kFalse when they agree, or for an item without geometry or an unknown part.
    virtual bool16 DiffersFromTransform(const UIDRef& item, int32 part, const PMMatrix& matrix) const = 0;
    // Makes that part of the item's transform the matrix's, the other part kept, as one transform command
    // (the item with everything it holds). kFailure, nothing changed, for an item without geometry, an
    // unknown part or a result that would flatten the item.
    virtual ErrorCode SetTransformPart(const UIDRef& item, int32 part, const PMMatrix& matrix) const = 0;
};

// The data of kTransformCmdBoss.
class ITransformCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMCMDDATA;

    virtual void Set(Transform::CoordinateSpace space, const PMPoint& reference, const PMMatrix& matrix) = 0;
    virtual Transform::CoordinateSpace GetSpace() const = 0;
    virtual PMPoint GetReference() const = 0;
    virtual PMMatrix GetMatrix() const = 0;
};
