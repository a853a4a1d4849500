// The menus as a user meets them, for host scripts and tests: what a menu shows when it opens, and
// choosing one of its items.
#pragma once

#include "PMTypes.h"

#include <string>
#include <vector>

namespace host {
struct MenuEntry {
    enum Kind { kItem, kSeparator, kSubmenu };
    Kind kind = kItem;
    int32 depth = 0; // 0 for the entries of the menu itself, 1 inside its submenus, …
    PMReal position = 0;
    ActionID action;
    std::string text; // as shown: translated, UTF-8; empty for an item whose action is not registered
    int32 state = 0;  // kEnabledAction, kSelectedAction
};

// What the host does before it shows the menu `path` (written as IMenuManager takes it, without a
// trailing ":"): asks the dynamic menus in it and in its submenus to rebuild, asks the components for
// the states of its actions, and lists its entries in order, those of a submenu right after it, one
// level deeper. Items that stand for a dynamic menu are not entries. False, with `problem`, when there
// is no such menu.
bool ShowMenu(const std::string& path, std::vector<MenuEntry>* entries, std::string* problem);

// One line of an entry: "POSITION ID "TEXT" STATE", the state being "enabled", "enabled checked" or
// "disabled"; separators and submenus end in "separator" and "submenu" instead.
std::string DescribeMenuEntry(const MenuEntry& entry);

// Opens the menu as ShowMenu does and chooses the item of action `id` in it or in one of its
// submenus: the action's component runs it in the session's context. False, with `problem`, when
// there is no such menu or item, or the item is a separator, a submenu or disabled.
bool ChooseMenuAction(const std::string& path, ActionID id, std::string* problem);
} // namespace host
