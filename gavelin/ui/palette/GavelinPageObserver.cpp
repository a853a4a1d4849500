// Keeps an observer on the front layout view's control data for as long as the rules palette is shown:
// when the active context changes, it moves to the new front view. It has no effect of its own; the
// palette's observer follows the same events.
#include "IActiveContext.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
class LVTRRulesPageObserver : public CObserver {
public:
    explicit LVTRRulesPageObserver(IPMUnknown* boss) : CObserver(boss, IID_ILVTRRULESPAGEOBSERVER) {}

    void AutoAttach() override {
        InterfacePtr<ISubject> context(GetExecutionContextSession(), UseDefaultIID());
        if (context && !context->IsAttached(this, IID_IACTIVECONTEXT, GetAttachIID()))
            context->AttachObserver(this, IID_IACTIVECONTEXT, GetAttachIID());
        AttachToFrontView();
    }

    void AutoDetach() override {
        InterfacePtr<ISubject> context(GetExecutionContextSession(), UseDefaultIID());
        if (context && context->IsAttached(this, IID_IACTIVECONTEXT, GetAttachIID()))
            context->DetachObserver(this, IID_IACTIVECONTEXT, GetAttachIID());
        DetachFromView();
    }

    void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
        if (protocol == IID_IACTIVECONTEXT && change == kActiveContextChangedMessage)
            AttachToFrontView();
    }

private:
    void AttachToFrontView() {
        DetachFromView();
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
        fView = InterfacePtr<ISubject>(context ? context->GetContextView() : nullptr, UseDefaultIID());
        if (fView && !fView->IsAttached(this, IID_ILAYOUTCONTROLDATA, GetAttachIID()))
            fView->AttachObserver(this, IID_ILAYOUTCONTROLDATA, GetAttachIID());
    }

    void DetachFromView() {
        if (fView && fView->IsAttached(this, IID_ILAYOUTCONTROLDATA, GetAttachIID()))
            fView->DetachObserver(this, IID_ILAYOUTCONTROLDATA, GetAttachIID());
        fView.reset();
    }

    // Counted, so that a view whose document closed stays until the observer leaves it.
    InterfacePtr<ISubject> fView;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesPageObserver, kLVTRRulesPageObserverImpl);
