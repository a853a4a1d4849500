// The keyboard shortcuts of the actions (interface 0xD203 on the action manager). The user's shortcut
// sets are kept by name in the session workspace, each giving actions their keys; the current set
// (a name and a value the host keeps with it) is live: its shortcuts are those the actions answer to.
// Removing an action's shortcuts clears them from the live shortcuts only; making a set current again
// loads them anew from the set.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_ISHORTCUTMANAGER{0xD203};

class IShortcutManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISHORTCUTMANAGER;

    // Gives `action` the key (as "Ctrl+Shift+M") in the set `setName`, made when missing; live at
    // once when that set is current. A key the action already has in the set is not added twice.
    virtual void AddShortcutToSet(const PMString& setName, ActionID action, const PMString& key) = 0;
    // The live keys of the action, in the order they were given.
    virtual int32 CountShortcutsOfAction(ActionID action) const = 0;
    virtual PMString GetNthShortcutOfAction(ActionID action, int32 n) const = 0;
    // Clears the action's live shortcuts; the sets keep them.
    virtual void RemoveShortcutsOfAction(ActionID action) = 0;

    // The current set: its name (empty: none) and value.
    virtual void GetCurrentShortcutSet(PMString* name, int32* value) const = 0;
    // Makes the set current with the value and loads its shortcuts live. False, and nothing changes,
    // for a name no set has.
    virtual bool16 SetCurrentShortcutSet(const PMString& name, int32 value) = 0;
};
