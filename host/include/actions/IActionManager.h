// The session's actions: each action ID is registered once, with the component that runs it, its title,
// its shortcut area and its state (enabled, checked, title), which the component updates before the
// action is shown or run.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IActionComponent;
class IActiveContext;

class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONMANAGER;

    // Registers action `id`, run by `component` (held while the action is registered). `name` is its
    // title, a string key unless marked not translatable; `area` groups it among the shortcuts;
    // `enabled` is its state until its component says otherwise (false for a separator). False, and
    // nothing changes, for ID 0, a null component or an ID already registered.
    virtual bool16 AddAction(IActionComponent* component, ActionID id, const PMString& name,
                             const PMString& area, bool16 enabled) = 0;
    virtual bool16 IsValidAction(ActionID id) const = 0;
    // Nothing for an ID not registered. Menu items of the action stay, without an action.
    virtual void RemoveAction(ActionID id) = 0;

    // The title as last updated (empty for an ID not registered).
    virtual PMString GetActionName(ActionID id) const = 0;
    virtual PMString GetActionArea(ActionID id) const = 0;
    // kEnabledAction and kSelectedAction as last updated; 0 for an ID not registered.
    virtual int32 GetActionState(ActionID id) const = 0;
    // The component of the action (counted), or null.
    virtual IActionComponent* QueryActionComponent(ActionID id) const = 0;
    // The session's one component of class `cls` (counted), made when none exists yet; null when the
    // class has no action component.
    virtual IActionComponent* QueryComponentOfClass(ClassID cls) = 0;

    // Asks the action's component for its state, as before a shortcut runs it, and runs it when it is
    // enabled, in `context` or, when null, the session's. False when it is not registered or not
    // enabled.
    virtual bool16 PerformAction(IActiveContext* context, ActionID id) = 0;
};
