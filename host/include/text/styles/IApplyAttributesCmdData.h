// The data of the apply-attributes command (kApplyAttributesCmdBoss): graphic attribute objects, each
// given to every page item of the command's list in place of one of its class.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IApplyAttributesCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLYATTRIBUTESCMDDATA;

    // Keeps the attribute counted; a later one of the same class replaces it. kFalse for null.
    virtual bool16 AddAttribute(IPMUnknown* attribute) = 0;
    virtual int32 GetAttributeCount() const = 0;
    // The index-th attribute's interface `iid` (counted), or null.
    virtual IPMUnknown* QueryAttribute(int32 index, PMIID iid) const = 0;
};
