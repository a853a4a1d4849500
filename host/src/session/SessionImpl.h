// The host kit's own implementations, registered under the host kit's plug-in ID before any module.
#pragma once

#include <string>

class ISession;

namespace host {
void RegisterHostImplementations();
// The folders the session answers; set before the session boss exists.
void SetSessionFolders(const std::string& installationFolder, const std::string& roamingFolder);
void SetExecutionContextSession(ISession* session);
} // namespace host
