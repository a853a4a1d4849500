// The component that runs a plug-in's actions: the host calls DoAction when the user chooses one of its
// menu items, and UpdateActionStates before it shows them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IActionStateList;
class IActiveContext;

// Where the mouse was when the action was chosen, in screen coordinates; the origin when not known.
using GSysPoint = PMPoint;

class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONCOMPONENT;

    // Sets the state and title of each entry of `list` that belongs to this component. `widget` is the
    // invoking widget (a palette's menu), or null.
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint mousePoint,
                                    IPMUnknown* widget) = 0;
    // Runs action `actionID` in `context`.
    virtual void DoAction(IActiveContext* context, ActionID actionID, GSysPoint mousePoint,
                          IPMUnknown* widget) = 0;
};
