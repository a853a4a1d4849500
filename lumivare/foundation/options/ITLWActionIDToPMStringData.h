// The entries of the dynamic Options menus, on the plug-in's menu boss: per action ID, the script the
// entry runs and the entry's name, in the order the entries were added.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "foundation/LVTRID.h"

constexpr PMIID IID_ITLWACTIONIDTOPMSTRINGDATA{kLVTRPrefix + 0x09};
constexpr ImplementationID kTLWActionIDToPMStringDataImpl{kLVTRPrefix + 0x25};

class ITLWActionIDToPMStringData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITLWACTIONIDTOPMSTRINGDATA;

    virtual int32 GetCount() const = 0;
    // 1 with the entry's script and name; 0, both left alone, when the ID has no entry.
    virtual int32 Find(ActionID id, PMString& script, PMString& name) const = 0;
    // Keeps the order of the others; nothing when the ID has no entry.
    virtual void Remove(ActionID id) = 0;
    // Appends the entry unless the ID has one already.
    virtual void Add(ActionID id, PMString script, PMString name) = 0;
    // 0 with the ID of the last entry; 1, `id` left alone, when there is none.
    virtual int32 GetLastID(ActionID& id) const = 0;
    // The entry's index, or -1.
    virtual int32 IndexOf(ActionID id) const = 0;
};
