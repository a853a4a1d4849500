// A graphic attribute whose value is a class: the path stroker of kStrokeTypeAttrBoss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IGraphicAttrClassID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRCLASSID;

    virtual ClassID GetClassIDData() const = 0;
    virtual void SetClassIDData(ClassID value) = 0;
};
