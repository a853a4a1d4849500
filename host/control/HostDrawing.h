// Drawing page items headless: their adornments draw into a port that records every call as one line,
// which tests and host scripts read.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"

#include <string>
#include <vector>

namespace host {
struct DrawSettings {
    // The flags word of the draw (AdornmentDrawFlags): a layout view on screen by default.
    int32 flags = 0x800;
    // View pixels per point; negative along a mirrored axis.
    PMReal zoomX = 1;
    PMReal zoomY = 1;
};

// Draws the adornments of page item `item` as a layout view does: in ascending draw-order passes, each
// adornment in every pass its draw-order bits name, by priority and then in list order. Each
// adornment's calls follow a line "adornment CLASS order PASS"; a class that no loaded module defines
// shows as "adornment CLASS order PASS not defined" and draws nothing. The text a text frame shows is
// drawn with its content, just before the pass over it (256): the text adornments of its composed
// runs (ITextAdornment.h), each Draw after a line "text adornment CLASS run START SPAN". Empty for an
// item without adornments, and for what is no page item.
//
// The port's lines, numbers as FormatReal writes them and texts as JSON strings:
//   gsave | grestore | setrgbcolor R G B | setlinewidth W | newpath | moveto X Y | lineto X Y |
//   closepath | stroke | fill | rectfill X Y W H | rectstroke X Y W H | selectfont "FAMILY" SIZE |
//   show X Y "TEXT" | drawicon PLUGIN ICON X Y WIDTH HEIGHT (the icon's pixel size; "missing" in their
//   place for an icon no loaded module defines)
// Text is measured as the composer sets it, with the font manager (IFontMgr): the installed font of
// the family (its "Regular"), else the default font ("Helvetica" is not installed: the default font
// stands in for it).
std::vector<std::string> DrawPageItemAdornments(const UIDRef& item,
                                                const DrawSettings& settings = DrawSettings());

// The item's bounds in its inner coordinates, widened to what its adornments paint in any pass and to
// the ink bounds of its text adornments.
PMRect GetPaintedBounds(const UIDRef& item);

// Defines icon `iconID` of plug-in `plugin` as a module's resource file would (`icons`), until the
// session ends: a test stands in for a module's icon. False when the plug-in has that icon already or
// a side lies outside 1 to 1024 pixels.
bool DefineIconFromCode(PluginID plugin, int32 iconID, int32 width, int32 height);
} // namespace host
