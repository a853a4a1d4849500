// A tab panel: it holds panels and shows one of them at a time.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ISelectableDialogSwitcher : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTABLEDIALOGSWITCHER;

    // Shows the panel with widget ID `panel` and hides the others; false when the tab panel holds no
    // such panel. The subject sends kPanelSwitchedMessage on this protocol when the panel changed.
    virtual bool16 SwitchDialogPanelByID(WidgetID panel, bool16 notify = kTrue) = 0;
    // The widget ID of the shown panel, or kInvalidWidgetID when the tab panel holds none.
    virtual WidgetID GetSelectedPanel() const = 0;
};
