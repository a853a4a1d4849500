// The price style dialog's observer: a new selection in the styles list or the part drop-down, the four
// style buttons, and the choices that enable other widgets, each handed to the controller.
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRPriceStyleDialog.h"
#include "ui/dialogs/LVTRWidgetTableObserver.h"

namespace {
// What a table row hands to the controller. The kind picks the controller's method; the widget is
// used for buttons alone, where it tells which one was pressed.
struct StyleEvent {
    StyleDialogEventKind kind;
    WidgetID widget;
};

// The widget is repeated inside the event because HandOver receives the event without the table
// row around it.
constexpr StyleEvent Button(WidgetID button) {
    return {StyleDialogEventKind::kButton, button};
}
// For choices that only affect which other widgets are enabled. Their values are not stored at
// this moment; the controller reads them with the next store or change of part.
constexpr StyleEvent Other(WidgetID widget) {
    return {StyleDialogEventKind::kOther, widget};
}

// Kerning amounts, percentages and the currency text have no row: nothing is enabled by them, and
// the controller reads them when it needs them. A choice that is to enable other widgets must be
// listed here, or UpdateStyleWidgets will not run when it changes.
const WatchedWidget<StyleEvent> kWatched[] = {
    {kLVTRStyleListWidgetID,
     IID_ILISTBOXCONTROLLER,
     {StyleDialogEventKind::kListSelection, kLVTRStyleListWidgetID}},
    {kLVTRStyleRadixWidgetID, IID_IDROPDOWNLISTCONTROLLER, Other(kLVTRStyleRadixWidgetID)},
    {kLVTRStylePartWidgetID,
     IID_IDROPDOWNLISTCONTROLLER,
     {StyleDialogEventKind::kPartSelection, kLVTRStylePartWidgetID}},
    {kLVTRStyleStoreWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRStyleStoreWidgetID)},
    {kLVTRStyleStoreAsWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRStyleStoreAsWidgetID)},
    {kLVTRStyleDeleteWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRStyleDeleteWidgetID)},
    {kLVTRStyleNewWidgetID, IID_IBOOLEANCONTROLDATA, Button(kLVTRStyleNewWidgetID)},
    {kLVTRStyleFormatWidgetIDs[0], IID_ITRISTATECONTROLDATA, Other(kLVTRStyleFormatWidgetIDs[0])},
    {kLVTRStyleFormatWidgetIDs[1], IID_ITRISTATECONTROLDATA, Other(kLVTRStyleFormatWidgetIDs[1])},
    {kLVTRStyleFormatWidgetIDs[2], IID_ITRISTATECONTROLDATA, Other(kLVTRStyleFormatWidgetIDs[2])},
    {kLVTRStyleFormatWidgetIDs[3], IID_ITRISTATECONTROLDATA, Other(kLVTRStyleFormatWidgetIDs[3])},
    {kLVTRStyleSpecialCentsOffWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleSpecialCentsOffWidgetID)},
    {kLVTRStyleSpecialCentsOnWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleSpecialCentsOnWidgetID)},
    {kLVTRStyleBeforeWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleBeforeWidgetID)},
    {kLVTRStyleAfterWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleAfterWidgetID)},
    {kLVTRStyleSuperiorWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleSuperiorWidgetID)},
    {kLVTRStyleSizedWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleSizedWidgetID)},
    {kLVTRStyleUnderlineWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleUnderlineWidgetID)},
    {kLVTRStyleCurrencyWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleCurrencyWidgetID)},
    {kLVTRStyleCheckPriceWidgetID, IID_ITRISTATECONTROLDATA, Other(kLVTRStyleCheckPriceWidgetID)},
};

// Unpacks the event for StyleDialogEvent, which does the cast to the real controller, so this file
// needs no knowledge of that class.
void HandOver(IDialogController* controller, StyleEvent event) {
    StyleDialogEvent(controller, event.kind, event.widget);
}

class LVTRPriceStyleDialogObserver : public LVTRWidgetTableObserver<StyleEvent> {
public:
    // The table and the function both have static lifetime, so they outlast each observer built on
    // them.
    explicit LVTRPriceStyleDialogObserver(IPMUnknown* boss)
        : LVTRWidgetTableObserver(boss, kWatched, HandOver) {}
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPriceStyleDialogObserver, kLVTRPriceStyleDialogObserverImpl.Get());
