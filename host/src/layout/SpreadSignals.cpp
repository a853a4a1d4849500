/*
 * Tells the responders registered for spread duplication how one went. SendDuplicateSpreadSignal
 * looks them up, fills a newly made signal boss with the spreads and the outcome, and passes that
 * one object to each responder in turn before it returns. The boss classes serve as the signal's
 * manager, its data and the provider that names the service; manager and provider must give the
 * same service ID as the lookup.
 */
#include "SpreadSignals.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IDuplicateSpreadSignalData.h"
#include "IK2ServiceProvider.h"
#include "IResponder.h"
#include "ServiceRegistry.h"

namespace host {
namespace {
class DuplicateSpreadSignalMgrImpl : public CPMUnknown<ISignalMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kDuplicateSpreadSignalResponderService; }
    bool16 IsRefusable() const override { return kFalse; }
};

class DuplicateSpreadSignalDataImpl : public CPMUnknown<IDuplicateSpreadSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    const UIDList& GetSourceSpreads() const override { return fSources; }
    const UIDList& GetNewSpreads() const override { return fCopies; }
    bool16 DidDuplicate() const override { return fCopied; }
    void Set(const UIDList& sources, const UIDList& copies, bool copied) {
        fSources = sources;
        fCopies = copies;
        fCopied = copied ? kTrue : kFalse;
    }

private:
    UIDList fSources;
    // After a failure this holds the copies made before it: if the third of three spreads fails,
    // fSources has three entries and fCopies two.
    UIDList fCopies;
    bool16 fCopied = kFalse;
};

class DuplicateSpreadSignalServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override { *name = PMString("Duplicate spread", PMString::kNoTranslate); }
    ServiceID GetServiceID() override { return kDuplicateSpreadSignalResponderService; }
};
} // namespace

void SendDuplicateSpreadSignal(const UIDList& sources, const UIDList& copies, bool copied) {
    // A list of its own, so the loop below keeps to the providers found now; the entries it points
    // to must outlive the last Respond.
    const std::vector<const ServiceEntry*> responders =
        ServiceRegistry::Get().ProvidersOf(kDuplicateSpreadSignalResponderService);
    // Most duplications have nobody listening: no signal is made for them.
    if (responders.empty())
        return;
    InterfacePtr<ISignalMgr> signal(CreateObject2<ISignalMgr>(kDuplicateSpreadSignalMgrBoss));
    InterfacePtr<IDuplicateSpreadSignalData> data(signal.get(), UseDefaultIID());
    if (!signal || !data) {
        Report("the duplicate-spread signal could not be made");
        return;
    }
    // Set belongs to the implementation class, hence the cast: the signal boss must bind this
    // interface to DuplicateSpreadSignalDataImpl.
    static_cast<DuplicateSpreadSignalDataImpl*>(data.get())->Set(sources, copies, copied);
    for (const ServiceEntry* entry : responders) {
        InterfacePtr<IResponder> responder(entry->provider, UseDefaultIID());
        if (responder)
            responder->Respond(signal.get());
    }
}

void RegisterSpreadSignalImplementations() {
    RegisterHostImplementation<DuplicateSpreadSignalMgrImpl>(kDuplicateSpreadSignalMgrImpl);
    RegisterHostImplementation<DuplicateSpreadSignalDataImpl>(kDuplicateSpreadSignalDataImpl);
    RegisterHostImplementation<DuplicateSpreadSignalServiceImpl>(kDuplicateSpreadSignalServiceImpl);
}
} // namespace host
