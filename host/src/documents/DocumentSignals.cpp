/*
 * Sends a document signal to the responders registered for a service, one after another, and lets
 * one of them stop a refusable signal. A single signal object carries both the manager and the
 * data interface, and both are filled before the first responder sees it. Responders answer
 * through the global error code rather than a return value.
 */
#include "DocumentSignals.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "IDocumentSignalData.h"
#include "IResponder.h"
#include "ServiceRegistry.h"

namespace host {
namespace {
class DocumentSignalMgrImpl : public CPMUnknown<ISignalMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return fService; }
    bool16 IsRefusable() const override { return fRefusable; }
    void Set(ServiceID service, bool refusable) {
        fService = service;
        fRefusable = refusable ? kTrue : kFalse;
    }

private:
    ServiceID fService{0};
    bool16 fRefusable = kFalse;
};

class DocumentSignalDataImpl : public CPMUnknown<IDocumentSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetDocument() const override { return fDocument; }
    IDFile GetFile() const override { return fFile; }
    void Set(const UIDRef& document, const IDFile& file) {
        fDocument = document;
        fFile = file;
    }

private:
    UIDRef fDocument;
    IDFile fFile;
};
} // namespace

ErrorCode SendDocumentSignal(ServiceID service, const UIDRef& document, const IDFile& file, bool refusable) {
    // A code left over from earlier work would otherwise read as the first responder's refusal.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ISignalMgr> signal(CreateObject2<ISignalMgr>(kDocumentSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(signal.get(), UseDefaultIID());
    if (!signal || !data) {
        // Both are the host's own and always registered; wanting memory, making them throws to the
        // document operation, which stops.
        Report("the document signal " + FormatID(service) + " could not be made");
        // With no signal to pass on, no responder could be asked, so a refusable one counts as
        // refused.
        return refusable ? kFailure : kSuccess;
    }
    // These static casts hold only while the boss gets both interfaces from the classes registered
    // below.
    static_cast<DocumentSignalMgrImpl*>(signal.get())->Set(service, refusable);
    static_cast<DocumentSignalDataImpl*>(data.get())->Set(document, file);

    std::vector<InterfacePtr<IResponder>> answered;
    for (const ServiceEntry* entry : ServiceRegistry::Get().ProvidersOf(service)) {
        InterfacePtr<IResponder> responder(entry->provider, UseDefaultIID());
        if (!responder)
            continue;
        responder->Respond(signal.get());
        // Read before any SignalFailed call, so a code set during the unwinding cannot replace the
        // refusal returned.
        const ErrorCode refusal = ErrorUtils::PMGetGlobalErrorCode();
        if (refusable && refusal != kSuccess) {
            // Latest first: if A and B accept and C refuses, B hears of it, then A, but not C.
            for (auto earlier = answered.rbegin(); earlier != answered.rend(); ++earlier)
                (*earlier)->SignalFailed(signal.get());
            return refusal;
        }
        answered.push_back(std::move(responder));
    }
    // Only a refusable signal can be refused: a code a responder leaves otherwise is its own business.
    return kSuccess;
}

void RegisterDocumentFileImplementations() {
    RegisterHostImplementation<DocumentSignalMgrImpl>(kDocumentSignalMgrImpl);
    RegisterHostImplementation<DocumentSignalDataImpl>(kDocumentSignalDataImpl);
}
} // namespace host
