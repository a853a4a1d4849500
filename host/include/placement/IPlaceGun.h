// The document's place gun: the one imported item waiting to be placed, which lies in no spread until
// a place command puts it into a frame. A change is a direct, undoable change of the document.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPlaceGun : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEGUN;

    // kInvalidUID when the gun is empty.
    virtual UID GetFirstPlaceGunItemUID() const = 0;
    virtual bool16 IsLoaded() const = 0;
    virtual void Load(UID item) = 0;
    virtual void Unload() = 0;
};
