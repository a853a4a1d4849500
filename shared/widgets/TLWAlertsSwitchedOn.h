// Switches the host's alerts on for its lifetime when they are off, and off again after: for what the
// user must see even while alerts are switched off.
#pragma once

#include "PMTypes.h"

class AlertsSwitchedOn {
public:
    AlertsSwitchedOn();
    ~AlertsSwitchedOn();
    AlertsSwitchedOn(const AlertsSwitchedOn&) = delete;
    AlertsSwitchedOn& operator=(const AlertsSwitchedOn&) = delete;

private:
    bool16 fWereOff;
};
