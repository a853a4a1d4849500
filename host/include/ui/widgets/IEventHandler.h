// What a widget does with the mouse: a module puts its own handler on a widget's boss (a view names the
// boss as the widget's class), and a click on the widget goes to it before the widget's own handling.
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"

constexpr PMIID IID_IEVENTHANDLER{0xFE0150};

class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEVENTHANDLER;
    // kTrue when the handler took the event: the widget's own handling is then left out.
    virtual bool16 LButtonDn() = 0;
    virtual bool16 LButtonUp() = 0;
};

// A handler that overrides only what it handles; the rest takes the widget's own handling.
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    using CPMUnknown<IEventHandler>::CPMUnknown;
    bool16 LButtonDn() override { return kFalse; }
    bool16 LButtonUp() override { return kFalse; }
};
