// The search criteria dialog's controller and its observer: the records of the current definition,
// the shown record's widgets, and the record operations, each stored at once.
#include "CDialogController.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/FieldText.h"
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
#include "ui/dialogs/common/LVTRStoredNameDropDowns.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRNamedRecordDialogController.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <utility>
#include <vector>

// Shared by the dialog base, through kCriteriaKind, and by FillOtherLists, which reads the
// fragment names straight from it. There is one request for the whole program, so two of these
// dialogs could not work side by side.
SearchCriteriaRequest gCriteriaRequest;
int16 gCriteriaDialogChanged = 0;

namespace {
// Points at the opener's own variable, which therefore has to outlive the dialog; null when the
// opener wants no flag.
int16* gCriteriaOpenerFlag = nullptr;

constexpr int16 kOnlyCriteriaErr = 91;
constexpr int32 kMaxListedFields = 1500;
constexpr int16 kCriteriaTextBytes = 31;
// The table below passes the address of the preferences' default request as the defaults for this
// record type. The check compares sizes only, so a changed field in one struct needs the same
// change in the other.
static_assert(sizeof(PrefsSearchCriteriaRequest) == sizeof(SearchCriteriaRequest),
              "the default criteria are a whole request");

// Ties the generic named-record dialog to search criteria: the shared request, the access
// functions, the defaults, the flags, the messages and the widgets of the list and the record
// buttons. The values are matched by position, so their order must follow the members of
// NamedRecordKind. It holds addresses of globals, so the base works on those variables themselves
// and not on copies.
const NamedRecordKind<SearchCriteriaRequest> kCriteriaKind = {
    &gCriteriaRequest,
    &AccessCurrentSearchCriteria,
    &GetSearchCriteriaByIndex,
    &CountSearchCriteria,
    &gMergePrefs.defaultSearchCriteriaRequest,
    &gCriteriaDialogChanged,
    &gCriteriaOpenerFlag,
    kUserRecordSearchCriteria,
    kOnlyCriteriaErr,
    lvmsg::kDeleteSearchCriteriaQuestion,
    lvmsg::kDeleteSearchCriteriaQuestionEnd,
    kLVTRCriteriaListWidgetID,
    kLVTRCriteriaNameCellWidgetID,
    kLVTRCriteriaStoreWidgetID,
    kLVTRCriteriaStoreAsWidgetID,
    kLVTRCriteriaNewWidgetID,
    kLVTRCriteriaDeleteWidgetID,
};
} // namespace

// The base class handles the list and the record operations; this class supplies the parts that
// depend on the record type. FillOtherLists fills the drop-downs, ShowRecordWidgets and
// ReadRecordWidgets move a record to and from the widgets, AdjustNewRecord completes a new one,
// and UpdateWidgets settles what is enabled and visible. A field added to the record needs a line
// in both the show and the read method.
class LVTRSearchCriteriaDialogController : public NamedRecordDialogController<SearchCriteriaRequest> {
public:
    explicit LVTRSearchCriteriaDialogController(IPMUnknown* boss)
        : NamedRecordDialogController(boss, kCriteriaKind) {}

    // Derives every state from the check boxes and the access mode, not from the record, so it can
    // run after each click before anything is stored. Disabling a widget leaves its contents
    // alone.
    void UpdateWidgets() override {
        const bool prefix = On(kLVTRCriteriaPrefixOnWidgetID);
        const bool suffix = On(kLVTRCriteriaSuffixOnWidgetID);
        TLWEnableWidget(this, kLVTRCriteriaPrefixWidgetID, prefix ? 1 : 0);
        TLWEnableWidget(this, kLVTRCriteriaSuffixWidgetID, suffix ? 1 : 0);
        int32 searches = 0;
        for (int32 i = 0; i < kFieldSearchSlots; ++i) {
            const bool on = On(kLVTRCriteriaSearchOnWidgetIDs[i]);
            searches += on ? 1 : 0;
            TLWEnableWidget(this, kLVTRCriteriaSearchFieldWidgetIDs[i], on ? 1 : 0);
            TLWEnableWidget(this, kLVTRCriteriaSearchStringWidgetIDs[i], on ? 1 : 0);
        }
        // The context choice applies between searches, so it needs at least two that are on;
        // ReadRecordWidgets uses the same limit and stores 0 below it.
        TLWEnableWidget(this, kLVTRCriteriaContextWidgetID, searches >= 2 ? 1 : 0);
        SetTextControlData(kLVTRCriteriaDefinitionWidgetID, LiteralFromPString(GetCurrentDefinitionName()));
        // An edited mode of 0 or more wins over the stored one. A negative value means none is
        // being edited, and the mode then comes from the current definition, or from 0 when there
        // is no definition.
        int16 mode = gEditedDataAccessMode;
        if (mode < 0) {
            const RecordDefinition* definition = Definition();
            mode = GetDataAccessMode(definition ? static_cast<int16>(definition->fixed.dataAccessMode) : 0);
        }
        // The mode picks which group is visible: the request list for HTTP, the statement list for
        // ODBC, the field searches for files. A mode that matches none of them hides all three
        // groups.
        for (WidgetID widget : {kLVTRCriteriaReqLabelWidgetID, kLVTRCriteriaReqWidgetID}) {
            TLWShowWidget(this, widget, mode == kRemoteModeHTTP ? 1 : 0);
            TLWEnableWidget(this, widget, mode == kRemoteModeHTTP ? 1 : 0);
        }
        for (WidgetID widget : {kLVTRCriteriaSqlLabelWidgetID, kLVTRCriteriaSqlWidgetID}) {
            TLWShowWidget(this, widget, mode == kRemoteModeODBC ? 1 : 0);
            TLWEnableWidget(this, widget, mode == kRemoteModeODBC ? 1 : 0);
        }
        // The three field searches' twelve widgets, labels included.
        for (uint32 id = kLVTRCriteriaSearchOnWidgetIDs[0].Get();
             id <= kLVTRCriteriaSearchStringWidgetIDs[2].Get(); ++id)
            TLWShowWidget(this, WidgetID(id), mode == kRemoteModeFile ? 1 : 0);
    }

private:
    // The InterfacePtr drops its reference on return, so callers receive a borrowed pointer: they
    // use it at once and must not release it.
    IPanelControlData* Panel() const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }
    // Each destination must have room for a string converted with the limit of kCriteriaTextBytes;
    // the prefix, the suffix and the three search strings all pass through here.
    void Text(WidgetID widget, StringPtr destination) const {
        TLWPMStringToPlatformPString(GetTextControlData(widget), destination, kCriteriaTextBytes);
    }

    // The field drop-downs and the stored statements of the definition's source.
    void FillOtherLists(const RecordDefinition* definition) override {
        // Fields without a column sort after every numbered one.
        std::vector<std::pair<int32, const uchar*>> fields;
        // Without a definition the loop does not run and the drop-downs end up empty. The
        // collected name pointers lead into the definition itself, so they are good only while it
        // stays unchanged, which covers their use in this method.
        for (int32 i = 0; definition && i < kMaxListedFields; ++i) {
            const FieldNameEntry& entry = definition->fixed.fieldName[i];
            if (entry.name[0] == 0)
                break;
            const int16 column = GetFieldIndexByName(definition, entry.name);
            // A negative column becomes INT32_MAX: fields with columns 3, -1 and 1 are sorted as
            // 1, 3 and then the one without a column.
            fields.emplace_back(column < 0 ? INT32_MAX : column, entry.name);
        }
        // The stable sort keeps fields with equal keys, such as several without a column, in
        // definition order. With the preference off, the whole list stays in definition order.
        if (gMergePrefs.orderFieldsByPosition)
            std::stable_sort(fields.begin(), fields.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        for (WidgetID widget : kLVTRCriteriaSearchFieldWidgetIDs) {
            ClearDropDown(Panel(), widget);
            for (const auto& field : fields)
                AddDropDownItemPString(Panel(), widget, field.second, kTLWDropDownAppend, 0);
            // Gives each slot a defined selection until ShowRecordWidgets picks the record's own
            // field.
            TLWSelectListItemIfAny(this, widget, 0);
        }
        static const uchar kNoSource[] = "";
        // Both stored-name lists are filled whatever the mode is, because UpdateWidgets only
        // decides which of them shows. The fragment names come from the shared gCriteriaRequest
        // rather than from a parameter, so what it holds at the time of the call matters.
        FillStoredNameDropDown(
            Panel(), kLVTRCriteriaSqlWidgetID, "0x1B9B00kLVTREditDbDefSQLProloguePopupItem1Key",
            StoredNameSource::kOdbcStatements, definition ? definition->fixed.odbcDataSourceName : kNoSource,
            gCriteriaRequest.record.sqlFragment);
        FillStoredNameDropDown(
            Panel(), kLVTRCriteriaReqWidgetID, "0x1B9B00kLVTREditDbDefREQProloguePopupItem1Key",
            StoredNameSource::kHttpRequests, definition ? definition->fixed.httpDataSourceName : kNoSource,
            gCriteriaRequest.record.reqFragment);
    }

    // Selects fields and fragments by name, so the drop-downs must have been filled by
    // FillOtherLists before. Texts are shown even when their check box is off.
    void ShowRecordWidgets(const SearchCriteria& record) override {
        Check(kLVTRCriteriaPrefixOnWidgetID, record.prefix.on);
        SetTextControlData(kLVTRCriteriaPrefixWidgetID, LiteralFromPString(record.prefix.text));
        Check(kLVTRCriteriaSuffixOnWidgetID, record.suffix.on);
        SetTextControlData(kLVTRCriteriaSuffixWidgetID, LiteralFromPString(record.suffix.text));
        for (int32 i = 0; i < kFieldSearchSlots; ++i) {
            Check(kLVTRCriteriaSearchOnWidgetIDs[i], record.fieldSearch[i].enable);
            SelectDropDownItemByPString(Panel(), kLVTRCriteriaSearchFieldWidgetIDs[i],
                                        record.fieldSearch[i].field, 1);
            SetTextControlData(kLVTRCriteriaSearchStringWidgetIDs[i],
                               LiteralFromPString(record.fieldSearch[i].string));
        }
        SelectStoredName(Panel(), kLVTRCriteriaSqlWidgetID, record.sqlFragment);
        SelectStoredName(Panel(), kLVTRCriteriaReqWidgetID, record.reqFragment);
        // The record counts the context from 1 and the drop-down from 0: a stored 2 selects item
        // 1. A stored 0, meaning fewer than two searches, also shows item 0.
        TLWSelectDropDownItem(this, kLVTRCriteriaContextWidgetID,
                              record.context >= 1 ? record.context - 1 : 0, kTrue, 0);
        Check(kLVTRCriteriaCaseWidgetID, record.caseSense);
    }

    // The reverse of ShowRecordWidgets. Texts and fields are read even when their check box is
    // off, so a search that is switched off keeps its contents in the record.
    void ReadRecordWidgets(SearchCriteria& record) override {
        record.prefix.on = On(kLVTRCriteriaPrefixOnWidgetID) ? 1 : 0;
        Text(kLVTRCriteriaPrefixWidgetID, record.prefix.text);
        record.suffix.on = On(kLVTRCriteriaSuffixOnWidgetID) ? 1 : 0;
        Text(kLVTRCriteriaSuffixWidgetID, record.suffix.text);
        int32 searches = 0;
        for (int32 i = 0; i < kFieldSearchSlots; ++i) {
            FieldSearch& search = record.fieldSearch[i];
            search.enable = On(kLVTRCriteriaSearchOnWidgetIDs[i]) ? 1 : 0;
            searches += search.enable;
            // The field is kept by name and not by position, because its position in the list
            // changes with the orderFieldsByPosition preference.
            GetDropDownItemPString(Panel(), kLVTRCriteriaSearchFieldWidgetIDs[i], -1, search.field,
                                   sizeof search.field);
            Text(kLVTRCriteriaSearchStringWidgetIDs[i], search.string);
        }
        // With two searches on and the second item selected, index 1 is stored as 2. With only one
        // search on, 0 is stored whatever the drop-down shows, so the earlier choice is not kept.
        record.context =
            searches < 2
                ? 0
                : static_cast<int16>(TLWGetDropDownSelection(this, kLVTRCriteriaContextWidgetID) + 1);
        ReadStoredName(Panel(), kLVTRCriteriaSqlWidgetID, &record.sqlFragment);
        ReadStoredName(Panel(), kLVTRCriteriaReqWidgetID, &record.reqFragment);
        record.caseSense = On(kLVTRCriteriaCaseWidgetID) ? 1 : 0;
    }

    // A new record searches the first listed field in each slot.
    void AdjustNewRecord(SearchCriteria& record) override {
        // Takes the names from the filled drop-downs, so "first" follows the order in use there.
        // When a list is empty, the slot keeps the field the new record came with.
        for (int32 i = 0; i < kFieldSearchSlots; ++i)
            if (TLWGetListItemCount(this, kLVTRCriteriaSearchFieldWidgetIDs[i]) > 0)
                GetDropDownItemPString(Panel(), kLVTRCriteriaSearchFieldWidgetIDs[i], 0,
                                       record.fieldSearch[i].field, sizeof record.fieldSearch[i].field);
    }
};

REGISTER_IMPLEMENTATION(LVTRSearchCriteriaDialogController, kLVTRSearchCriteriaDialogControllerImpl.Get());

void CriteriaDialogEvent(IDialogController* boss, CriteriaDialogEventKind kind, WidgetID widget) {
    // The observer knows only the interface; the cast reaches the methods of this class, and a
    // null or different controller makes the event do nothing.
    auto* controller = dynamic_cast<LVTRSearchCriteriaDialogController*>(boss);
    if (!controller)
        return;
    // Only a button event uses the widget ID, to tell the four buttons apart. A check box click
    // just refreshes the widget states; the record takes up the new value when ReadRecordWidgets
    // runs.
    if (kind == CriteriaDialogEventKind::kListSelection)
        controller->ListSelectionChanged();
    else if (kind == CriteriaDialogEventKind::kButton)
        controller->ButtonPressed(widget);
    else
        controller->UpdateWidgets();
}

bool16 RunSearchCriteriaDialog(ConstStringPtr preselect, int16* openerFlag) {
    return RunNamedRecordDialog(kCriteriaKind, kLVTRSearchCriteriaDialogRsrcID, preselect, openerFlag);
}
