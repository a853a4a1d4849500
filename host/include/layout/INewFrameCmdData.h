// The data of the new-frame command (kNewFrameCmdBoss): a rectangular frame (kSplineItemBoss) in front
// of its parent's items. The parent is a spread or master spread (the frame goes on its spread layer of
// `layer`, kInvalidUID for the first layer for page items), a spread layer or a group; the bounds are
// spread coordinates. After processing, the command's item list holds the frame. The command fails,
// making nothing, for a parent or layer that does not fit or bounds that are not finite.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class INewFrameCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWFRAMECMDDATA;

    virtual void Set(const UIDRef& parent, const PMRect& bounds, UID layer) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual PMRect GetBounds() const = 0;
    virtual UID GetLayer() const = 0;
};
