// The modules' icons: resources of their resource files (`icons`, docs/resources.md), each with the size
// in pixels at which it is drawn, one icon pixel per view pixel whatever the zoom.
#pragma once

#include "PMTypes.h"

struct IconRsrcSize {
    int32 width = 0;
    int32 height = 0;
};

// Loads icon `iconID` of plug-in `plugin`: true, with its pixel size in `size` (optional), when a loaded
// module defines it; false when none does, and then the icon is not loaded and draws nothing.
bool LoadIconRsrc(PluginID plugin, int32 iconID, IconRsrcSize* size);
