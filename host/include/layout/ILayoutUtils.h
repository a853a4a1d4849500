// The layout utilities (through UtilsBoss): the page an item belongs to, found from its geometry.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUTILS;

    // The owner page of a page item on a spread: of the spread's pages, the one its spread bounds
    // overlap most (the first of equals); for an item without area (no width or no height), the first
    // page that holds its centre, edges included. An item on no page lies on the pasteboard: its owner
    // is its spread. A page is its own owner. kInvalidUID for an item on no spread or without geometry.
    virtual UID GetOwnerPageUID(const IPMUnknown* item) const = 0;
    // True for a page of a master spread.
    virtual bool16 IsMasterPage(const UIDRef& page) const = 0;
};
