// A class ID a command boss carries for its command (the adornment class that the add and remove
// page-item adornment commands change).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IClassIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLASSIDDATA;

    virtual void Set(ClassID cls) = 0;
    virtual ClassID GetClassID() const = 0;
};
