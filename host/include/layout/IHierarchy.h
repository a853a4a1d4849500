// The layout tree: a spread holds page items, a group holds its members. Each node knows its parent
// and its children in stacking order (the first is the backmost).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHIERARCHY;

    virtual int32 GetChildCount() const = 0;
    // kInvalidUID outside the children.
    virtual UID GetChildUID(int32 index) const = 0;
    // The child's hierarchy (counted), or null.
    virtual IHierarchy* QueryChild(int32 index) const = 0;
    // -1 for no such child.
    virtual int32 GetChildIndex(UID child) const = 0;
    virtual UID GetParentUID() const = 0;
    // The parent's hierarchy (counted), or null at the top.
    virtual IHierarchy* QueryParent() const = 0;
    // The spread this node lies on (itself for a spread); kInvalidUID for a node on none.
    virtual UID GetSpreadUID() const = 0;
    // The host's own edits. A position outside the children appends; the child learns its parent.
    virtual void AddChild(UID child, int32 position) = 0;
    virtual void RemoveChild(UID child) = 0;
    virtual void SetParentUID(UID parent) = 0;
};
