// A 16-bit value a command boss carries for its command (most commands read it as a boolean).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IBoolData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLDATA;

    virtual void Set(bool16 value) = 0;
    virtual bool16 GetBool() const = 0;
};
