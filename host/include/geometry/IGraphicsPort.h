// Where adornments draw. The headless host has no screen: its port records every call as one line of
// text (see host/control/HostDrawing.h), which is all that follows from drawing. Coordinates are the
// item's inner coordinates; the port maps them to the view.
#pragma once

#include "PMString.h"
#include "PMTypes.h"

class IGraphicsPort {
public:
    virtual ~IGraphicsPort() = default;

    // The graphics state (colour, line width, font) is saved and restored as a stack.
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    // Components from 0 to 1.
    virtual void setrgbcolor(PMReal red, PMReal green, PMReal blue) = 0;
    virtual void setlinewidth(PMReal width) = 0;

    // A path: started anew by newpath, painted (and then emptied) by stroke or fill.
    virtual void newpath() = 0;
    virtual void moveto(PMReal x, PMReal y) = 0;
    virtual void lineto(PMReal x, PMReal y) = 0;
    virtual void closepath() = 0;
    virtual void stroke() = 0;
    virtual void fill() = 0;
    // A rectangle painted at once, leaving the current path alone.
    virtual void rectfill(PMReal x, PMReal y, PMReal width, PMReal height) = 0;
    virtual void rectstroke(PMReal x, PMReal y, PMReal width, PMReal height) = 0;

    // Text in the font set last (the host's default font, "Liberation Sans" 12 pt, before any).
    virtual void selectfont(const PMString& family, PMReal size) = 0;
    // The width of `text` in the current font, and the font's ascent and descent (both positive).
    virtual PMReal GetStringWidth(const PMString& text) const = 0;
    virtual PMReal GetAscent() const = 0;
    virtual PMReal GetDescent() const = 0;
    // `text` with its baseline's left end at (x, y).
    virtual void show(PMReal x, PMReal y, const PMString& text) = 0;

    // Icon `iconID` of plug-in `plugin` at its own pixel size, its top-left corner at (x, y).
    virtual void drawicon(PluginID plugin, int32 iconID, PMReal x, PMReal y) = 0;
    // View pixels per unit of the item's inner coordinates (the zoom; negative along a mirrored axis):
    // what keeps an icon the same size at every zoom.
    virtual PMReal GetViewScaleX() const = 0;
    virtual PMReal GetViewScaleY() const = 0;
};
