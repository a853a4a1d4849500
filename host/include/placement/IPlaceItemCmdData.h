// The data of the place-item command (kPlaceItemInGraphicFrameCmdBoss): the place gun's item of the
// database and the frame it goes into, after the frame's other children. The flag is the import's.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDataBase;

class IPlaceItemCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEITEMCMDDATA;

    virtual void Set(IDataBase* database, UID frame, UID item, int32 flag) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual UID GetFrame() const = 0;
    virtual UID GetItem() const = 0;
    virtual int32 GetFlag() const = 0;
};
