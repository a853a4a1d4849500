// The session boss: one per running host, holding the host's services and the interfaces that
// plug-ins add to it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IWorkspace;

class ISession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISESSION;

    // The host application folder and the user's roaming application data folder of this session.
    virtual std::string GetInstallationFolder() const = 0;
    virtual std::string GetRoamingFolder() const = 0;
    // The session workspace, which holds the session's preferences (counted).
    virtual IWorkspace* QueryWorkspace() const = 0;
};

// The session of the running host (uncounted), or null outside a session.
ISession* GetExecutionContextSession();
