// Where a resource is found: locale, plug-in, resource type and number. Views ('VIEW') are the
// dialog, panel and cell layouts of the modules' resource files.
#pragma once

#include "ILocaleSetting.h"

class IControlView;

constexpr uint32 kViewRsrcType = 0x56494557; // 'VIEW'

struct RsrcSpec {
    PMLocaleId locale;
    PluginID plugin;
    uint32 type = kViewRsrcType;
    int32 number = 0;
    int16 flag = 1;
};

// The widget tree of a view (a list-box cell, a panel layout), new and not attached to anything
// (counted); null when no view fits the resource spec. A view is taken for its locale, else the view
// written for any locale.
IControlView* CreateViewFromResource(const RsrcSpec& spec);
