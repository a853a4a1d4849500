// Check boxes, tri-state boxes and radio buttons (their state), and buttons (their press).
#include "IBooleanControlData.h"
#include "ITriStateControlData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IWidgetParent.h"
#include "WidgetSupport.h"

namespace host {
namespace {
ClassID StateMessage(ITriStateControlData::TriState state) {
    switch (state) {
    case ITriStateControlData::kSelected:
        return kTrueStateMessage;
    case ITriStateControlData::kUnselected:
        return kFalseStateMessage;
    case ITriStateControlData::kUnknown:
        break;
    }
    return kUnknownStateMessage;
}

class TriStateControlDataImpl : public CPMUnknown<ITriStateControlData> {
public:
    using CPMUnknown::CPMUnknown;

    // The state is stored before anyone is notified, so an observer that reads it back sees the
    // new value. Setting the state it already has causes neither a redraw nor a message.
    void SetState(TriState state, bool16 invalidate, bool16 notify) override {
        if (state != kSelected && state != kUnselected && state != kUnknown)
            return;
        if (state == fState)
            return;
        fState = state;
        if (invalidate)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, StateMessage(state), IID_ITRISTATECONTROLDATA);
        // The other buttons are cleared last, so during the notification above an observer can
        // still find two radio buttons of the cluster selected.
        if (state == kSelected && KindOf(this) == WidgetKind::kRadioButton)
            DeselectOtherRadioButtons(invalidate, notify);
    }

    TriState GetState() const override { return fState; }

private:
    // Radio buttons that share a panel (their cluster) exclude each other.
    void DeselectOtherRadioButtons(bool16 invalidate, bool16 notify) {
        InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
        // A radio button with no parent, or whose parent is not a panel, has no cluster and
        // excludes nothing.
        InterfacePtr<IPanelControlData> cluster(parent ? parent->GetParent() : nullptr, UseDefaultIID());
        if (!cluster)
            return;
        for (int32 i = 0; i < cluster->Length(); ++i) {
            IControlView* sibling = cluster->GetWidget(i);
            if (sibling->GetWidgetKind() != WidgetKind::kRadioButton)
                continue;
            InterfacePtr<ITriStateControlData> state(sibling, UseDefaultIID());
            // Going through SetState gives the sibling its own redraw and message, under the same
            // two flags. It cannot start another round, since only kSelected leads back to this
            // routine.
            if (state && state.get() != this && state->GetState() == kSelected)
                state->SetState(kUnselected, invalidate, notify);
        }
    }

    TriState fState = kUnselected;
};

class BooleanControlDataImpl : public CPMUnknown<IBooleanControlData> {
public:
    using CPMUnknown::CPMUnknown;

    void Press() override {
        ++fPresses;
        GetBoss()->AddRef(); // the press may close the dialog that holds the button
        // Observers hear of the press before the dialog acts on it. One of them may close the
        // dialog, which is why IsOpen is asked below before the OK or Cancel path runs.
        NotifyChange(this, kTrueStateMessage, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
        // Buttons with other IDs do no more than count the press and notify.
        if (id == kOKButtonWidgetID || id == kCancelButton_WidgetID) {
            InterfacePtr<IDialog> dialog(QueryOwningDialog(this));
            if (dialog && dialog->IsOpen()) {
                // OK can leave the dialog open, when validation names a field in error; Cancel
                // goes on to close it.
                if (id == kOKButtonWidgetID)
                    dialog->RunOKPath(id);
                else
                    dialog->RunCancelPath();
            }
        }
        GetBoss()->Release();
    }

    int32 CountPresses() const override { return fPresses; }

private:
    int32 fPresses = 0;
};
} // namespace

void RegisterChoiceWidgetImplementations() {
    RegisterHostImplementation<TriStateControlDataImpl>(kTriStateControlDataImpl);
    RegisterHostImplementation<BooleanControlDataImpl>(kBooleanControlDataImpl);
}
} // namespace host
