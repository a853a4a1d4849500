// The headless user interface through a session: the modules' views, panels, dialogs and timers.
#pragma once

#include "ResourceFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
// The detail levels of the panels that have them, streamed by panel widget ID, as the session workspace
// keeps them.
std::map<uint32_t, std::vector<uint8_t>> PanelDetailStates();
// Reads a kept state into the panel's detail controller and shows that level. False when no panel of
// the ID has a controller, or the controller left the state short or part of it unread.
bool RestorePanelDetailState(uint32_t panel, const std::vector<uint8_t>& bytes);
void StopAllTimers();
} // namespace host
