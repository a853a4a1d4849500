/*
 * Holds the views of all modules in one list, in the order they were added, and answers lookups by
 * scanning it. AddModuleViews appends the views that pass its checks; Find picks the variant for a
 * locale, and the other two lookups rely on it. Results point into the list, so they are valid
 * only until the next AddModuleViews or Clear.
 */
#include "ViewTable.h"

#include "BossTable.h"

namespace host {
const char* ViewKindName(ViewKind kind) {
    switch (kind) {
    case ViewKind::kDialog:
        return "dialog";
    case ViewKind::kPanel:
        return "panel";
    case ViewKind::kCell:
        return "cell";
    case ViewKind::kTabPanel:
        return "tab-panel";
    case ViewKind::kPanelList:
        return "panel-list";
    }
    return "";
}

ViewTable& ViewTable::Get() {
    static ViewTable table;
    return table;
}

void ViewTable::AddModuleViews(const std::string& module, PluginID plugin,
                               const std::vector<ViewDefinition>& views,
                               const std::function<void(const std::string&)>& problem) {
    for (const ViewDefinition& view : views) {
        const std::string name = module + ": view " + std::to_string(view.number) + " refused: ";
        // An invalid class means that none was named, which passes. The check applies to views of
        // every kind.
        if (view.cls.IsValid() && !BossTable::Get().IsDefined(view.cls)) {
            problem(name + "its boss class " + FormatID(view.cls) + " is not defined");
            continue;
        }
        if (view.creator.IsValid() && !BossTable::Get().IsDefined(view.creator)) {
            problem(name + "its creator " + FormatID(view.creator) + " is not defined");
            continue;
        }
        bool taken = false;
        // Locale variants of one panel share plug-in, number and widget ID, so they do not clash.
        // If view 10 of a module has an ID, its view 11 with the same ID is refused.
        if (view.kind == ViewKind::kPanel)
            for (const ViewEntry& entry : fEntries)
                taken = taken || (entry.view.kind == ViewKind::kPanel && entry.view.widget == view.widget &&
                                  (entry.plugin != plugin || entry.view.number != view.number));
        if (taken) {
            problem(name + "another panel has the widget ID " + FormatID(view.widget));
            continue;
        }
        fEntries.push_back(ViewEntry{plugin, module, view});
    }
}

const ViewEntry* ViewTable::Find(PluginID plugin, int32 number, const std::string& locale) const {
    const ViewEntry* anyLocale = nullptr;
    for (const ViewEntry& entry : fEntries) {
        if (entry.plugin != plugin || entry.view.number != number)
            continue;
        // An exact locale ends the search at once, while an any-locale view is only remembered,
        // since an exact one may follow.
        if (entry.view.locale == locale)
            return &entry;
        if (entry.view.locale.empty())
            anyLocale = &entry;
    }
    return anyLocale;
}

// The class only identifies the plug-in and view number; Find then picks the variant, which may be
// another entry than the one matched.
const ViewEntry* ViewTable::FindDialogOfClass(ClassID cls, const std::string& locale) const {
    for (const ViewEntry& entry : fEntries)
        if (entry.view.kind == ViewKind::kDialog && entry.view.cls == cls)
            return Find(entry.plugin, entry.view.number, locale);
    return nullptr;
}

std::vector<const ViewEntry*> ViewTable::Panels(const std::string& locale) const {
    std::vector<const ViewEntry*> panels;
    for (const ViewEntry& entry : fEntries) {
        if (entry.view.kind != ViewKind::kPanel)
            continue;
        // Variants of one panel lead to the same chosen entry, so comparing pointers drops the
        // repeats. A panel with variants only for other locales gives null and is left out.
        const ViewEntry* chosen = Find(entry.plugin, entry.view.number, locale);
        bool listed = false;
        for (const ViewEntry* panel : panels)
            listed = listed || panel == chosen;
        if (chosen && !listed)
            panels.push_back(chosen);
    }
    return panels;
}

void ViewTable::Clear() {
    fEntries.clear();
}
} // namespace host
