// The views of the loaded modules, found by plug-in, number and locale.
#pragma once

#include "ViewDefinition.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {
struct ViewEntry {
    PluginID plugin;
    std::string module;
    ViewDefinition view;
};

class ViewTable {
public:
    static ViewTable& Get();

    // Takes a module's views once its bosses are defined: a dialog or panel view whose boss class is
    // not defined is refused, and so is a panel whose widget ID another panel has; each refusal goes
    // to `problem` naming the module and the view.
    void AddModuleViews(const std::string& module, PluginID plugin, const std::vector<ViewDefinition>& views,
                        const std::function<void(const std::string&)>& problem);
    // The view for `locale`, else the one for any locale; null when neither exists.
    const ViewEntry* Find(PluginID plugin, int32 number, const std::string& locale) const;
    // The first dialog view that names boss class `cls`, preferring `locale`.
    const ViewEntry* FindDialogOfClass(ClassID cls, const std::string& locale) const;
    // Every panel view, in module load order; one per panel widget ID, for `locale` where it has one.
    std::vector<const ViewEntry*> Panels(const std::string& locale) const;
    void Clear();

private:
    std::vector<ViewEntry> fEntries;
};
} // namespace host
