// The palette utilities (through UtilsBoss): the palettes that hold the panels, by panel widget ID.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IControlView;

class IPaletteUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPALETTEUTILS;

    // The panel (counted), or null.
    virtual IControlView* QueryPanelByWidgetID(WidgetID panel) const = 0;
    virtual int32 CountPalettes() const = 0;
    // The widget ID of the n-th palette's panel, or kInvalidWidgetID.
    virtual WidgetID GetNthPalettePanel(int32 index) const = 0;
    // The name of the palette's entry in the Window menu, as its view gives it (a string key).
    virtual PMString GetPaletteMenuName(WidgetID panel) const = 0;
    // The palette's title bar; false when there is no such palette.
    virtual PMString GetPaletteTitle(WidgetID panel) const = 0;
    virtual bool16 SetPaletteTitle(WidgetID panel, const PMString& title) = 0;
    virtual bool16 ShowPalette(WidgetID panel, bool16 show) = 0;
    virtual bool16 IsPaletteVisible(WidgetID panel) const = 0;
};
