// The price style dialog's controller: the styles of the current definition as named records, and the
// shown style's price parts.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRNameDialogs.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRNamedRecordDialogController.h"
#include "ui/dialogs/sources/LVTRPriceStyleDialog.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <limits>

// The record inside is also the working copy: ReadPricePart writes the widgets into it, and a
// store request then passes it to the definition.
StyleRecordRequest gStyleRequest;
int32 gStylePartIndex = 0;
int16 gStyleDialogChanged = 0;

namespace {
// Set only while the dialog runs: RunNamedRecordDialog fills it before opening and nulls it
// afterwards.
int16* gStyleOpenerFlag = nullptr;

constexpr int16 kOnlyStyleErr = 99;
constexpr int16 kCurrencyBytes = 254;
constexpr int16 kFormatAll = 3;
constexpr TLWFixed kHundredPercent = 100 * 65536;
// CreateDefaultRecord copies sizeof(StyleRecordRequest) bytes out of the preference request, so a
// smaller one would be read past its end.
static_assert(sizeof(PrefsStyleRecordRequest) >= sizeof(StyleRecordRequest),
              "the default style covers a whole request");

// A stored 16.16 fraction as the percentage the widget shows, held to the widget's range.
TLWFixed PercentShown(int32 stored) {
    // The product needs 64 bits. A stored 32768 (0.5) becomes 3276800, which is 50.0 in 16.16, but
    // any fraction above about 327.67 would overflow 32 bits and is clamped instead.
    const int64 shown = static_cast<int64>(stored) * 100;
    return static_cast<TLWFixed>(
        std::clamp<int64>(shown, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

// The values are matched to the fields of NamedRecordKind by position. The last six share one
// type, so two of them swapped would still compile. The controller keeps a reference to this
// table, which therefore has to outlive it.
const NamedRecordKind<StyleRecordRequest> kStyleKind = {
    &gStyleRequest,
    &AccessCurrentStyleRecord,
    &GetStyleRecordByIndex,
    &CountStyleRecords,
    &gMergePrefs.defaultStyleRecordRequest,
    &gStyleDialogChanged,
    &gStyleOpenerFlag,
    kUserRecordPriceStyle,
    kOnlyStyleErr,
    lvmsg::kDeletePriceStyleQuestion,
    lvmsg::kDeletePriceStyleQuestionEnd,
    kLVTRStyleListWidgetID,
    kLVTRStyleNameCellWidgetID,
    kLVTRStyleStoreWidgetID,
    kLVTRStyleStoreAsWidgetID,
    kLVTRStyleNewWidgetID,
    kLVTRStyleDeleteWidgetID,
};
} // namespace

// The base class handles the list, the buttons and the storing; this class moves one price part at
// a time between the request's record and the widgets. Storing comes in through ReadRecordWidgets
// and showing through ShowRecordWidgets.
class LVTRPriceStyleDialogController : public NamedRecordDialogController<StyleRecordRequest> {
public:
    explicit LVTRPriceStyleDialogController(IPMUnknown* boss)
        : NamedRecordDialogController(boss, kStyleKind) {}

    // The widgets are read before gStylePartIndex moves, because Part() follows that index; the
    // other way round, the old part's values would land in the new part. The edits reach only the
    // request's record here and are stored with the next StoreRecord.
    void PartSelectionChanged() {
        ReadPricePart();
        const int32 part = TLWGetDropDownSelection(this, kLVTRStylePartWidgetID);
        if (part >= 0 && part < kStyleParts) {
            gStylePartIndex = part;
            ShowPricePart();
        }
        UpdateWidgets();
    }

    // The states cascade: the special cents fields need both the "all" format and special cents
    // on, and the symbol size fields need both the currency symbol and the sized button. With the
    // currency off, the size fields stay disabled even if sized is checked.
    void UpdateWidgets() override {
        const bool all = On(kLVTRStyleFormatWidgetIDs[kFormatAll]);
        const bool special = all && On(kLVTRStyleSpecialCentsOnWidgetID);
        const bool currency = On(kLVTRStyleCurrencyWidgetID);
        const bool sized = currency && On(kLVTRStyleSizedWidgetID);
        // The raw IDs take in widgets that have no constant, next to named ones such as the radix,
        // underline and cent kerning widgets. Renumbering a widget in the header therefore means
        // changing these lists and ranges too.
        for (uint32 id : {0x1B9C2Au, 0x1B9C2Bu, 0x1B9C2Cu, 0x1B9C2Du, 0x1B9C2Eu, 0x1B9C4Au})
            TLWEnableWidget(this, WidgetID(id), all ? 1 : 0);
        for (uint32 id = 0x1B9C32; id <= 0x1B9C35; ++id)
            TLWEnableWidget(this, WidgetID(id), special ? 1 : 0);
        for (uint32 id : {0x1B9C38u, 0x1B9C39u, 0x1B9C3Cu, 0x1B9C3Du, 0x1B9C4Bu, 0x1B9C4Cu})
            TLWEnableWidget(this, WidgetID(id), currency ? 1 : 0);
        for (uint32 id = 0x1B9C41; id <= 0x1B9C44; ++id)
            TLWEnableWidget(this, WidgetID(id), sized ? 1 : 0);
        TLWEnableWidget(this, kLVTRStylePartWidgetID, On(kLVTRStyleCheckPriceWidgetID) ? 1 : 0);
        SetTextControlData(kLVTRStyleDefinitionWidgetID, LiteralFromPString(GetCurrentDefinitionName()));
    }

private:
    // Selects one radio button of a pair by the stored flag.
    void Choose(WidgetID whenZero, WidgetID otherwise, int32 value) {
        // Any nonzero value picks the second button. Both are written, so the pair does not keep
        // an earlier choice.
        Check(value != 0 ? otherwise : whenZero, true);
        Check(value != 0 ? whenZero : otherwise, false);
    }
    StylePart& Part() {
        // The index is a global that other code can set, so it is held to a valid part: -1 gives
        // part 0.
        return gStyleRequest.record.part[std::clamp<int32>(gStylePartIndex, 0, kStyleParts - 1)];
    }
    // With zeroIsHundred, a stored 0 appears as 100 percent. ReadPercent turns that into 65536, so
    // reading the part back replaces the 0 with an explicit 1.0.
    void ShowPercent(WidgetID widget, int32 stored, bool zeroIsHundred) {
        TLWSetWidgetFixedValue(this, widget,
                               zeroIsHundred && stored == 0 ? kHundredPercent : PercentShown(stored));
    }
    // The division drops the remainder: 33 percent is 2162688, stored as 21626 and shown next time
    // as 2162600, slightly under 33. Further round trips keep 21626.
    int32 ReadPercent(WidgetID widget) const { return TLWGetWidgetFixedValue(this, widget) / 100; }

    void ShowRecordWidgets(const StyleRecord& record) override {
        Check(kLVTRStyleCheckPriceWidgetID, record.checkPrice != 0);
        // Each record opens on its first part. The index must be reset before ShowPricePart, which
        // reads the part through Part() and not from `record`; the base class passes the request's
        // own record, so both are the same data.
        gStylePartIndex = 0;
        TLWSelectDropDownItem(this, kLVTRStylePartWidgetID, 0, kTrue, 0);
        ShowPricePart();
    }

    void ShowPricePart() {
        const StylePart& part = Part();
        // A format outside 1 to 3 is shown as 0, so exactly one radio button is checked; a stored
        // 7, for example, checks the first.
        const int16 format =
            part.price.format >= 1 && part.price.format <= kFormatAll ? part.price.format : 0;
        for (int16 n = 0; n <= kFormatAll; ++n)
            Check(kLVTRStyleFormatWidgetIDs[n], n == format);
        const int32 radix = part.price.useRadix;
        // The stored radix is a position in the drop-down. One beyond its items is selected as -1,
        // and ReadPricePart skips negative selections, so the stored value survives an edit of the
        // other fields.
        TLWSelectDropDownItem(
            this, kLVTRStyleRadixWidgetID,
            radix >= 0 && radix < TLWGetListItemCount(this, kLVTRStyleRadixWidgetID) ? radix : -1, kTrue, 0);
        Check(kLVTRStyleUnderlineWidgetID, part.price.underline != 0);
        TLWSetWidgetFixedValue(this, kLVTRStyleKernCentsWidgetID, part.price.kernCentsValue);
        Choose(kLVTRStyleSpecialCentsOffWidgetID, kLVTRStyleSpecialCentsOnWidgetID, part.price.specialCents);
        ShowPercent(kLVTRStyleSpecialCentsFirstWidgetID, part.price.specialCentsValue[0], true);
        ShowPercent(kLVTRStyleSpecialCentsSecondWidgetID, part.price.specialCentsValue[1], false);
        Check(kLVTRStyleCurrencyWidgetID, part.currency.enable != 0);
        SetTextControlData(kLVTRStyleCurrencyTextWidgetID, LiteralFromPString(part.currency.string));
        Choose(kLVTRStyleBeforeWidgetID, kLVTRStyleAfterWidgetID, part.currency.insAfter);
        // The flag is `superior`, so zero selects the sized button, the one UpdateWidgets needs on
        // to enable the size fields.
        Choose(kLVTRStyleSizedWidgetID, kLVTRStyleSuperiorWidgetID, part.currency.superior);
        TLWSetWidgetFixedValue(this, kLVTRStyleKernSymbolWidgetID, part.currency.kernSymbolValue);
        ShowPercent(kLVTRStyleSizeFirstWidgetID, part.currency.sizeSymbolValue[0], true);
        ShowPercent(kLVTRStyleSizeSecondWidgetID, part.currency.sizeSymbolValue[1], false);
    }

    // Every field is read whether its widget is enabled or not, so values under a switched-off
    // option are kept in the record. If no format button is on, the format stays as it was.
    void ReadPricePart() {
        StylePart& part = Part();
        for (int16 n = 0; n <= kFormatAll; ++n)
            if (On(kLVTRStyleFormatWidgetIDs[n]))
                part.price.format = n;
        const int32 radix = TLWGetDropDownSelection(this, kLVTRStyleRadixWidgetID);
        if (radix >= 0)
            part.price.useRadix = static_cast<int16>(radix);
        part.price.underline = On(kLVTRStyleUnderlineWidgetID) ? 1 : 0;
        // Set whatever the value is, as the dialog reads no separate switch for it; kernSymbol
        // below is treated the same way.
        part.price.kernCents = 1;
        part.price.kernCentsValue = TLWGetWidgetFixedValue(this, kLVTRStyleKernCentsWidgetID);
        part.price.specialCents = On(kLVTRStyleSpecialCentsOnWidgetID) ? 1 : 0;
        part.price.specialCentsValue[0] = ReadPercent(kLVTRStyleSpecialCentsFirstWidgetID);
        part.price.specialCentsValue[1] = ReadPercent(kLVTRStyleSpecialCentsSecondWidgetID);
        part.currency.enable = On(kLVTRStyleCurrencyWidgetID) ? 1 : 0;
        TLWPMStringToPlatformPString(GetTextControlData(kLVTRStyleCurrencyTextWidgetID), part.currency.string,
                                     kCurrencyBytes);
        part.currency.insAfter = On(kLVTRStyleAfterWidgetID) ? 1 : 0;
        part.currency.superior = On(kLVTRStyleSuperiorWidgetID) ? 1 : 0;
        // Follows the sized button, while `superior` follows the other one of the pair.
        // ShowPricePart restores the pair from `superior` alone.
        part.currency.sizeSymbol = On(kLVTRStyleSizedWidgetID) ? 1 : 0;
        part.currency.sizeSymbolValue[0] = ReadPercent(kLVTRStyleSizeFirstWidgetID);
        part.currency.sizeSymbolValue[1] = ReadPercent(kLVTRStyleSizeSecondWidgetID);
        part.currency.kernSymbol = 1;
        part.currency.kernSymbolValue = TLWGetWidgetFixedValue(this, kLVTRStyleKernSymbolWidgetID);
    }

    void ReadRecordWidgets(StyleRecord& record) override {
        // Only the part on show needs reading: PartSelectionChanged already put the others into
        // the record when the user left them.
        ReadPricePart();
        record.checkPrice = On(kLVTRStyleCheckPriceWidgetID) ? 1 : 0;
    }
};

REGISTER_IMPLEMENTATION(LVTRPriceStyleDialogController, kLVTRPriceStyleDialogControllerImpl.Get());

// Lets the observer reach the controller, whose class is defined only in this source file. A null
// or different controller is ignored. The first three kinds end in UpdateWidgets themselves; any
// other change only refreshes the widgets' states.
void StyleDialogEvent(IDialogController* boss, StyleDialogEventKind kind, WidgetID widget) {
    auto* controller = dynamic_cast<LVTRPriceStyleDialogController*>(boss);
    if (!controller)
        return;
    if (kind == StyleDialogEventKind::kListSelection)
        controller->ListSelectionChanged();
    else if (kind == StyleDialogEventKind::kPartSelection)
        controller->PartSelectionChanged();
    else if (kind == StyleDialogEventKind::kButton)
        controller->ButtonPressed(widget);
    else
        controller->UpdateWidgets();
}

bool16 RunPriceStyleDialog(ConstStringPtr preselect, int16* openerFlag) {
    // The opener's flag is updated on OK and on Cancel alike, since a created, copied or deleted
    // style is stored at once and a Cancel does not undo it.
    return RunNamedRecordDialog(kStyleKind, kLVTRPriceStyleDialogRsrcID, preselect, openerFlag);
}
