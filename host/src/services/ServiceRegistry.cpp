/*
 * Creates a provider from each boss class that carries IID_IK2SERVICEPROVIDER and files it once
 * per service ID it reports; lookups then scan that list, which stays empty until Build runs.
 */
#include "ServiceRegistry.h"

#include "BossTable.h"
#include "CreateObject.h"
#include "ObjectModel.h"

namespace host {
ServiceRegistry& ServiceRegistry::Get() {
    static ServiceRegistry registry;
    return registry;
}

void ServiceRegistry::Build() {
    ReleaseAll();
    for (const BossDefinition* boss : BossTable::Get().ClassesWithInterface(IID_IK2SERVICEPROVIDER)) {
        IK2ServiceProvider* provider = CreateObject2<IK2ServiceProvider>(boss->cls);
        if (!provider) {
            Report(boss->module + ": service provider boss " + FormatID(boss->cls) + " could not be created");
            continue;
        }
        std::vector<ServiceID> services;
        if (provider->HasMultipleIDs())
            provider->GetServiceIDs(services);
        else
            services.push_back(provider->GetServiceID());
        for (ServiceID service : services) {
            // Every entry owns one reference: a provider with three IDs gains three here, and the
            // creation reference is dropped after the loop.
            provider->AddRef();
            fEntries.push_back(ServiceEntry{service, provider, boss->cls, boss->name, boss->module});
        }
        provider->Release();
    }
}

void ServiceRegistry::ReleaseAll() {
    std::vector<ServiceEntry> entries;
    // Emptied before any Release, so code run by a dying provider finds no stale entries here.
    entries.swap(fEntries);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        entry->provider->Release();
}

// Results follow build order and point into fEntries without a reference, so Build or ReleaseAll
// leaves them dangling.
std::vector<const ServiceEntry*> ServiceRegistry::ProvidersOf(ServiceID service) const {
    std::vector<const ServiceEntry*> providers;
    for (const ServiceEntry& entry : fEntries)
        if (entry.service == service)
            providers.push_back(&entry);
    return providers;
}
} // namespace host
