// The search criteria dialog's observer: a new selection in the records list, the check boxes that
// enable their texts and the four record buttons, each handed to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRSearchCriteriaDialog.h"
#include "ui/dialogs/LVTRWidgetTableObserver.h"

namespace {
// What a watched widget passes on. The controller uses the widget of button events only; for a
// check box it reads all the boxes again.
struct CriteriaEvent {
    CriteriaDialogEventKind kind;
    WidgetID widget;
};

constexpr CriteriaEvent Button(WidgetID button) {
    return {CriteriaDialogEventKind::kButton, button};
}
constexpr CriteriaEvent CheckBox(WidgetID box) {
    return {CriteriaDialogEventKind::kCheckBox, box};
}

// Each row names a widget, the interface whose changes are watched and the event to hand over. A
// new record button needs a row here and a branch in the controller's ButtonPressed. The search
// check boxes are listed one by one, so a further search slot needs its own row.
const WatchedWidget<CriteriaEvent> kWatched[] = {
    {kLVTRCriteriaListWidgetID,
     IID_ILISTBOXCONTROLLER,
     {CriteriaDialogEventKind::kListSelection, kLVTRCriteriaListWidgetID}},
    {kLVTRCriteriaPrefixOnWidgetID, IID_ITRISTATECONTROLDATA, CheckBox(kLVTRCriteriaPrefixOnWidgetID)},
    {kLVTRCriteriaSuffixOnWidgetID, IID_ITRISTATECONTROLDATA, CheckBox(kLVTRCriteriaSuffixOnWidgetID)},
    {kLVTRCriteriaSearchOnWidgetIDs[0], IID_ITRISTATECONTROLDATA,
     CheckBox(kLVTRCriteriaSearchOnWidgetIDs[0])},
    {kLVTRCriteriaSearchOnWidgetIDs[1], IID_ITRISTATECONTROLDATA,
     CheckBox(kLVTRCriteriaSearchOnWidgetIDs[1])},
    {kLVTRCriteriaSearchOnWidgetIDs[2], IID_ITRISTATECONTROLDATA,
     CheckBox(kLVTRCriteriaSearchOnWidgetIDs[2])},
    {kLVTRCriteriaStoreWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRCriteriaStoreWidgetID)},
    {kLVTRCriteriaStoreAsWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRCriteriaStoreAsWidgetID)},
    {kLVTRCriteriaDeleteWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRCriteriaDeleteWidgetID)},
    {kLVTRCriteriaNewWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRCriteriaNewWidgetID)},
};

// Unpacks the table's event into the arguments of CriteriaDialogEvent.
void HandOver(IDialogController* controller, CriteriaEvent event) {
    CriteriaDialogEvent(controller, event.kind, event.widget);
}

// Adds no handling of its own: the base class gets the table and the function that receives its
// events. The table is static, so it lasts as long as any observer.
class LVTRSearchCriteriaDialogObserver : public LVTRWidgetTableObserver<CriteriaEvent> {
public:
    explicit LVTRSearchCriteriaDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRSearchCriteriaDialogObserver, kLVTRSearchCriteriaDialogObserverImpl.Get());
