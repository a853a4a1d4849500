// Base of observers of the active selection (a panel that shows what the selection holds): attached,
// it hears once per command whether the selection changed and which suites posted notifications (see
// ISelectionExtension.h).
#pragma once

#include "IObserver.h"
#include "ISelectionExtension.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "UtilsBoss.h"

class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER)
        : CObserver(boss, attachIID) {}

    void AutoAttach() override {
        InterfacePtr<ISubject> subject(Subject());
        if (subject && !subject->IsAttached(this, IID_ISELECTIONMANAGER, GetAttachIID()))
            subject->AttachObserver(this, IID_ISELECTIONMANAGER, GetAttachIID());
    }
    void AutoDetach() override {
        InterfacePtr<ISubject> subject(Subject());
        if (subject && subject->IsAttached(this, IID_ISELECTIONMANAGER, GetAttachIID()))
            subject->DetachObserver(this, IID_ISELECTIONMANAGER, GetAttachIID());
    }
    void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
        if (theChange != kSelectionChangedMessage || protocol != IID_ISELECTIONMANAGER || !changedBy)
            return;
        const auto& message = *static_cast<const SelectionMessage*>(changedBy);
        if (message.SelectionChanged())
            HandleSelectionChanged(message);
        if (!message.Notifications().IsEmpty())
            HandleSelectionAttributeChanged(message);
    }

protected:
    virtual void HandleSelectionChanged(const SelectionMessage&) {}
    // Some suite posted a notification (message.WasSuiteAffected tells which).
    virtual void HandleSelectionAttributeChanged(const SelectionMessage&) {}

private:
    // The active selection's subject (counted); null outside a session.
    static ISubject* Subject() {
        if (!GetExecutionContextSession())
            return nullptr;
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
        return selection ? static_cast<ISubject*>(selection->QueryInterface(IID_ISUBJECT)) : nullptr;
    }
};
