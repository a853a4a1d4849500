// The data of the layer commands (kNewLayerCmdBoss, kSetLayerNameCmdBoss, kShowLayerCmdBoss,
// kLockLayerCmdBoss, kMoveToLayerCmdBoss); each reads what it needs.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ILayerCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERCMDDATA;

    // New layer: its name and place in the layer list (from 1; -1 in front of all). Set layer name:
    // the name.
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual void SetPosition(int32 position) = 0;
    virtual int32 GetPosition() const = 0;
    // Show layer: shown (kTrue) or hidden. Lock layer: locked (kTrue) or not.
    virtual void SetFlag(bool16 flag) = 0;
    virtual bool16 GetFlag() const = 0;
    // Move to layer: the document layer the items go to.
    virtual void SetLayer(UID layer) = 0;
    virtual UID GetLayer() const = 0;
};
