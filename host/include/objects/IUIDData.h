// A reference to one object a command boss carries for its command.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IUIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDDATA;

    // The object behind an interface (the null reference for an object of no database).
    virtual void Set(const IPMUnknown* face) = 0;
    virtual void Set(const UIDRef& reference) = 0;
    virtual void Set(IDataBase* database, UID uid) = 0;
    virtual IDataBase* GetItemDataBase() const = 0;
    virtual UID GetItem() const = 0;
    virtual UIDRef GetRef() const = 0;
    // Interface `iid` of the referenced object (counted), or null.
    virtual IPMUnknown* Instantiate(PMIID iid) const = 0;
};
