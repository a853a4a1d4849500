// A graphic attribute whose value is a UID: the swatch of kFillColorAttrBoss and kStrokeColorAttrBoss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IGraphicAttrUID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRUID;

    virtual UID GetUIDData() const = 0;
    virtual void SetUIDData(UID value) = 0;
};
