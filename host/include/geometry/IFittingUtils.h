// The fitting utility (0x2C56 through UtilsBoss): fits a frame's placed content to the frame, each as
// one undoable transform command. `item` is the frame or its content item; the content is its first
// child. kFailure, nothing changed, for an item with no content in a frame or content without area.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

class IFittingUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFITTINGUTILS;

    // Scales the content proportionally until it covers the frame, its top-left on the frame's.
    virtual ErrorCode FillFrameProportionally(const UIDRef& item) const = 0;
    // Scales the content to the frame's bounds, each direction by itself.
    virtual ErrorCode FitContentToFrame(const UIDRef& item) const = 0;
    // Scales the content proportionally to the frame's height, its top-left on the frame's.
    virtual ErrorCode FitContentToFrameHeight(const UIDRef& item) const = 0;
    // Moves the content's centre onto the frame's, unscaled.
    virtual ErrorCode CenterContentInFrame(const UIDRef& item) const = 0;
    // Scales the content proportionally until it fits in the frame, its top-left on the frame's.
    virtual ErrorCode FitContentProportionally(const UIDRef& item) const = 0;
};

// The data of kAlignContentInFrameCmdBoss: the frame's reference point the content's same point goes to
// (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) and an offset from it (points, right and
// down).
class IAlignContentCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IALIGNCONTENTCMDDATA;

    enum ReferencePoint : int32 { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };
    virtual void Set(ReferencePoint reference, const PMPoint& offset) = 0;
    virtual ReferencePoint GetReference() const = 0;
    virtual PMPoint GetOffset() const = 0;
};
