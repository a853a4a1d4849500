// The object side of a link (interface 0x8C42): a placed item that a link feeds.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILinkObject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKOBJECT;

    // The link that feeds the item; kInvalidUID for an item with no placed file.
    virtual UID GetLink() const = 0;
};
