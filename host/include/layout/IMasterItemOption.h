// The master-item option of a page item (0x1405): on a master item whose option is on, the item keeps to
// its master: overriding a page's master items passes it by.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IMasterItemOption : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERITEMOPTION;

    virtual bool16 IsOn() const = 0;
    // A direct change after PreDirty.
    virtual void SetOn(bool16 on) = 0;
};
