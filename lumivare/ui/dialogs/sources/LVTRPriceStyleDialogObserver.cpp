// The price style dialog's observer: a new selection in the styles list or the part drop-down, the four
// style buttons, and the choices that enable other widgets, each handed to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRWidgetTableObserver.h"
#include "ui/dialogs/sources/LVTRPriceStyleDialog.h"

namespace {
using Kind = StyleDialogEventKind;
using Change = WidgetChange<Kind>;

// Each row ties a widget to the interface it is watched through and to the change that stands for
// it, and the base class gets this table together with HandOver. The widget ID appears twice in a
// row because the change is all that HandOver learns about the source, so both must name the same
// widget. The list, the part drop-down and the four buttons have kinds of their own; the radix
// drop-down and the tri-state widgets share kOther and are told apart by the ID.
const WatchedWidget<Change> kWatched[] = {
    {kLVTRStyleListWidgetID, IID_ILISTBOXCONTROLLER, {Kind::kListSelection, kLVTRStyleListWidgetID}},
    {kLVTRStyleRadixWidgetID, IID_IDROPDOWNLISTCONTROLLER, {Kind::kOther, kLVTRStyleRadixWidgetID}},
    {kLVTRStylePartWidgetID, IID_IDROPDOWNLISTCONTROLLER, {Kind::kPartSelection, kLVTRStylePartWidgetID}},
    {kLVTRStyleStoreWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRStyleStoreWidgetID}},
    {kLVTRStyleStoreAsWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRStyleStoreAsWidgetID}},
    {kLVTRStyleDeleteWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRStyleDeleteWidgetID}},
    {kLVTRStyleNewWidgetID, IID_IBOOLEANCONTROLDATA, {Kind::kButton, kLVTRStyleNewWidgetID}},
    {kLVTRStyleFormatWidgetIDs[0], IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleFormatWidgetIDs[0]}},
    {kLVTRStyleFormatWidgetIDs[1], IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleFormatWidgetIDs[1]}},
    {kLVTRStyleFormatWidgetIDs[2], IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleFormatWidgetIDs[2]}},
    {kLVTRStyleFormatWidgetIDs[3], IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleFormatWidgetIDs[3]}},
    {kLVTRStyleSpecialCentsOffWidgetID,
     IID_ITRISTATECONTROLDATA,
     {Kind::kOther, kLVTRStyleSpecialCentsOffWidgetID}},
    {kLVTRStyleSpecialCentsOnWidgetID,
     IID_ITRISTATECONTROLDATA,
     {Kind::kOther, kLVTRStyleSpecialCentsOnWidgetID}},
    {kLVTRStyleBeforeWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleBeforeWidgetID}},
    {kLVTRStyleAfterWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleAfterWidgetID}},
    {kLVTRStyleSuperiorWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleSuperiorWidgetID}},
    {kLVTRStyleSizedWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleSizedWidgetID}},
    {kLVTRStyleUnderlineWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleUnderlineWidgetID}},
    {kLVTRStyleCurrencyWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleCurrencyWidgetID}},
    {kLVTRStyleCheckPriceWidgetID, IID_ITRISTATECONTROLDATA, {Kind::kOther, kLVTRStyleCheckPriceWidgetID}},
};

// Unpacks a row's change for the controller: the store button's row becomes
// StyleDialogEvent(controller, Kind::kButton, kLVTRStyleStoreWidgetID).
void HandOver(IDialogController* controller, Change change) {
    StyleDialogEvent(controller, change.kind, change.widget);
}

class LVTRPriceStyleDialogObserver : public LVTRWidgetTableObserver<Change> {
public:
    // The table has static storage, so it stays valid however long an observer lives. Watching a
    // further widget takes a new row there and no change to this class.
    explicit LVTRPriceStyleDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

// The class sits in an unnamed namespace and is visible in this source file alone, so its
// registration has to stay here too.
REGISTER_IMPLEMENTATION(LVTRPriceStyleDialogObserver, kLVTRPriceStyleDialogObserverImpl.Get());
