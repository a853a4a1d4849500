// The rules plug-in's doc watch responder: attaches its observer when a document is created or opened,
// and detaches it after one is closed (the observer stays attached only while documents are open).
#include "IObserver.h"
#include "IResponder.h"
#include "ISignalMgr.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"
#include "registration/ImplementationRegistration.h"

namespace {
constexpr uint32 kAfterNewDocSignal = 3596;
constexpr uint32 kAfterOpenDocSignal = 3599;
constexpr uint32 kAfterCloseDocSignal = 3610;
} // namespace

class LVTRDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signalMgr) override;
};

void LVTRDocWatchResponder::Respond(ISignalMgr* signalMgr) {
    const uint32 signal = signalMgr->GetServiceID().Get();
    if (signal != kAfterNewDocSignal && signal != kAfterOpenDocSignal && signal != kAfterCloseDocSignal)
        return;
    InterfacePtr<IObserver> observer(this, IID_ILVTRRULESDOCWATCHOBSERVER);
    if (!observer)
        return;
    if (signal == kAfterCloseDocSignal)
        observer->AutoDetach();
    else
        observer->AutoAttach();
}

REGISTER_IMPLEMENTATION(LVTRDocWatchResponder, kLVTRRulesDocWatchResponderImpl);
