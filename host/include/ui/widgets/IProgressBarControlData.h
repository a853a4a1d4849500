// A progress bar: a value within a range.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IProgressBarControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPROGRESSBARCONTROLDATA;

    // The value is kept within the range; a range whose maximum is below its minimum is refused.
    virtual void SetRange(int32 minimum, int32 maximum) = 0;
    virtual int32 GetMinimum() const = 0;
    virtual int32 GetMaximum() const = 0;
    virtual void SetValue(int32 value, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetValue() const = 0;
};
