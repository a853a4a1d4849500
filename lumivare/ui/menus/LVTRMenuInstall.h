// The plug-in's main menu, installed at start-up.
#pragma once

// Adds the main menu with its View and Utils submenus.
void InstallMainMenus();
// Removes every menu entry of the plug-in (main menu, mode menus, popups).
void RemovePlugInMenus();
