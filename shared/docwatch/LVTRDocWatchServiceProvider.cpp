/*
 * Builds a list of consecutive service IDs in the constructor and hands it out on request, so one
 * provider covers a whole range of document signals.
 */
#include "docwatch/LVTRDocWatchServiceProvider.h"

#include "HostIDs.h"

namespace {
constexpr uint32 kFirstDocumentSignal = 3594;
constexpr uint32 kLastDocumentSignal = 3610;
} // namespace

LVTRDocWatchServiceProvider::LVTRDocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
    // Both ends are included: 3594 to 3610 gives 17 IDs.
    for (uint32 id = kFirstDocumentSignal; id <= kLastDocumentSignal; ++id)
        fServiceIDs.push_back(ServiceID(id));
}

void LVTRDocWatchServiceProvider::GetName(PMString* name) {
    *name = PMString("LVTR DocWatch Responder Service", PMString::kNoTranslate);
}

ServiceID LVTRDocWatchServiceProvider::GetServiceID() {
    return kBeforeNewDocSignalResponderService;
}

void LVTRDocWatchServiceProvider::GetServiceIDs(std::vector<ServiceID>& serviceIDs) {
    // Appends, so IDs already in the caller's list stay.
    serviceIDs.insert(serviceIDs.end(), fServiceIDs.begin(), fServiceIDs.end());
}
