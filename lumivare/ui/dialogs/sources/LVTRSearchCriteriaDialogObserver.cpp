// The search criteria dialog's observer: a new selection in the records list, the check boxes that
// enable their texts and the four record buttons, each handed to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"

namespace {
using Kind = CriteriaDialogEventKind;
using Change = WidgetChange<Kind>;

// Each row names a widget, the interface whose changes are watched and the event to hand on. The
// interface has to suit the kind of widget: list box, tri-state for check boxes, boolean for
// buttons. The drop-downs, the texts and the case check box have no row, because no other widget's
// state depends on them; the controller reads them along with the record. A new check box that
// enables something needs a row here.
const WatchedWidget<Change> kWatched[] = {
    {kLVTRCriteriaListWidgetID, IID_ILISTBOXCONTROLLER, {Kind::kListSelection, kLVTRCriteriaListWidgetID}},
    {kLVTRCriteriaPrefixOnWidgetID,
     IID_ITRISTATECONTROLDATA,
     {Kind::kCheckBox, kLVTRCriteriaPrefixOnWidgetID}},
    {kLVTRCriteriaSuffixOnWidgetID,
     IID_ITRISTATECONTROLDATA,
     {Kind::kCheckBox, kLVTRCriteriaSuffixOnWidgetID}},
    {kLVTRCriteriaSearchOnWidgetIDs[0],
     IID_ITRISTATECONTROLDATA,
     {Kind::kCheckBox, kLVTRCriteriaSearchOnWidgetIDs[0]}},
    {kLVTRCriteriaSearchOnWidgetIDs[1],
     IID_ITRISTATECONTROLDATA,
     {Kind::kCheckBox, kLVTRCriteriaSearchOnWidgetIDs[1]}},
    {kLVTRCriteriaSearchOnWidgetIDs[2],
     IID_ITRISTATECONTROLDATA,
     {Kind::kCheckBox, kLVTRCriteriaSearchOnWidgetIDs[2]}},
    {kLVTRCriteriaStoreWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRCriteriaStoreWidgetID}},
    {kLVTRCriteriaStoreAsWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRCriteriaStoreAsWidgetID}},
    {kLVTRCriteriaDeleteWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRCriteriaDeleteWidgetID}},
    {kLVTRCriteriaNewWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRCriteriaNewWidgetID}},
};

// Unpacks the table's event into the plain call the controller's source offers, so the observer
// needs no knowledge of the controller class.
void HandOver(IDialogController* controller, Change change) {
    CriteriaDialogEvent(controller, change.kind, change.widget);
}

// Adds no behaviour of its own: the base gets the table and the function to call for a change.
class LVTRSearchCriteriaDialogObserver : public LVTRWidgetTableObserver<Change> {
public:
    explicit LVTRSearchCriteriaDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSearchCriteriaDialogObserver, kLVTRSearchCriteriaDialogObserverImpl.Get());
