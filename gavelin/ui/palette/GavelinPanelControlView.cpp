// The rules palette's panel view: a user's resize keeps the palette's fixed width and its height within
// the limits of its expansion.
#include "IWidgetView.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/palette/RulesPalette.h"
#include "widgets/TLWWidgetViewState.h"

namespace {
class LVTRRulesPanelControlView : public CWidgetView {
public:
    using CWidgetView::CWidgetView;
    PMPoint ConstrainDimensions(const PMPoint& size) const override {
        PMPoint kept = size;
        ConstrainRulesPaletteSize(&kept.x, &kept.y);
        return kept;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { TLWReadWriteWidgetViewState(this, stream); }
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(LVTRRulesPanelControlView, kLVTRRulesPanelControlViewImpl);
