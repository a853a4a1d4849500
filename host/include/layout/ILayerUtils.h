// The layer utilities (through UtilsBoss): which layer an item lies on.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocumentLayer;

class ILayerUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERUTILS;

    // The spread layer the item lies in (itself for a spread layer), found through its parents;
    // kInvalidUID for an item on no spread layer.
    virtual UID GetSpreadLayerUID(const IPMUnknown* item) const = 0;
    // The document layer of that spread layer (counted), or null.
    virtual IDocumentLayer* QueryLayer(const IPMUnknown* item) const = 0;
};
