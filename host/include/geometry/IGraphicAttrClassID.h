// A graphic attribute whose value is a class: the path stroker of kStrokeTypeAttrBoss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

// Two more path strokers a stroke type may name, kept here rather than in HostIDs.h, which every unit
// precompiles: the thick striped stroke that makes a frame stand out, and the plain thin one.
constexpr ClassID kStripedPathStrokerBoss{0x5A38};
constexpr ClassID kThinPathStrokerBoss{0x5A29};

class IGraphicAttrClassID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRCLASSID;

    virtual ClassID GetClassIDData() const = 0;
    virtual void SetClassIDData(ClassID value) = 0;
};
