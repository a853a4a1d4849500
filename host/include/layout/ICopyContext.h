// The session's copy context (interface 0x159): the two databases a copy between databases runs
// between, open while it runs.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDataBase;

class ICopyContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOPYCONTEXT;

    // kFalse when a context is open already or a database is null.
    virtual bool16 Open(IDataBase* source, IDataBase* target) = 0;
    virtual void Close() = 0;
    virtual bool16 IsOpen() const = 0;
    virtual IDataBase* GetSource() const = 0;
    virtual IDataBase* GetTarget() const = 0;
};
