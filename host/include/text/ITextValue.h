// The number in an integer or real edit box, read from and written to its text.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ITextValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTVALUE;

    // The text as a number; 0 when it is not one (see IsValid). An integer edit cuts the fraction.
    virtual PMReal GetTextAsValue() const = 0;
    // Writes the value as the text: an integer edit rounds to a whole number, a real edit shows up to
    // `decimals` digits after the point, trailing zeros dropped. Notifies as a text change.
    virtual void SetTextFromValue(PMReal value, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    // The text reads as a number of the edit's kind.
    virtual bool16 IsValid() const = 0;
    virtual int32 GetDecimals() const = 0;
    virtual void SetDecimals(int32 decimals) = 0;
    // The range a typed number is held to (a number typed beyond it shows the nearer limit); none until
    // set. A minimum above the maximum takes the maximum as both.
    virtual void SetLimits(PMReal minimum, PMReal maximum) = 0;
    // False while the edit has no limits.
    virtual bool16 GetLimits(PMReal* minimum, PMReal* maximum) const = 0;
};
