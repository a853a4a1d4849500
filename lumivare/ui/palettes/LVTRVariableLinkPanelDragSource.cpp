// The drag source on the variable-link palette's field and rule lists: a drag of a row carries the link
// the palette's controls describe once the row's entry is picked in its pop-up.
#include "CDragDropSource.h"
#include "IControlView.h"
#include "IDragDropController.h"
#include "ILayoutUIUtils.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "registration/ImplementationRegistration.h"
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "ui/palettes/LVTRVarLinkPaletteWidgets.h"
#include "ui/palettes/LVTRVariableLinkDragDrop.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

using namespace varlinkpalette;

namespace {

// Turns a dragged list row into a link record that the drop targets can read. AddDragContent finds
// the palette above the list, picks the row's entry in the matching pop-up, has the link built
// from the controls, stores it in the drag's data object and only then offers the private flavour.
// A failure or a "no" on the way returns kFalse before the flavour is added.
class LVTRVariableLinkPanelDragSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;

    // Links are dropped on a layout: without one in front there is nowhere to drop.
    bool16 WillDrag() const override {
        InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
        return layout && layout->GetFrontDocument() ? kTrue : kFalse;
    }

    bool16 AddDragContent(IDragDropController* controller) override {
        InterfacePtr<IControlView> list(this, UseDefaultIID());
        InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
        // QueryParentFor returns a counted reference, which this pointer takes over and releases.
        InterfacePtr<IDialogController> palette(
            parent ? static_cast<IDialogController*>(parent->QueryParentFor(IID_IDIALOGCONTROLLER))
                   : nullptr);
        if (!list || !palette || !controller)
            return kFalse;
        const WidgetID listID = list->GetWidgetID();
        TLXListBoxHelper rows(Panel(palette.get()), kLVTRPluginID, listID);
        const int32 row = rows.GetSelectedListIndex();
        // A negative index means that no row is selected, so there is no entry to drag.
        if (row < 0)
            return kFalse;
        // The row number is used unchanged as the pop-up index, so list and pop-up must keep their
        // entries in the same order: row 3 picks entry 3. This has to come before
        // VarLinkPaletteBuildLink, which works from the controls, and the pick stays even if the
        // drag is given up below.
        TLWSelectDropDownItem(palette.get(), listID == kFieldList ? kFieldPopup : kRulePopup, row, kFalse, 0);

        IDataExchangeHandler* handler = controller->GetHandler(kLVTRVariableLinkFlavor);
        InterfacePtr<ILVTRVariableLinkDEData> data(handler, UseDefaultIID());
        // This also covers a null handler, which is used directly on the next line.
        if (!data)
            return kFalse;
        // Emptied before anything can still fail, so a drag given up below does not leave an
        // earlier link in the handler.
        handler->Clear();
        if (gMergePrefs.askBeforeReplacingLink) {
            Str255 message;
            GetMessageText(message, lvmsg::kReplaceLinkQuestion);
            if (!AskYesNoPString(message, 1, 0))
                return kFalse;
        }
        dbLinkRec link;
        // Any nonzero answer means there is no usable link, and the record stays empty.
        if (VarLinkPaletteBuildLink(palette.get(), true, &link) != 0)
            return kFalse;
        data->Set(link);
        controller->AddFlavor(kLVTRVariableLinkFlavor);
        return kTrue;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinkPanelDragSource, kLVTRVariableLinkPanelDragSourceImpl.Get());
