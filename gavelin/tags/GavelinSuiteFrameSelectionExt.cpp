// The frame suite's selection extension: a rule tag change on a selected frame marks the suite changed,
// so that the selection's observers (the rules palette) update.
#include "CPMUnknown.h"
#include "ISelectionExtension.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/GavelinID.h"
#include "tags/GavelinSuiteFrameCSB.h"

class LVTRSuiteFrameSelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override {}
    void Shutdown() override {}
    void SelectionChanged(SuiteNotifications*) override {}
    void HandleIntegratorMessage(ClassID, void*) override {}
    std::vector<PMIID> GetObservedInterfaces() const override { return LVTRSuiteFrameCSB::ObservedProtocols(); }

    void SelectionAttributeChanged(SuiteNotifications* notifications,
                                   const SelectionModelChange& change) override {
        if (!notifications || change.message != kModelChangeMessage ||
            change.protocol != IID_ILVTRFRAMETAGDATA || notifications->Contains(IID_ILVTRSUITEFRAME))
            return;
        // The concrete suite on the same selection boss is this plug-in's own.
        InterfacePtr<ILVTRSuiteFrame> suite(this, IID_ILVTRSUITEFRAME);
        if (suite && static_cast<LVTRSuiteFrameCSB*>(suite.get())->AnyItemSelected(change.items))
            notifications->Post(IID_ILVTRSUITEFRAME);
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteFrameSelectionExt, kLVTRSuiteFrameSelectionExtImpl.Get());
