// The icons of the loaded modules, found by plug-in and number.
#pragma once

#include "IconRsrc.h"
#include "ResourceFile.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {
class IconTable {
public:
    static IconTable& Get();

    // Takes a module's icons as its resource file lists them.
    void AddModuleIcons(PluginID plugin, const std::vector<IconDefinition>& icons);
    // One icon more, as a module's resource file would define it; false when the plug-in has it already
    // or a side lies outside 1 to kMaxIconSide pixels.
    bool Define(PluginID plugin, const IconDefinition& icon);
    bool Find(PluginID plugin, int32 number, IconRsrcSize* size) const;
    void Clear();

private:
    std::map<std::pair<uint32, int32>, IconRsrcSize> fIcons;
};
} // namespace host
