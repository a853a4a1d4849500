// The values of the host's own text attributes: a number (point size), a 16-bit setting (position
// mode) or an object of the document (font). Each attribute class binds one of them.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextAttrRealNumber : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRREALNUMBER;
    virtual PMReal GetRealNumber() const = 0;
    virtual void SetRealNumber(PMReal value) = 0;
    // The values the attribute can hold, where it has such a range: point size 0.1 to 1296, horizontal
    // scale 0.01 to 10. kFalse, with nothing written, for an attribute without one.
    virtual bool16 GetValidRange(PMReal* minimum, PMReal* maximum) const = 0;
};

class ITextAttrInt16 : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRINT16;
    virtual int16 GetInt16() const = 0;
    virtual void SetInt16(int16 value) = 0;
};

class ITextAttrUID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRUID;
    virtual UID GetUIDData() const = 0;
    virtual void SetUIDData(UID uid) = 0;
};
