// A spread's part of a document layer: its hierarchy children are the layer's items on the spread. It
// is shown and locked as its document layer is.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLAYER;

    virtual UID GetDocLayerUID() const = 0;
    virtual void SetDocLayerUID(UID layer) = 0;
    // Those of the document layer; kFalse when it cannot be had.
    virtual bool16 IsVisible() const = 0;
    virtual bool16 IsLocked() const = 0;
};
