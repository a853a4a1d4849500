// A graphic attribute whose value is a real number (the stroke weight of kStrokeWeightAttrBoss, in
// points).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IGraphicAttrRealNumber : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRREALNUMBER;

    virtual PMReal GetRealNumber() const = 0;
    virtual void SetRealNumber(PMReal value) = 0;
};
