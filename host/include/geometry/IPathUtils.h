// Path utilities (interface 0x2C30 on the utilities boss).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IGeometry;

class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHUTILS;

    // The outline is a path (a line: fewer than three points, or no area) rather than a closed frame;
    // kTrue for null.
    virtual bool16 IsALine(const IGeometry* geometry) const = 0;
};
