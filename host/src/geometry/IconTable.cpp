/*
 * Keeps one table of icon sizes for the whole process, keyed by plug-in and icon number, which
 * module icon lists and single definitions from code fill and LoadIconRsrc reads.
 */
#include "IconTable.h"

#include "HostDrawing.h"

namespace host {
IconTable& IconTable::Get() {
    static IconTable table;
    return table;
}

void IconTable::AddModuleIcons(PluginID plugin, const std::vector<IconDefinition>& icons) {
    for (const IconDefinition& icon : icons)
        Define(plugin, icon);
}

bool IconTable::Define(PluginID plugin, const IconDefinition& icon) {
    if (icon.width < 1 || icon.height < 1 || icon.width > kMaxIconSide || icon.height > kMaxIconSide)
        return false;
    // emplace keeps the first definition: a second icon with the same plug-in and number leaves
    // the stored size alone and returns false.
    return fIcons.emplace(std::make_pair(plugin.Get(), icon.number), IconRsrcSize{icon.width, icon.height})
        .second;
}

bool IconTable::Find(PluginID plugin, int32 number, IconRsrcSize* size) const {
    auto found = fIcons.find(std::make_pair(plugin.Get(), number));
    if (found == fIcons.end())
        return false;
    // A null size is allowed and merely asks whether the icon exists.
    if (size)
        *size = found->second;
    return true;
}

void IconTable::Clear() {
    fIcons.clear();
}

bool DefineIconFromCode(PluginID plugin, int32 iconID, int32 width, int32 height) {
    return IconTable::Get().Define(plugin, IconDefinition{iconID, width, height});
}
} // namespace host

bool LoadIconRsrc(PluginID plugin, int32 iconID, IconRsrcSize* size) {
    return host::IconTable::Get().Find(plugin, iconID, size);
}
