// Tab panels: one of the panels they hold is shown at a time.
#include "ISelectableDialogSwitcher.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "WidgetSupport.h"

namespace host {
namespace {
class SelectableDialogSwitcherImpl : public CPMUnknown<ISelectableDialogSwitcher> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 SwitchDialogPanelByID(WidgetID panel, bool16 notify) override {
        InterfacePtr<IPanelControlData> panels(this, UseDefaultIID());
        if (!panels || !panels->FindWidget(panel, 1))
            return kFalse;
        for (int32 i = 0; i < panels->Length(); ++i) {
            IControlView* each = panels->GetWidget(i);
            if (each->GetWidgetID() == panel)
                each->Show();
            else
                each->Hide();
        }
        const bool changed = fSelected != panel;
        fSelected = panel;
        if (changed && notify)
            NotifyChange(this, kPanelSwitchedMessage, IID_ISELECTABLEDIALOGSWITCHER);
        return kTrue;
    }

    WidgetID GetSelectedPanel() const override { return fSelected; }

private:
    WidgetID fSelected;
};
} // namespace

void RegisterTabPanelImplementation() {
    RegisterHostImplementation<SelectableDialogSwitcherImpl>(kSelectableDialogSwitcherImpl);
}
} // namespace host
