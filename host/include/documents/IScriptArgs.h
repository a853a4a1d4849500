// The session's script arguments (on the session): name/value pairs that a plug-in sets before it runs
// a script, and that the script reads. They live as long as the session and are never saved. Names
// are compared exactly; setting a name again replaces its value and keeps its place.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTARGS;

    // Forgets every argument.
    virtual void Clear() = 0;
    virtual void Set(const PMString& name, const PMString& value) = 0;
    virtual bool16 IsDefined(const PMString& name) const = 0;
    // The value, or an empty string for a name that is not defined.
    virtual PMString Get(const PMString& name) const = 0;
    // The arguments in the order they were first set.
    virtual int32 GetCount() const = 0;
    // The name of argument i, or an empty string outside 0 ..< GetCount().
    virtual PMString GetName(int32 i) const = 0;
};
