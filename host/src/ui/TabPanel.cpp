// Tab panels: one of the panels they hold is shown at a time.
#include "ISelectableDialogSwitcher.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ViewDefinition.h"
#include "WidgetSupport.h"

#include <vector>

namespace host {
namespace {
// Remembers the panel last switched to through this class; showing or hiding a child directly does
// not change the selection.
class SelectableDialogSwitcherImpl : public CPMUnknown<ISelectableDialogSwitcher> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 SwitchDialogPanelByID(WidgetID panel, bool16 notify) override {
        InterfacePtr<IPanelControlData> panels(this, UseDefaultIID());
        // Checked before any view is touched, because the loop below would hide every panel for an
        // unknown ID. The search stops at level 1, as the loop handles only direct children.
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
        // Stored before the notification: CSelectableDialogObserver::Update asks GetSelectedPanel
        // for the new panel.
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

// Walks level by level, so an outer tab panel is found before one nested deeper. The returned
// widget is not counted for the caller.
IControlView* FindFirstTabPanel(const IPMUnknown* holder) {
    std::vector<InterfacePtr<IPanelControlData>> level;
    level.emplace_back(holder, UseDefaultIID());
    // Resource trees are at most kMaxWidgetDepth deep; the walk goes no deeper either.
    for (int depth = 0; depth <= kMaxWidgetDepth && !level.empty(); ++depth) {
        std::vector<InterfacePtr<IPanelControlData>> next;
        for (const auto& panel : level) {
            // A widget that holds no others has no panel data and leaves an empty pointer in the
            // level.
            if (!panel)
                continue;
            for (int32 i = 0; i < panel->Length(); ++i) {
                IControlView* widget = panel->GetWidget(i);
                if (widget->GetWidgetKind() == WidgetKind::kTabPanel)
                    return widget;
                next.emplace_back(widget, UseDefaultIID());
            }
        }
        level.swap(next);
    }
    return nullptr;
}

void RegisterTabPanelImplementation() {
    RegisterHostImplementation<SelectableDialogSwitcherImpl>(kSelectableDialogSwitcherImpl);
}
} // namespace host
