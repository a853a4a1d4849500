// The plug-in's menus while it starts: a small skeleton, replaced by the full menus once the saved
// operating mode is applied.
#pragma once

// Adds the skeleton: the View menu with the link-tag display, the Utilities menu with the link
// utilities' clear range, and the Help menu.
void InstallMainMenus();
// Removes every menu item the plug-in may have added, in any mode, with the actions its menus
// register and their shortcuts, so that nothing of an earlier run stays.
void RemovePlugInMenus();
