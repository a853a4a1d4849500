// The headless user interface through a session: the modules' views, panels, dialogs and timers.
#pragma once

#include "ResourceFile.h"

#include <functional>
#include <string>

namespace host {
// Once every module's bosses are defined: takes each module's views (reporting the refused ones),
// builds the panels, all hidden, and registers the modules' actions and menus.
void StartUserInterface(const std::vector<std::pair<std::string, const ResourceFile*>>& modules,
                        const std::function<void(const std::string&)>& problem);
// Before the session goes: closes the open dialogs, lets go of the actions and menus, stops the timers,
// lets go of the panels and views.
void EndUserInterface();

void BuildPanels();
void ReleasePanels();
void StopAllTimers();
} // namespace host
