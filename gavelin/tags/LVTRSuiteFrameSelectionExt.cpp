// The frame suite's selection extension: a completed rule tag command that changed a selected frame
// marks the suite changed, so that the selection's observers (the rules palette) update.
#include "CPMUnknown.h"
#include "ICommand.h"
#include "ISelectionExtension.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "registration/ImplementationRegistration.h"

#include "tags/LVTRSuiteFrameCSB.h"

class LVTRSuiteFrameSelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    using CPMUnknown::CPMUnknown;

    std::vector<PMIID> GetObservedProtocols() const override {
        return LVTRSuiteFrameCSB::ObservedProtocols();
    }

    void SelectionAttributeChanged(const SelectionChangeMessage& message,
                                   std::vector<PMIID>* changedSuites) override {
        if (message.type != SelectionChangeMessage::kModelChange ||
            message.protocol != IID_ILVTRFRAMETAGDATA ||
            message.commandState != SelectionChangeMessage::kCommandDone || !message.command)
            return;
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
        // The concrete suite of the layout selection is this plug-in's own.
        InterfacePtr<ILVTRSuiteFrame> suite(
            selection ? static_cast<ILVTRSuiteFrame*>(selection->QueryConcreteSelection(IID_ILVTRSUITEFRAME))
                      : nullptr);
        if (suite &&
            static_cast<LVTRSuiteFrameCSB*>(suite.get())->AnyItemSelected(message.command->GetItemList()))
            AddChangedSuite(changedSuites, IID_ILVTRSUITEFRAME);
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteFrameSelectionExt, kLVTRSuiteFrameSelectionExtImpl.Get());
