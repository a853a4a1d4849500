/*
 * Both folders come from the session while there is one, and from the environment's settings
 * before it exists or after it is gone.
 */
#include "HostFolders.h"

#include "HostApplication.h"
#include "ISession.h"

namespace host {
std::string GetInstallationFolder() {
    if (const ISession* session = GetExecutionContextSession())
        return session->GetInstallationFolder();
    return SettingsFromEnvironment().installationFolder;
}

std::string GetRoamingFolder() {
    if (const ISession* session = GetExecutionContextSession())
        return session->GetRoamingFolder();
    return SettingsFromEnvironment().roamingFolder;
}
} // namespace host
