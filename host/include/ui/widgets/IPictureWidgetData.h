// The two pictures of a picture widget that has a state: the one shown while it is selected and the one
// shown while it is not (resource numbers; 0 for none). The picture shown is the control view's
// resource number. A picture button shows its picture the same way and is pressed as a button.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

constexpr PMIID IID_IPICTUREWIDGETDATA{0xFE0153};
constexpr ClassID kPictureWidgetBoss{0xFE0150};
constexpr ClassID kPictureButtonWidgetBoss{0xFE0151};
constexpr ImplementationID kPictureWidgetDataImpl{0xFE0150};

class IPictureWidgetData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPICTUREWIDGETDATA;
    virtual int32 GetSelectedRsrcID() const = 0;
    virtual int32 GetDeselectedRsrcID() const = 0;
    virtual void SetRsrcIDs(int32 deselected, int32 selected) = 0;
};
