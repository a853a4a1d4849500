// A widget's place in its tree: the panel, list box or dialog that holds it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IWidgetParent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETPARENT;

    // The holder's boss (uncounted), or null for the root of a tree.
    virtual IPMUnknown* GetParent() const = 0;
    virtual void SetParent(IPMUnknown* parent) = 0;
    // The nearest holder up the chain that has interface `iid` (counted), or null.
    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};
