// Anchored-object owner (utility 0x28B through UtilsBoss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IAnchoredObjectUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDOBJECTUTILS;

    // For an anchored page item (or its wrapper): the text frame that shows its anchor character. The
    // invalid UIDRef for an item that is not anchored, or whose anchor no frame shows.
    virtual UIDRef GetAnchoredObjectOwner(const UIDRef& item) const = 0;
    virtual bool16 IsAnchoredObject(const UIDRef& item) const = 0;
};
