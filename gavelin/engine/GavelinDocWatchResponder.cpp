// The rules plug-in's doc watch responder: attaches its observer when a document is created or opened,
// and detaches it after one is closed (the observer stays attached only while documents are open).
// A document about to close stops being the one the document-level rule actions work on.
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentSignalData.h"
#include "IObserver.h"
#include "IResponder.h"
#include "ISignalMgr.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"
#include "engine/RuleEvaluation.h"
#include "registration/ImplementationRegistration.h"

namespace {
constexpr uint32 kAfterNewDocSignal = 3596;
constexpr uint32 kAfterOpenDocSignal = 3599;
constexpr uint32 kBeforeCloseDocSignal = 3609;
constexpr uint32 kAfterCloseDocSignal = 3610;
} // namespace

class LVTRDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signalMgr) override;
};

void LVTRDocWatchResponder::Respond(ISignalMgr* signalMgr) {
    const uint32 signal = signalMgr->GetServiceID().Get();
    if (signal == kBeforeCloseDocSignal && CurrentRuleDocument) {
        InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
        const UIDRef closing = data ? data->GetDocument() : UIDRef();
        if (closing.GetDataBase() && closing.GetDataBase() == GetDataBase(CurrentRuleDocument))
            CurrentRuleDocument = nullptr;
        return;
    }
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
