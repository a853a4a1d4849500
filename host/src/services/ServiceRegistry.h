// The service providers of the running session, gathered once every module has loaded.
#pragma once

#include "IK2ServiceProvider.h"

#include <string>
#include <vector>

namespace host {
struct ServiceEntry {
    ServiceID service;
    IK2ServiceProvider* provider; // counted; the provider boss lives as long as the session
    ClassID cls;
    std::string bossName;
    std::string module;
};

class ServiceRegistry {
public:
    static ServiceRegistry& Get();
    // Instantiates every boss that has a service provider, in module load order.
    void Build();
    void ReleaseAll();
    std::vector<const ServiceEntry*> ProvidersOf(ServiceID service) const;

private:
    std::vector<ServiceEntry> fEntries;
};
} // namespace host
