// Keeps the copy-fit panel's buttons in step with what they can do: on every selection change, on a
// change the copy-fit suite notified, when the fit button's title or the mode changes, and when the
// front document's undo history changes.
#include "ActiveSelectionObserver.h"
#include "IControlView.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "ui/BrimsetPanel.h"
#include "ui/BrimsetUIID.h"

namespace {
class BrimsetCPSelectionObserver : public ActiveSelectionObserver {
public:
    explicit BrimsetCPSelectionObserver(IPMUnknown* boss)
        : ActiveSelectionObserver(boss, IID_IBRIMSETSELECTIONOBSERVER) {}

    void AutoAttach() override {
        ActiveSelectionObserver::AutoAttach();
        Watch(kBrimsetFitButtonWidgetID, IID_ITEXTCONTROLDATA, true);
        Watch(kBrimsetModePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER, true);
        WatchCommands(true);
        UpdateBrimsetPanelButtons();
    }

    void AutoDetach() override {
        ActiveSelectionObserver::AutoDetach();
        Watch(kBrimsetFitButtonWidgetID, IID_ITEXTCONTROLDATA, false);
        Watch(kBrimsetModePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER, false);
        WatchCommands(false);
    }

    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
        if (protocol == IID_ISELECTIONMANAGER) {
            ActiveSelectionObserver::Update(theChange, theSubject, protocol, changedBy);
            return;
        }
        UpdateBrimsetPanelButtons();
    }

protected:
    void HandleSelectionChanged(const SelectionMessage&) override { UpdateBrimsetPanelButtons(); }
    void HandleSelectionAttributeChanged(const SelectionMessage& message) override {
        if (message.WasSuiteAffected(IID_IBRIMSETSUITE))
            UpdateBrimsetPanelButtons();
    }

private:
    void Watch(WidgetID id, PMIID protocol, bool attach) {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<ISubject> subject(panel ? panel->FindWidget(id) : nullptr, UseDefaultIID());
        Watch(subject.get(), protocol, attach);
    }
    // The undo button follows the front document's undo history, which the session tells about.
    void WatchCommands(bool attach) {
        InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
        Watch(subject.get(), IID_ICOMMANDPROCESSOR, attach);
    }
    void Watch(ISubject* subject, PMIID protocol, bool attach) {
        if (!subject)
            return;
        const bool attached = subject->IsAttached(this, protocol, GetAttachIID());
        if (attach && !attached)
            subject->AttachObserver(this, protocol, GetAttachIID());
        else if (!attach && attached)
            subject->DetachObserver(this, protocol, GetAttachIID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetCPSelectionObserver, kBrimsetCPSelectionObserverImpl.Get());
