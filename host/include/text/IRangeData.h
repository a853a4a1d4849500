// A text range a command boss carries for its command (the anchor command: where the object character
// stands).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "RangeData.h"

class IRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRANGEDATA;

    virtual void Set(const RangeData& range) = 0;
    virtual RangeData Get() const = 0;
};
