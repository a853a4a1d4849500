/*
 * Brings the user interface up and down by calling its parts in a fixed order. Starting fills the
 * view and icon tables from the modules' resources before the panels are built and the actions and
 * menus started; ending takes those down before it empties the tables.
 */
#include "UserInterface.h"

#include "ActionsAndMenus.h"
#include "DialogSupport.h"
#include "HostRegistration.h"
#include "IconTable.h"
#include "ViewTable.h"
#include "WidgetSupport.h"

namespace host {
void RegisterUserInterfaceImplementations() {
    RegisterControlViewImplementations();
    RegisterSubjectImplementation();
    RegisterPanelControlDataImplementation();
    RegisterTabPanelImplementation();
    RegisterProgressBarImplementation();
    RegisterTextWidgetImplementations();
    RegisterStringDataImplementation();
    RegisterChoiceWidgetImplementations();
    RegisterListWidgetImplementations();
    RegisterListBoxDragDropImplementation();
    RegisterDialogImplementation();
    RegisterDialogMgrImplementation();
    RegisterDialogBaseImplementations();
    RegisterPanelMgrImplementations();
    RegisterLocaleImplementations();
    RegisterActionImplementations();
}

void StartUserInterface(const std::vector<std::pair<std::string, const ResourceFile*>>& modules,
                        const std::function<void(const std::string&)>& problem) {
    // The view table is one shared instance that AddModuleViews only appends to, so an earlier
    // session's views would otherwise remain.
    ViewTable::Get().Clear();
    IconTable::Get().Clear();
    for (const auto& [name, resources] : modules) {
        for (const std::string& refused : resources->refusedViews)
            problem(name + ": " + refused);
        ViewTable::Get().AddModuleViews(name, resources->pluginID, resources->views, problem);
        IconTable::Get().AddModuleIcons(resources->pluginID, resources->icons);
    }
    BuildPanels();
    StartActionsAndMenus(modules, problem);
}

void EndUserInterface() {
    CloseAllDialogs();
    EndActionsAndMenus();
    StopAllTimers();
    ReleasePanels();
    // Lookups hand out pointers into the view table, so it is emptied only after the dialogs and
    // panels are gone.
    ViewTable::Get().Clear();
    IconTable::Get().Clear();
}
} // namespace host
