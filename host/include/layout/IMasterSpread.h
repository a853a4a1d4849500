// What a master spread has beyond a spread: its name and the master it is based on.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREAD;

    // The full name, prefix included ("A-Master").
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // kInvalidUID when based on no master.
    virtual UID GetBasedOn() const = 0;
    virtual void SetBasedOn(UID masterSpread) = 0;
};
