// The batch processor's watch on the host's document signals: an open or close that the run asked for
// finishes when the host says so, and the signal moves the run on.
#include "IResponder.h"
#include "ISignalMgr.h"
#include "docwatch/LVTRDocWatchServiceProvider.h"
#include "merge/batch/LVTRBatchProcessor.h"
#include "registration/ImplementationRegistration.h"

namespace {
constexpr ImplementationID kTLXBatProcDocWatchServiceProviderImpl{0x1B9D11};
constexpr ImplementationID kTLXBatProcDocWatchResponderImpl{0x1B9D12};

class TLXBatProcDocWatchServiceProvider : public LVTRDocWatchServiceProvider {
public:
    using LVTRDocWatchServiceProvider::LVTRDocWatchServiceProvider;
    void GetName(PMString* name) override {
        *name = PMString("TLXBatProc DocWatch Responder Service", PMString::kNoTranslate);
    }
};

// Whichever document the signal names: the run opens and closes one at a time.
class TLXBatProcDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signalMgr) override { MoveBatchStateOnSignal(signalMgr->GetServiceID().Get()); }
};
} // namespace

REGISTER_IMPLEMENTATION(TLXBatProcDocWatchServiceProvider, kTLXBatProcDocWatchServiceProviderImpl);
REGISTER_IMPLEMENTATION(TLXBatProcDocWatchResponder, kTLXBatProcDocWatchResponderImpl);
