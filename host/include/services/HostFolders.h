// The host's folders, known before any module loads: some answers are read once during a module's
// static initialisation.
#pragma once

#include <string>

namespace host {
// The running session's installation (host application) folder, or, with no session yet, the one
// SettingsFromEnvironment gives.
std::string GetInstallationFolder();
// The same for the user's roaming application data folder.
std::string GetRoamingFolder();
} // namespace host
