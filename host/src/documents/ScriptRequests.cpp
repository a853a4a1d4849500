// Script requests go to the script-provider services the modules register.
#include "ScriptRequests.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IK2ServiceProvider.h"
#include "InterfacePtr.h"
#include "ServiceRegistry.h"

namespace host {
namespace {
class ScriptProviderServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override { *name = PMString("Script provider", PMString::kNoTranslate); }
    ServiceID GetServiceID() override { return kScriptProviderService; }
};

class ScriptDataUtilsImpl : public CPMUnknown<IScriptDataUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsNothing(const ScriptRequest* request) const override {
        // A null request, or one with no value set, answers kFalse: nothing is a value that has
        // been set, not the lack of one.
        return request && request->IsSet() && request->GetValueKind() == ScriptRequest::kNothing;
    }
};

class ScriptUtilsImpl : public CPMUnknown<IScriptUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void ReportError(ScriptRequest* request, ErrorCode error) override {
        if (request)
            request->AddReportedError(error);
    }
};

// Tells whether the object exists and has the interface. A null database or a UID that is not
// valid in it answers false before anything is instantiated.
bool CarriesInterface(const UIDRef& object, PMIID iid) {
    IDataBase* database = object.GetDataBase();
    if (!database || !object.GetUID().IsValid() || !database->IsValidUID(object.GetUID()))
        return false;
    InterfacePtr<IPMUnknown> face(database->Instantiate(object.GetUID(), iid));
    return face != nullptr;
}
} // namespace

// Offers the request to the providers in the registry's order. The first answer other than
// kScriptRequestNotHandled, be it success or failure, ends the search.
ErrorCode RunScriptRequest(const UIDRef& object, ScriptID property, ScriptRequest* request) {
    for (const ServiceEntry* entry : ServiceRegistry::Get().ProvidersOf(kScriptProviderService)) {
        InterfacePtr<IScriptProvider> provider(entry->provider, UseDefaultIID());
        if (!provider)
            continue;
        ScriptID served;
        PMIID iid;
        for (int32 n = 0; provider->GetNthProperty(n, &served, &iid); ++n) {
            // An entry counts only if the object carries the interface listed with the property,
            // so one property can be served through different interfaces on different objects.
            if (served != property || !CarriesInterface(object, iid))
                continue;
            ErrorCode error = provider->PreAccessProperty(property, request, object);
            if (error == kSuccess)
                error = provider->AccessProperty(property, request, object);
            // This runs even when an earlier step failed, but its result counts only if those
            // succeeded: success, kFailure, success gives kFailure. The first error is the one
            // kept.
            const ErrorCode after = provider->PostAccessProperty(property, request, object);
            if (error == kSuccess)
                error = after;
            if (error != kScriptRequestNotHandled)
                return error;
        }
    }
    // Also reached when every matching provider declined, so the caller gets this code and not
    // kScriptRequestNotHandled.
    return kScriptNoSuchProperty;
}

void RegisterScriptProviderImplementation() {
    RegisterHostImplementation<ScriptProviderServiceImpl>(kScriptProviderServiceImpl);
    RegisterHostImplementation<ScriptDataUtilsImpl>(kScriptDataUtilsImpl);
    RegisterHostImplementation<ScriptUtilsImpl>(kScriptUtilsImpl);
}
} // namespace host
