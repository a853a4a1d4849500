// What the apply-master command (kApplyMasterSpreadCmdBoss, its item list the pages) applies: a master
// spread of the pages' document, or the invalid UIDRef for none; and what becomes of the pages' local
// items that override items of the master they leave.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IApplyMasterCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLYMASTERCMDDATA;

    enum Option : int32 {
        // The overrides of the master a page leaves go with it.
        kRemoveOverrides = 0,
        // They stay on the page as its own items.
        kKeepOverrides = 1
    };

    virtual void Set(const UIDRef& masterSpread, int32 option) = 0;
    virtual UIDRef GetMasterSpread() const = 0;
    virtual int32 GetOption() const = 0;
    // Whether the pages are to take the master's size. Recorded only: every page here keeps its size.
    virtual void SetResize(bool16 resize) = 0;
    virtual bool16 GetResize() const = 0;
};
