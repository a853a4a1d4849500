// A list of one action's state and title, through which the copy-fit action component asks an action's
// own component for its state.
#pragma once

#include "IActionStateList.h"

class SingleActionStateList : public IActionStateList {
public:
    SingleActionStateList(ActionID action, int32 state, const PMString& name)
        : fAction(action), fState(state), fName(name) {}

    int32 Length() const override { return 1; }
    ActionID GetNthAction(int32 n) const override { return n == 0 ? fAction : ActionID(); }
    int32 GetNthActionState(int32 n) const override { return n == 0 ? fState : 0; }
    void SetNthActionState(int32 n, int32 state) override {
        if (n == 0)
            fState = state;
    }
    PMString GetNthActionName(int32 n) const override { return n == 0 ? fName : PMString(); }
    void SetNthActionName(int32 n, const PMString& name) override {
        if (n == 0)
            fName = name;
    }

private:
    ActionID fAction;
    int32 fState;
    PMString fName;
};
