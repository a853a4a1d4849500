// The copy-fit panel's detail levels: level 0 shows the fit and navigation buttons, level 1 adds the
// sets and tags, level 2 the mode, strategy and methods. The panel takes the size of the level shown.
#include "CPMUnknown.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelDetailController.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "PMRectUnion.h"
#include "registration/ImplementationRegistration.h"

#include "ui/BrimsetUIID.h"
#include "ui/PanelStreams.h"

#include <algorithm>

namespace {
// Each level starts as a copy of the one below, so a higher level never loses a widget. The detail
// button belongs to the lowest list and so stays visible everywhere; without it the user could not
// leave a level.
std::vector<std::vector<int32>> DefaultLevels() {
    std::vector<int32> basic;
    for (WidgetID id : {kBrimsetScopePopupWidgetID, kBrimsetFitButtonWidgetID, kBrimsetFirstButtonWidgetID,
                        kBrimsetPreviousButtonWidgetID, kBrimsetNextButtonWidgetID,
                        kBrimsetUndoButtonWidgetID, kBrimsetDetailButtonWidgetID})
        basic.push_back(static_cast<int32>(id.Get()));
    std::vector<int32> sets = basic;
    for (WidgetID id : {kBrimsetSetPopupWidgetID, kBrimsetStoreButtonWidgetID, kBrimsetRenameButtonWidgetID,
                        kBrimsetPrefsButtonWidgetID, kBrimsetTagButtonWidgetID, kBrimsetUntagButtonWidgetID,
                        kBrimsetLoadTagButtonWidgetID})
        sets.push_back(static_cast<int32>(id.Get()));
    std::vector<int32> all = sets;
    all.push_back(static_cast<int32>(kBrimsetModePopupWidgetID.Get()));
    all.push_back(static_cast<int32>(kBrimsetStrategyPopupWidgetID.Get()));
    // Walks the fields by number, so the row's field constants from kRowEnabled to kRowPriority
    // must stay consecutive.
    for (int32 row = 1; row <= 6; ++row)
        for (int32 field = kRowEnabled; field <= kRowPriority; ++field)
            all.push_back(static_cast<int32>(BrimsetRowWidgetID(row, field).Get()));
    // The position in this list is the level number.
    return {basic, sets, all};
}

class BrimsetCPDetailController : public CPMUnknown<IPanelDetailController> {
public:
    // Starts at the fullest level, index 2 of three, until ReadWrite or a ShowDetailLevel call
    // changes it.
    explicit BrimsetCPDetailController(IPMUnknown* boss) : CPMUnknown<IPanelDetailController>(boss) {
        fState.levels = DefaultLevels();
        fState.current = static_cast<int16>(fState.levels.size() - 1);
    }

    // Steps down and wraps from the lowest to the fullest: 2, 1, 0, then 2 again.
    void ShowNextDetailLevel() override {
        const int32 count = CountDetailLevels();
        if (count > 0)
            ShowDetailLevel(fState.current <= 0 ? count - 1 : fState.current - 1);
    }
    int32 GetDetailLevel() const override { return fState.current; }
    int32 CountDetailLevels() const override { return static_cast<int32>(fState.levels.size()); }
    // The other Show methods come through here, and an index outside the levels is ignored, so
    // Show can index the levels without a check.
    void ShowDetailLevel(int32 level) override {
        if (level < 0 || level >= CountDetailLevels())
            return;
        fState.current = static_cast<int16>(level);
        Show();
    }
    void ShowMinimumDetailLevel() override { ShowDetailLevel(0); }
    // With no levels this asks for -1, which ShowDetailLevel ignores.
    void ShowMaximumDetailLevel() override { ShowDetailLevel(CountDetailLevels() - 1); }
    // Applies the stored level to the widgets; ReadWrite changes the state only and leaves the
    // widgets alone.
    void ShowCurrentDetailLevel() override { ShowDetailLevel(fState.current); }
    void ReadWrite(IPMStream* stream) override {
        XferDetailLevels(stream, &fState);
        // The level number is checked after the transfer because the list of levels may have
        // changed with it.
        if (fState.current < 0 || fState.current >= CountDetailLevels())
            fState.current = 0;
    }

private:
    // Shows the level's widgets, hides the others, sizes the panel to what it shows.
    void Show() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        if (!panel || !view)
            return;
        const std::vector<int32>& shown = fState.levels[fState.current];
        bool any = false;
        PMRect bounds;
        for (int32 i = 0; i < panel->Length(); ++i) {
            IControlView* widget = panel->GetWidget(i);
            const int32 id = static_cast<int32>(widget->GetWidgetID().Get());
            // A widget missing from the level's list is hidden, so a new widget must be added to
            // DefaultLevels to appear.
            if (std::find(shown.begin(), shown.end(), id) == shown.end()) {
                widget->Hide();
                continue;
            }
            widget->Show();
            const PMRect frame = widget->GetFrame();
            // The first frame is taken as it is, so the starting value of bounds never enters the
            // union.
            bounds = any ? Union(bounds, frame) : frame;
            any = true;
        }
        // The widgets' frames lie in the panel's own coordinates: the panel reaches to their far corner.
        if (any) {
            // The top left corner stays put. Using the far corner rather than the width of bounds
            // keeps the margin before the first widget: with left at 100 and bounds from 10 to
            // 200, the right edge goes to 300.
            const PMRect old = view->GetFrame();
            view->SetFrame(PMRect{old.left, old.top, old.left + bounds.right, old.top + bounds.bottom});
        }
        if (IControlView* button = panel->FindWidget(kBrimsetDetailButtonWidgetID))
            button->SetRsrcID(fState.current == 0 ? kBrimsetDetailIconLevel0 : kBrimsetDetailIconOther);
    }

    DetailLevelState fState;
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetCPDetailController, kBrimsetCPDetailControllerImpl.Get());
