// The application's panel manager: the long-lived panels of the modules' panel views, each in a palette
// of its own, hidden until shown.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IControlView;

class IPanelMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELMGR;

    virtual int32 CountPanels() const = 0;
    virtual IControlView* GetNthPanel(int32 index) const = 0;
    // The panel whose widget ID is `panel` (uncounted), or null.
    virtual IControlView* GetPanelFromWidgetID(WidgetID panel) const = 0;
    // Showing attaches the panel's observer, hiding detaches it. False when there is no such panel.
    virtual bool16 ShowPanelByWidgetID(WidgetID panel) = 0;
    virtual bool16 HidePanelByWidgetID(WidgetID panel) = 0;
    virtual bool16 IsPanelWithWidgetIDShown(WidgetID panel) const = 0;
    // Whether the user may resize the panel's palette, as its module says (a palette that collapses to
    // a fixed height says no); a palette is not resizable until then. Shown or hidden, the palette
    // stays so. False when there is no such panel.
    virtual bool16 SetPanelResizable(WidgetID panel, bool16 resizable) = 0;
    virtual bool16 IsPanelResizable(WidgetID panel) const = 0;
};
