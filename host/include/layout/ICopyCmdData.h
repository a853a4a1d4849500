// The data of the paste-into command (kPasteIntoCmdBoss, interface 0xF01): the items to copy (of any
// database, the scrap's typically), the frame that receives them as its content, and the two values
// the scrap hands on.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ICopyCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOPYCMDDATA;

    virtual void Set(const UIDList& items, const UIDRef& target, int32 copyMode, bool16 keepPosition) = 0;
    virtual const UIDList& GetItems() const = 0;
    virtual const UIDRef& GetTarget() const = 0;
    virtual int32 GetCopyMode() const = 0;
    virtual bool16 GetKeepsPosition() const = 0;
};
