// A module's part of a widget's view: the size a user's resize of the widget may give it, and what the
// widget draws. A view names the module's boss (holding this interface) as the widget's class.
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"
#include "PMRect.h"

class IGraphicsPort;

constexpr PMIID IID_IWIDGETVIEW{0xFE0152};

class IWidgetView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETVIEW;
    // The size the widget takes when a user asks for `size` (width x, height y).
    virtual PMPoint ConstrainDimensions(const PMPoint& size) const = 0;
    // Draws the widget into `port`, its frame's top left corner at 0, 0.
    virtual void Draw(IGraphicsPort& port) = 0;
};

// Takes any size and draws nothing, for a view that overrides only one of the two.
class CWidgetView : public CPMUnknown<IWidgetView> {
public:
    using CPMUnknown<IWidgetView>::CPMUnknown;
    PMPoint ConstrainDimensions(const PMPoint& size) const override { return size; }
    void Draw(IGraphicsPort&) override {}
};
