// Base of action components: runs nothing and leaves every state as the host preset it. The host also
// registers it as the implementation kActionComponentImpl, for a boss whose actions do nothing yet.
#pragma once

#include "CPMUnknown.h"
#include "IActionComponent.h"

class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}

    void UpdateActionStates(IActiveContext*, IActionStateList*, GSysPoint, IPMUnknown*) override {}
    void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};
