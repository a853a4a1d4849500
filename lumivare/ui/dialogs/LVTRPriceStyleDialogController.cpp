// The price style dialog's controller: the styles of the current definition, the shown style's price
// parts, and the style operations, each stored at once. A delete also writes the front document's copy
// of the definitions, so that a Cancel afterwards cannot leave the document holding the deleted style.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/DefinitionStore.h"
#include "foundation/LVTRCurrentDefinition.h"
#include "foundation/LVTRDialogOpeners.h"
#include "foundation/LVTRDocumentDefinition.h"
#include "foundation/LVTRID.h"
#include "foundation/LVTRMessageNumbers.h"
#include "foundation/LVTRMessages.h"
#include "foundation/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/LVTRDefinitionsListDialog.h"
#include "ui/dialogs/LVTRNameDialogs.h"
#include "ui/dialogs/LVTRNamedRecordDialogs.h"
#include "ui/dialogs/LVTRPriceStyleDialog.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The working copy behind the widgets: the name says which style is meant, the record holds its
// values. Get, store and delete all go through it, so the name must be right before each of them.
StyleRecordRequest gStyleRequest;
// The price part the widgets show now. ReadPricePart writes into this part, so the index may move
// only after the widgets have been read.
int32 gStylePartIndex = 0;
// Collects whether styles were added or deleted during this run; both ways out of the dialog pass
// it to the opener.
int16 gStyleDialogChanged = 0;

namespace {
// Borrowed from the opener for one run of the dialog; null outside a run or when the opener wants
// no answer.
int16* gStyleOpenerFlag = nullptr;

constexpr int16 kOnlyStyleErr = 99;
// A Str31 holds 31 characters after its length byte.
constexpr int16 kNameBytes = 31;
constexpr int16 kCurrencyBytes = 254;
// The index of the last format button. Loops over the formats run from 0 up to and including it,
// and it is the one format that enables the cents options.
constexpr int16 kFormatAll = 3;
constexpr TLWFixed kHundredPercent = 100 * 65536;
// CreateDefaultStyle copies sizeof gStyleRequest bytes out of the default request; a smaller
// source would be read past its end.
static_assert(sizeof(PrefsStyleRecordRequest) >= sizeof(StyleRecordRequest),
              "the default style covers a whole request");

// A stored 16.16 fraction as the percentage the widget shows, held to the widget's range.
TLWFixed PercentShown(int32 stored) {
    // A stored 0.5 is 32768; times 100 it is 3276800, which is 50 in 16.16. The product is taken
    // in 64 bits because in 32 it would overflow for stored values above 21474836, about 327.68.
    const int64 shown = static_cast<int64>(stored) * 100;
    return static_cast<TLWFixed>(
        std::clamp<int64>(shown, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}
} // namespace

class LVTRPriceStyleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The list has to be filled first: without a preselected name, ShowStyleRecord takes the name
    // from row 0. The enabling comes last because it depends on the values just shown.
    void InitializeDialogFields() override {
        gStyleDialogChanged = 0;
        FillStyleList();
        ShowStyleRecord();
        UpdateStyleWidgets();
    }

    void ApplyDialogFields(WidgetID) override {
        // Edits still in the widgets are not yet in the definition, so they are stored before the
        // link is rewritten.
        StoreStyleRecord();
        RewriteFrontDocumentDefinitionLink();
        if (gStyleOpenerFlag)
            *gStyleOpenerFlag |= gStyleDialogChanged;
    }

    void UserCancelled() override {
        // Cancel drops the edits still in the widgets but does not undo operations already stored,
        // so the opener must hear of those here too.
        if (gStyleOpenerFlag)
            *gStyleOpenerFlag |= gStyleDialogChanged;
    }

    void ListSelectionChanged() {
        if (fUpdating)
            return;
        TLXListBoxHelper list = List();
        const int32 row = list.GetSelectedListIndex();
        if (row >= 0) {
            // The order matters: the request still names the style that was shown, and its edits
            // are stored under that name before the new row's name replaces it. The other way
            // round, the old values would overwrite the newly selected style.
            StoreStyleRecord();
            TLWPMStringToPlatformPString(list.GetListItemText(kLVTRStyleNameCellWidgetID, row),
                                         gStyleRequest.name, kNameBytes);
            ShowStyleRecord();
        }
        UpdateStyleWidgets();
    }

    void PartSelectionChanged() {
        // Reads the widgets into the old part before the index moves, for the same reason. A
        // selection outside 0 to kStyleParts - 1 leaves the old part shown.
        ReadPricePart();
        const int32 part = TLWGetDropDownSelection(this, kLVTRStylePartWidgetID);
        if (part >= 0 && part < kStyleParts) {
            gStylePartIndex = part;
            ShowPricePart();
        }
        UpdateStyleWidgets();
    }

    void ButtonPressed(WidgetID button) {
        if (button == kLVTRStyleStoreWidgetID) {
            StoreStyleRecord();
            // Reading the record back shows what was really kept. It also returns the dialog to
            // the first price part.
            ShowStyleRecord();
        } else if (button == kLVTRStyleStoreAsWidgetID || button == kLVTRStyleNewWidgetID) {
            const bool copy = button == kLVTRStyleStoreAsWidgetID;
            Str31 name;
            if (AskRecordName(kUserRecordPriceStyle, copy ? gStyleRequest.name : nullptr, name)) {
                // The new name goes in before the store, so Store As writes the current widget
                // values under it, and the style copied from keeps what was last stored.
                TLWCopyPStringMax(gStyleRequest.name, name, sizeof gStyleRequest.name);
                if (copy)
                    StoreStyleRecord();
                else
                    CreateDefaultStyle();
                // The refill selects row 0; ShowStyleRecord then moves the selection to the style
                // named in the request.
                FillStyleList();
                ShowStyleRecord();
                gStyleDialogChanged = 1;
            }
        } else if (button == kLVTRStyleDeleteWidgetID) {
            DeleteStyleRecord();
            FillStyleList();
            ShowStyleRecord();
            gStyleDialogChanged = 1;
        }
        UpdateStyleWidgets();
    }

    // Enables each group of fields from the choice above it. The inner conditions include the
    // outer ones: with the currency box off, the size fields are disabled even if the sized button
    // is on.
    void UpdateStyleWidgets() {
        const bool all = On(kLVTRStyleFormatWidgetIDs[kFormatAll]);
        const bool special = all && On(kLVTRStyleSpecialCentsOnWidgetID);
        const bool currency = On(kLVTRStyleCurrencyWidgetID);
        const bool sized = currency && On(kLVTRStyleSizedWidgetID);
        for (uint32 id : {0x1B9C2Au, 0x1B9C2Bu, 0x1B9C2Cu, 0x1B9C2Du, 0x1B9C2Eu, 0x1B9C4Au})
            TLWEnableWidget(this, WidgetID(id), all ? 1 : 0);
        // Relies on these four widget IDs being consecutive.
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
    TLXListBoxHelper List() { return TLXListBoxHelper(this, kLVTRPluginID, kLVTRStyleListWidgetID); }
    // The tri-state value 2 means on. Check writes 2 or 1, and a value other than 2 reads as off.
    bool On(WidgetID widget) const { return TLWGetTriState(this, widget) == 2; }
    void Check(WidgetID widget, bool on) { TLWSetTriState(this, widget, on ? 2 : 1); }
    // Selects one radio button of a pair by the stored flag.
    void Choose(WidgetID whenZero, WidgetID otherwise, int32 value) {
        // Both buttons are set explicitly, so that exactly one of the pair ends up on.
        Check(value != 0 ? otherwise : whenZero, true);
        Check(value != 0 ? whenZero : otherwise, false);
    }
    // The pointer starts as null and stays so if the lookup does not set it; FillStyleList then
    // shows an empty list.
    static RecordDefinition* Definition() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
        return definition;
    }
    StylePart& Part() {
        // The index is a global that other code can reach, so it is clamped before use: -1 gives
        // part 0.
        return gStyleRequest.record.part[std::clamp<int32>(gStylePartIndex, 0, kStyleParts - 1)];
    }
    // With zeroIsHundred a stored 0 is shown as 100 percent. The next store reads that back as
    // 65536, which is 1.0.
    void ShowPercent(WidgetID widget, int32 stored, bool zeroIsHundred) {
        TLWSetWidgetFixedValue(this, widget,
                               zeroIsHundred && stored == 0 ? kHundredPercent : PercentShown(stored));
    }
    // The reverse of PercentShown: 50 percent is 3276800, and divided by 100 gives 32768, or 0.5.
    // A value that was not clamped comes back exactly.
    int32 ReadPercent(WidgetID widget) const { return TLWGetWidgetFixedValue(this, widget) / 100; }

    void FillStyleList() {
        RecordDefinition* definition = Definition();
        TLXListBoxHelper list = List();
        // Without this flag the selection made below could be taken for the user's, and
        // ListSelectionChanged would store the widgets under the wrong circumstances.
        fUpdating = true;
        list.SetListRedrawSuspended(1);
        list.RemoveAllListItems();
        StyleRecord* record = nullptr;
        // The records are walked by index until the lookup returns an error or no record, so no
        // count is needed beforehand.
        for (int32 n = 0; definition && GetStyleRecordByIndex(definition, n, &record, 0) == 0 && record; ++n)
            list.AddListItem(LiteralFromPString(record->name), kLVTRStyleNameCellWidgetID, -1);
        list.SetListRedrawSuspended(0);
        list.SelectListItem(0, kFalse);
        fUpdating = false;
    }

    void ShowStyleRecord() {
        TLXListBoxHelper list = List();
        // An empty name means no style was chosen yet, so the first row is taken. With an empty
        // list as well, the widgets stay as they are.
        if (gStyleRequest.name[0] == 0) {
            if (list.GetListItemCount() == 0)
                return;
            TLWPMStringToPlatformPString(list.GetListItemText(kLVTRStyleNameCellWidgetID, 0),
                                         gStyleRequest.name, kNameBytes);
        }
        gStyleRequest.operation = kRequestGet;
        gStyleRequest.result = 0;
        // The call's return value and the result in the request are both checked; if either
        // reports an error, the widgets keep their old contents.
        if (AccessCurrentStyleRecord(&gStyleRequest, 0) != 0 || gStyleRequest.result != 0)
            return;
        fUpdating = true;
        list.DeselectAllListItems(kFalse);
        list.SelectListItemsByText(kLVTRStyleNameCellWidgetID, LiteralFromPString(gStyleRequest.name),
                                   kFalse);
        fUpdating = false;
        Check(kLVTRStyleCheckPriceWidgetID, gStyleRequest.record.checkPrice != 0);
        // A newly shown style starts at its first part. The index is reset before ShowPricePart,
        // which picks the part by it.
        gStylePartIndex = 0;
        TLWSelectDropDownItem(this, kLVTRStylePartWidgetID, 0, kTrue, 0);
        ShowPricePart();
    }

    void ShowPricePart() {
        const StylePart& part = Part();
        // A stored format outside 1 to 3 falls back to button 0, so one format button is on even
        // for a value such as 7.
        const int16 format =
            part.price.format >= 1 && part.price.format <= kFormatAll ? part.price.format : 0;
        for (int16 n = 0; n <= kFormatAll; ++n)
            Check(kLVTRStyleFormatWidgetIDs[n], n == format);
        // A radix the list has no row for is shown as no selection (-1). ReadPricePart skips a
        // negative selection, so the stored value survives until the user picks another.
        const int32 radix = part.price.useRadix;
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
        // The sized button is the opposite of the superior flag; the separate sizeSymbol flag is
        // written on reading but not consulted here.
        Choose(kLVTRStyleSizedWidgetID, kLVTRStyleSuperiorWidgetID, part.currency.superior);
        TLWSetWidgetFixedValue(this, kLVTRStyleKernSymbolWidgetID, part.currency.kernSymbolValue);
        ShowPercent(kLVTRStyleSizeFirstWidgetID, part.currency.sizeSymbolValue[0], true);
        ShowPercent(kLVTRStyleSizeSecondWidgetID, part.currency.sizeSymbolValue[1], false);
    }

    void ReadPricePart() {
        // This is the part gStylePartIndex names, so callers must read before they change the
        // index.
        StylePart& part = Part();
        // If no format button is on, the part keeps its former format.
        for (int16 n = 0; n <= kFormatAll; ++n)
            if (On(kLVTRStyleFormatWidgetIDs[n]))
                part.price.format = n;
        const int32 radix = TLWGetDropDownSelection(this, kLVTRStyleRadixWidgetID);
        if (radix >= 0)
            part.price.useRadix = static_cast<int16>(radix);
        part.price.underline = On(kLVTRStyleUnderlineWidgetID) ? 1 : 0;
        // Set without asking a widget, as is kernSymbol below; the amount comes from the value
        // field.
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
        part.currency.sizeSymbol = On(kLVTRStyleSizedWidgetID) ? 1 : 0;
        part.currency.sizeSymbolValue[0] = ReadPercent(kLVTRStyleSizeFirstWidgetID);
        part.currency.sizeSymbolValue[1] = ReadPercent(kLVTRStyleSizeSecondWidgetID);
        part.currency.kernSymbol = 1;
        part.currency.kernSymbolValue = TLWGetWidgetFixedValue(this, kLVTRStyleKernSymbolWidgetID);
    }

    void StoreStyleRecord() {
        // No name means no style has been loaded, so there is nothing to store.
        if (gStyleRequest.name[0] == 0)
            return;
        ReadPricePart();
        StyleRecord& record = gStyleRequest.record;
        // The record carries its own copy of the name. After Store As it would still hold the old
        // one, so it is brought into line with the request first.
        TLWCopyPStringMax(record.name, gStyleRequest.name, sizeof record.name);
        record.checkPrice = On(kLVTRStyleCheckPriceWidgetID) ? 1 : 0;
        gStyleRequest.operation = kRequestStore;
        gStyleRequest.result = 0;
        // The front document is written only after the definition has accepted the record.
        if (AccessCurrentStyleRecord(&gStyleRequest, 0) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    void CreateDefaultStyle() {
        if (gStyleRequest.name[0] == 0)
            return;
        // The copy below overwrites the whole request, including the name the user has just given.
        // It is kept aside here and then put back in both the request and the record.
        Str31 name;
        TLWCopyPStringMax(name, gStyleRequest.name, sizeof name);
        std::memcpy(&gStyleRequest, &gMergePrefs.defaultStyleRecordRequest, sizeof gStyleRequest);
        TLWCopyPStringMax(gStyleRequest.name, name, sizeof gStyleRequest.name);
        TLWCopyPStringMax(gStyleRequest.record.name, name, sizeof gStyleRequest.record.name);
        gStyleRequest.operation = kRequestStore;
        gStyleRequest.result = 0;
        if (AccessCurrentStyleRecord(&gStyleRequest, 0) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    void DeleteStyleRecord() {
        if (gStyleRequest.name[0] == 0)
            return;
        // A definition keeps at least one style: with a count of 1 the user gets an error and
        // nothing is deleted.
        if (CountStyleRecords(Definition()) <= 1) {
            ShowNumberedError(nullptr, kOnlyStyleErr);
            return;
        }
        if (!ConfirmRecordDelete(lvmsg::kDeletePriceStyleQuestion, lvmsg::kDeletePriceStyleQuestionEnd,
                                 gStyleRequest.name))
            return;
        gStyleRequest.operation = kRequestDelete;
        gStyleRequest.result = 0;
        // Unlike the stores, which go on only after success, this call is made in either case and
        // receives the delete's result.
        StoreDefinitionInFrontDocument(AccessCurrentStyleRecord(&gStyleRequest, 0));
        TLXListBoxHelper list = List();
        // Needs the list while it still has the deleted row; ButtonPressed refills it only after
        // this method returns.
        NameAfterDeletedRow(list, kLVTRStyleNameCellWidgetID, gStyleRequest.name);
    }

    // Set while the controller itself changes the list, whose notifications are then not the user's.
    bool fUpdating = false;
};

REGISTER_IMPLEMENTATION(LVTRPriceStyleDialogController, kLVTRPriceStyleDialogControllerImpl.Get());

// The controller class is local to its source file, so the observer reaches it through this
// function. A null pointer or a controller of another class fails the cast and is ignored. Kinds
// not named below only refresh which widgets are enabled.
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
        controller->UpdateStyleWidgets();
}

bool16 RunPriceStyleDialog(ConstStringPtr preselect, int16* openerFlag) {
    // Clears what an earlier run left behind. A name of length 0 makes the dialog open on the
    // first style in the list.
    std::memset(&gStyleRequest, 0, sizeof gStyleRequest);
    if (preselect)
        TLWCopyPStringMax(gStyleRequest.name, preselect, sizeof gStyleRequest.name);
    gStyleOpenerFlag = openerFlag;
    const bool16 ran = RunDialogById(kLVTRPriceStyleDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    // The opener's variable may be gone after this call returns, so the pointer must not outlive
    // the run.
    gStyleOpenerFlag = nullptr;
    return ran;
}
