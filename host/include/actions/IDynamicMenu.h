// A menu whose entries are made when it opens. An action declared dynamic stands for such a menu: before
// the host shows a menu that holds its item, it asks this interface on the boss of the action's
// component to rebuild the entries.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDynamicMenu : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDYNAMICMENU;

    // `dynamicActionID` names the menu to rebuild; `widget` is the invoking widget, or null.
    virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};
