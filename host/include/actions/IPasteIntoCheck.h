// A frame's own check of what may be pasted into it (interface 0x2C4A on kSplineItemBoss).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPasteIntoCheck : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPASTEINTOCHECK;

    // The item (of any database) may become this frame's content: it is a page item with geometry that
    // is not the frame itself, and the frame shows no text.
    virtual bool16 CanPasteInto(const UIDRef& item) const = 0;
};
