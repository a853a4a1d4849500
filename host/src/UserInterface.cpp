/*
 * Registers the implementations behind the widgets, dialogs and panels, and starts and ends the
 * user interface for a set of modules. Starting collects the modules' views in the shared
 * ViewTable and then builds the panels; ending undoes this in reverse.
 */
#include "UserInterface.h"

#include "DialogSupport.h"
#include "HostRegistration.h"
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
    RegisterChoiceWidgetImplementations();
    RegisterListWidgetImplementations();
    RegisterDialogImplementation();
    RegisterDialogMgrImplementation();
    RegisterDialogBaseImplementations();
    RegisterPanelMgrImplementations();
    RegisterLocaleImplementations();
}

void StartUserInterface(const std::vector<std::pair<std::string, const ResourceFile*>>& modules,
                        const std::function<void(const std::string&)>& problem) {
    // Views left from an earlier start would otherwise mix with the new ones.
    ViewTable::Get().Clear();
    for (const auto& [name, resources] : modules) {
        for (const std::string& refused : resources->refusedViews)
            problem(name + ": " + refused);
        ViewTable::Get().AddModuleViews(name, resources->pluginID, resources->views, problem);
    }
    // Comes after the loop, so the views of all modules are in the table by then.
    BuildPanels();
}

void EndUserInterface() {
    // Dialogs, timers and panels go before the view table is emptied.
    CloseAllDialogs();
    StopAllTimers();
    ReleasePanels();
    ViewTable::Get().Clear();
}
} // namespace host
