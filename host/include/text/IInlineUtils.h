// The page item held by an inline wrapper (utility 0x2C2F through UtilsBoss).
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IInlineUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINLINEUTILS;

    // The invalid UIDRef for anything but a wrapper that holds an item.
    virtual UIDRef GetPageItem(const UIDRef& inlineItem) const = 0;
};
