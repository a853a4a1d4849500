// The actions whose states an action component is asked for before the host shows them: each entry is
// an action ID with its state and the title shown for it. The host presets each entry with the state
// the action was registered with (a separator disabled) and its registered title; what a component
// leaves alone stays so.
#pragma once

#include "PMString.h"
#include "PMTypes.h"

// Action states, a combination of the flags: 0 disabled, kEnabledAction, kEnabledAction |
// kSelectedAction (enabled and checked).
constexpr int32 kDisabled_Unselected = 0;
constexpr int32 kEnabledAction = 1;
constexpr int32 kSelectedAction = 2;

class IActionStateList {
public:
    virtual ~IActionStateList() = default;
    virtual int32 Length() const = 0;
    // Entries outside 0..Length()-1 answer 0 and an empty title, and take no change.
    virtual ActionID GetNthAction(int32 n) const = 0;
    virtual int32 GetNthActionState(int32 n) const = 0;
    virtual void SetNthActionState(int32 n, int32 state) = 0;
    virtual PMString GetNthActionName(int32 n) const = 0;
    // The title shown for the action from now on (a string key unless marked not translatable).
    virtual void SetNthActionName(int32 n, const PMString& name) = 0;
};
