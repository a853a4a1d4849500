// One integer a widget carries for its owner (a list-box cell's row data, say).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IIntData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTDATA;
    virtual void Set(int32 value) = 0;
    virtual int32 Get() const = 0;
};
