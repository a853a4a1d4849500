// The session's actions and menus inside the host kit: what the action manager, the menu manager, the
// resource files and the menu controls share.
#pragma once

#include "IActionComponent.h"
#include "IActiveContext.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "ResourceFile.h"

#include <functional>
#include <string>
#include <vector>

namespace host {
// A menu path split into its levels. "&" before a level makes it a string key; the path's end says
// what it names: the menu itself, a submenu declared in its parent (a trailing ":"), or a separator in
// it (a trailing ":-").
struct MenuPath {
    struct Level {
        std::string name; // without the "&"
        bool key = false;
    };
    enum End { kMenu, kSubmenu, kSeparator };
    std::vector<Level> levels;
    End end = kMenu;
};
// False, with `problem`, for an empty path or one with an empty level.
bool ParseMenuPath(const std::string& utf8, MenuPath* path, std::string* problem);

void RegisterActionImplementations();
void RegisterShortcutImplementations();
void RegisterMenuManagerImplementation();
void RegisterFileActionImplementations();
// Once the service providers are known: hands every registered action to the modules' action filters,
// and every action registered from then on as it comes.
void FilterActions();
// Once every module's bosses are defined: registers the modules' actions and adds their menu items;
// refused ones go to `problem` by module and ID, the rest load.
void StartActionsAndMenus(const std::vector<std::pair<std::string, const ResourceFile*>>& modules,
                          const std::function<void(const std::string&)>& problem);
// Before the modules go: lets go of every action, component and menu.
void EndActionsAndMenus();

// The menu side's view of the actions.
struct ActionFacts {
    bool registered = false;
    bool dynamic = false;
    PMString title;
    int32 state = 0;
};
ActionFacts GetActionFacts(ActionID id);
// Asks the components of the registered actions among `ids` for their states, each component once for
// all of its actions, in the order the actions come.
void UpdateActionStates(const std::vector<ActionID>& ids);
InterfacePtr<IActionComponent> GetActionComponent(ActionID id);
InterfacePtr<IActiveContext> GetActiveContext();

void AddModuleMenuItems(const std::string& module, const std::vector<MenuItemDefinition>& items,
                        const std::function<void(const std::string&)>& problem);
void ClearMenus();
} // namespace host
