// The start-up and shutdown service: run once after every module has loaded, and once before they unload.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
