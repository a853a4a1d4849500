// The data of a duplicate command (kDuplicateCmdBoss): where the copies go.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IDuplicateCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDUPLICATECMDDATA;

    virtual void Set(const PMPoint& offset, UID layer, bool16 option) = 0;
    virtual PMPoint GetOffset() const = 0;
    // kInvalidUID: each copy on its item's own layer.
    virtual UID GetLayer() const = 0;
    virtual bool16 GetOption() const = 0;
};
