// The service provider that puts a plug-in's doc watch responder on the host's document signals
// (before new to after close). Both plug-ins register it, each under its own implementation ID on its
// own doc watch boss, beside that plug-in's responder.
#pragma once

#include "IK2ServiceProvider.h"

#include <vector>

class LVTRDocWatchServiceProvider : public CServiceProvider {
public:
    explicit LVTRDocWatchServiceProvider(IPMUnknown* boss);

    void GetName(PMString* name) override;
    ServiceID GetServiceID() override;
    bool16 HasMultipleIDs() const override { return kTrue; }
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) override;

private:
    std::vector<ServiceID> fServiceIDs;
};
