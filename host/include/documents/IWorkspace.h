// A workspace: the boss that holds preferences, the session's own or a document's. Its settings are
// further interfaces of the same boss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IWorkspace : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWORKSPACE;
};
