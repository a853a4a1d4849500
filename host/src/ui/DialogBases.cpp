// The SDK's dialog controller and observer bases, also the host's own defaults for a dialog boss that
// names none.
#include "CDialogController.h"
#include "CDialogObserver.h"

#include "HostRegistration.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "InterfacePtr.h"

namespace {
// Null when the boss has no panel interface as well as when the panel has no widget `id`, so
// callers meet one kind of miss.
IControlView* FindIn(const IPMUnknown* boss, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(boss, UseDefaultIID());
    return panel ? panel->FindWidget(id) : nullptr;
}

IDialog* DialogOf(const IPMUnknown* boss) {
    InterfacePtr<IDialog> dialog(boss, UseDefaultIID());
    // The dialog is an interface of the same boss, alive as long as the asker.
    return dialog.get();
}
} // namespace

IDialog* CDialogController::GetDialog() const {
    return DialogOf(this);
}

IControlView* CDialogController::FindWidget(WidgetID id) const {
    return FindIn(this, id);
}

// Does nothing when the boss has no dialog interface.
void CDialogController::CloseDialog() {
    if (IDialog* dialog = GetDialog())
        dialog->Close();
}

// Reads through the widget's own text interface. A widget that is missing or holds no text reads
// as an empty string, just like an empty field; a caller that must tell them apart has to use
// FindWidget first.
PMString CDialogController::GetTextControlData(WidgetID id) const {
    InterfacePtr<ITextControlData> text(FindWidget(id), UseDefaultIID());
    return text ? text->GetString() : PMString();
}

// A missing widget is passed over silently, so setting a field that a view leaves out is harmless
// but also goes unreported.
void CDialogController::SetTextControlData(WidgetID id, const PMString& text) {
    InterfacePtr<ITextControlData> data(FindWidget(id), UseDefaultIID());
    if (data)
        data->SetString(text);
}

// Falls back to kUnselected, so a missing check box or radio button counts as off.
ITriStateControlData::TriState CDialogController::GetTriStateControlData(WidgetID id) const {
    InterfacePtr<ITriStateControlData> state(FindWidget(id), UseDefaultIID());
    return state ? state->GetState() : ITriStateControlData::kUnselected;
}

void CDialogController::SetTriStateControlData(WidgetID id, ITriStateControlData::TriState state) {
    InterfacePtr<ITriStateControlData> data(FindWidget(id), UseDefaultIID());
    if (data)
        data->SetState(state);
}

// A result of 0 may mean the number 0 or a widget without a numeric text interface.
PMReal CDialogController::GetTextValue(WidgetID id) const {
    InterfacePtr<ITextValue> value(FindWidget(id), UseDefaultIID());
    return value ? value->GetTextAsValue() : 0;
}

void CDialogController::SetTextValue(WidgetID id, PMReal value) {
    InterfacePtr<ITextValue> data(FindWidget(id), UseDefaultIID());
    if (data)
        data->SetTextFromValue(value);
}

// The observer is registered under the pair of `protocol` and GetAttachIID(). DetachFromWidget
// passes the same pair, so a subclass must keep GetAttachIID() constant between the two calls.
// Returns kFalse when the widget is missing or is no subject, and then nothing is attached.
bool16 CDialogObserver::AttachToWidget(WidgetID id, PMIID protocol) {
    InterfacePtr<ISubject> subject(FindWidget(id), UseDefaultIID());
    if (!subject)
        return kFalse;
    subject->AttachObserver(this, protocol, GetAttachIID());
    return kTrue;
}

void CDialogObserver::DetachFromWidget(WidgetID id, PMIID protocol) {
    InterfacePtr<ISubject> subject(FindWidget(id), UseDefaultIID());
    if (subject)
        subject->DetachObserver(this, protocol, GetAttachIID());
}

IControlView* CDialogObserver::FindWidget(WidgetID id) const {
    return FindIn(this, id);
}

IDialog* CDialogObserver::GetDialog() const {
    return DialogOf(this);
}

// The reference QueryInterface hands out goes on to the caller, who must release it, for instance
// by putting it in an InterfacePtr.
IDialogController* CDialogObserver::QueryDialogController() const {
    return static_cast<IDialogController*>(QueryInterface(IID_IDIALOGCONTROLLER));
}

namespace host {
void RegisterDialogBaseImplementations() {
    RegisterHostImplementation<CDialogController>(kDialogControllerImpl);
    RegisterHostImplementation<CDialogObserver>(kDialogObserverImpl);
}
} // namespace host
