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
// shows as "adornment CLASS order PASS not defined" and draws nothing. Empty for an item without
// adornments, and for what is no page item.
//
// The port's lines, numbers as FormatReal writes them and texts as JSON strings:
//   gsave | grestore | setrgbcolor R G B | setlinewidth W | newpath | moveto X Y | lineto X Y |
//   closepath | stroke | fill | rectfill X Y W H | rectstroke X Y W H | selectfont "FAMILY" SIZE |
//   show X Y "TEXT" | drawicon PLUGIN ICON X Y
// Text is measured with fixed metrics, whatever the font: every UTF-16 unit advances half the size,
// the ascent is 0.75 of it and the descent 0.25, so what is recorded is the same on every machine.
std::vector<std::string> DrawPageItemAdornments(const UIDRef& item,
                                                const DrawSettings& settings = DrawSettings());

// The item's bounds in its inner coordinates, widened to what its adornments paint in any pass.
PMRect GetPaintedBounds(const UIDRef& item);
} // namespace host
