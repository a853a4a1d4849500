// The service provider that registers the doc watch responder for the host's document signals.
#include "HostIDs.h"
#include "IK2ServiceProvider.h"
#include "drivers/LVTRDocWatch.h"
#include "registration/ImplementationRegistration.h"

#include <vector>

namespace {
constexpr uint32 kFirstDocumentSignal = 3594;
constexpr uint32 kLastDocumentSignal = 3610;
} // namespace

class LVTRDocWatchServiceProvider : public CServiceProvider {
public:
    explicit LVTRDocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
        for (uint32 id = kFirstDocumentSignal; id <= kLastDocumentSignal; ++id)
            fServiceIDs.push_back(ServiceID(id));
    }

    void GetName(PMString* name) override {
        *name = PMString("LVTR DocWatch Responder Service", PMString::kNoTranslate);
    }
    ServiceID GetServiceID() override { return kBeforeNewDocSignalResponderService; }
    bool16 HasMultipleIDs() const override { return kTrue; }
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) override {
        serviceIDs.insert(serviceIDs.end(), fServiceIDs.begin(), fServiceIDs.end());
    }

private:
    std::vector<ServiceID> fServiceIDs;
};

REGISTER_IMPLEMENTATION(LVTRDocWatchServiceProvider, kLVTRDocWatchServiceProviderImpl);
