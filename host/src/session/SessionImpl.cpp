/*
 * Implements the session boss's main interfaces and holds the pointer through which the rest of
 * the host finds the session. The two registry classes keep no state: they pass calls on to
 * ImplementationStore and ServiceRegistry, so plug-ins and host see the same entries. At start-up
 * the implementations are registered first, then the folders are set, then the session is created
 * and made current.
 */
#include "SessionImpl.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "ImplementationStore.h"
#include "ObjectModel.h"
#include "ServiceRegistry.h"
#include "SessionWorkspace.h"

namespace host {
namespace {
std::string gInstallationFolder;
std::string gRoamingFolder;
// Not counted here: HostApplication holds the reference and sets this to null before releasing the
// session.
ISession* gSession = nullptr;

class SessionImpl : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;
    // HostApplication::Shutdown has already closed the workspace before it releases the session,
    // so this call must stay harmless when repeated.
    ~SessionImpl() override { CloseSessionWorkspace(); }
    std::string GetInstallationFolder() const override { return gInstallationFolder; }
    std::string GetRoamingFolder() const override { return gRoamingFolder; }

    // Made on first use or when its file is read; it lives as long as the session.
    IWorkspace* QueryWorkspace() const override { return QuerySessionWorkspace(); }
};

class ImplementationRegistryImpl : public CPMUnknown<IImplementationRegistry> {
public:
    using CPMUnknown::CPMUnknown;

    void RegisterImplementation(PluginID plugin, ImplementationID id, CreateProc create, DestroyProc destroy,
                                SizeProc size, ReadWriteProc readWrite, void* reserved1,
                                void* reserved2) override {
        // The interface returns nothing to the plug-in, so a refused registration can only be
        // reported, with the plug-in's ID in front.
        std::string problem;
        if (!ImplementationStore::Get().Register(
                Registration{plugin, id, create, destroy, size, readWrite, reserved1, reserved2, false},
                &problem))
            Report("plug-in " + FormatID(plugin) + ": " + problem);
    }

    int32 CountRegistrations(PluginID plugin) const override {
        return static_cast<int32>(ImplementationStore::Get().LogOf(plugin).size());
    }

    bool GetRegistration(PluginID plugin, int32 index, Registration* out) const override {
        const auto& log = ImplementationStore::Get().LogOf(plugin);
        // Valid indexes run from 0 to the count less one: with two log entries, 2 is refused and
        // `out` stays untouched.
        if (index < 0 || index >= static_cast<int32>(log.size()))
            return false;
        *out = log[index];
        return true;
    }

    bool IsRegistered(ImplementationID id) const override { return ImplementationStore::Get().Find(id); }
};

class ServiceRegistryImpl : public CPMUnknown<IK2ServiceRegistry> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetServiceProviderCount(ServiceID service) const override {
        return static_cast<int32>(ServiceRegistry::Get().ProvidersOf(service).size());
    }

    IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32 n) const override {
        const auto providers = ServiceRegistry::Get().ProvidersOf(service);
        if (n < 0 || n >= static_cast<int32>(providers.size()))
            return nullptr;
        // The caller gets a reference of its own to release. Without this, that release would use
        // up the one the registry holds.
        providers[n]->provider->AddRef();
        return providers[n]->provider;
    }
};

class StartupShutdownProviderImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override {
        *name = PMString("Start-up and shutdown service", PMString::kNoTranslate);
    }
    ServiceID GetServiceID() override { return kStartupShutdownService; }
};

} // namespace

// Must run after the store is cleared and before the session boss is created, since SessionImpl
// itself is registered here.
void RegisterHostImplementations() {
    RegisterHostImplementation<SessionImpl>(kSessionImpl);
    RegisterHostImplementation<ImplementationRegistryImpl>(kImplementationRegistryImpl);
    RegisterHostImplementation<ServiceRegistryImpl>(kServiceRegistryImpl);
    RegisterHostImplementation<StartupShutdownProviderImpl>(kStartupShutdownProviderImpl);
    RegisterMemoryServiceImplementation();
    RegisterScriptArgsImplementation();
    RegisterScriptProviderImplementation();
    RegisterErrorStringImplementation();
    RegisterIdleTaskManagerImplementation();
    RegisterWorkspaceImplementations();
    RegisterEpsExportImplementations();
    RegisterUserInterfaceImplementations();
    RegisterDocumentModelImplementations();
    RegisterDocumentFileImplementations();
}

void SetSessionFolders(const std::string& installationFolder, const std::string& roamingFolder) {
    gInstallationFolder = installationFolder;
    gRoamingFolder = roamingFolder;
}

void SetExecutionContextSession(ISession* session) {
    gSession = session;
}
} // namespace host

// Null before the session is created and again once shutdown clears it; code that adds
// implementations takes null to mean that no session runs. While the session boss is being
// constructed this still answers null.
ISession* GetExecutionContextSession() {
    return host::gSession;
}
