// The search criteria dialog's controller and its observer: the records of the current definition,
// the shown record's widgets, and the record operations, each stored at once.
#include "CDialogController.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/DefinitionStore.h"
#include "data/FieldText.h"
#include "data/RemoteSources.h"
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
#include "ui/dialogs/LVTREditDbDefDialog.h"
#include "ui/dialogs/LVTRNameDialogs.h"
#include "ui/dialogs/LVTRNamedRecordDialogs.h"
#include "ui/dialogs/LVTRSearchCriteriaDialog.h"
#include "ui/dialogs/LVTRStoredNameDropDowns.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// The record being worked on, shared by the opener and the controller. Its name says which record
// is shown and is the key of each get, store and delete; an empty name means that none is chosen
// yet.
SearchCriteriaRequest gCriteriaRequest;
// Cleared when the dialog starts and combined into the opener's flag on both OK and Cancel.
int16 gCriteriaDialogChanged = 0;

namespace {
// The opener's changed flag, or null when it wants none. It points at the caller's variable, so it
// is set only while RunSearchCriteriaDialog runs.
int16* gCriteriaOpenerFlag = nullptr;

constexpr int16 kOnlyCriteriaErr = 91;
// Upper bound of the walk over the definition's field names, which ends earlier at the first empty
// name.
constexpr int32 kMaxListedFields = 1500;
constexpr int16 kCriteriaTextBytes = 31;
// CreateDefaultCriteria copies the preference bytes straight over the request, so both must have
// the same size. The check covers the size only; the order of the fields has to match as well.
static_assert(sizeof(PrefsSearchCriteriaRequest) == sizeof(SearchCriteriaRequest),
              "the default criteria are a whole request");

} // namespace

// Moves one search criteria record between the dialog's widgets and the current definition.
// StoreCriteriaRecord reads the widgets into the shared request and stores it, ShowCriteriaRecord
// fetches the record named there and fills the widgets, and UpdateCriteriaWidgets then adapts what
// is enabled and visible. Whatever changes the request's name must store the old record first if
// its edits are to be kept.
class LVTRSearchCriteriaDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The lists come first, because showing a record selects rows and drop-down items in them and
    // takes the first row's name when none was preselected. The widgets come last, since their
    // state depends on the check boxes just set.
    void InitializeDialogFields() override {
        gCriteriaDialogChanged = 0;
        FillCriteriaDialogLists();
        ShowCriteriaRecord();
        UpdateCriteriaWidgets();
    }

    // Stores the edits of the shown record, which no button or selection may have stored yet,
    // before the link in the front document is rewritten.
    void ApplyDialogFields(WidgetID) override {
        StoreCriteriaRecord();
        RewriteFrontDocumentDefinitionLink();
        if (gCriteriaOpenerFlag)
            *gCriteriaOpenerFlag |= gCriteriaDialogChanged;
    }

    // Cancel drops only the unstored edits of the shown record. Earlier operations were stored at
    // once and stay, so the opener still has to hear of them.
    void UserCancelled() override {
        if (gCriteriaOpenerFlag)
            *gCriteriaOpenerFlag |= gCriteriaDialogChanged;
    }

    void ListSelectionChanged() {
        // Filling the list or selecting a row from code must not store the half-filled widgets as
        // if the user had moved on.
        if (fUpdating)
            return;
        TLXListBoxHelper list = List();
        const int32 row = list.GetSelectedListIndex();
        if (row >= 0) {
            // The old record is stored while the request still carries its name. After the next
            // statement the same widget contents would be written under the newly selected name.
            StoreCriteriaRecord();
            TLWPMStringToPlatformPString(list.GetListItemText(kLVTRCriteriaNameCellWidgetID, row),
                                         gCriteriaRequest.name, kCriteriaTextBytes);
            ShowCriteriaRecord();
        }
        UpdateCriteriaWidgets();
    }

    // Carries out one of the record buttons and then brings the widgets up to date, also when the
    // user gave no name or the button is an unknown one.
    void ButtonPressed(WidgetID button) {
        if (button == kLVTRCriteriaStoreWidgetID) {
            StoreCriteriaRecord();
            ShowCriteriaRecord();
        } else if (button == kLVTRCriteriaStoreAsWidgetID || button == kLVTRCriteriaNewWidgetID) {
            // Store As offers the current name and saves the widgets' contents under the new one;
            // New starts without a name and takes the default criteria.
            const bool copy = button == kLVTRCriteriaStoreAsWidgetID;
            Str31 name;
            if (AskRecordName(kUserRecordSearchCriteria, copy ? gCriteriaRequest.name : nullptr, name)) {
                // Both ways of creating the record take its name from the request, so it has to be
                // set before either runs.
                TLWCopyPStringMax(gCriteriaRequest.name, name, sizeof gCriteriaRequest.name);
                if (copy)
                    StoreCriteriaRecord();
                else
                    CreateDefaultCriteria();
                // Refilling selects row 0, but the request still names the new record, so showing
                // it afterwards moves the selection there.
                FillCriteriaDialogLists();
                ShowCriteriaRecord();
                gCriteriaDialogChanged = 1;
            }
        } else if (button == kLVTRCriteriaDeleteWidgetID) {
            DeleteCriteriaRecord();
            FillCriteriaDialogLists();
            ShowCriteriaRecord();
            gCriteriaDialogChanged = 1;
        }
        UpdateCriteriaWidgets();
    }

    // Derives the enabled and visible widgets from the check boxes and the access mode; it stores
    // nothing and can run at any time. The last loop counts through the widget IDs, so those from
    // the first search check box to the third search text must stay consecutive.
    void UpdateCriteriaWidgets() {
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
        // The context joins searches, so it needs at least two of them. StoreCriteriaRecord
        // applies the same limit and writes 0 below it.
        TLWEnableWidget(this, kLVTRCriteriaContextWidgetID, searches >= 2 ? 1 : 0);
        SetTextControlData(kLVTRCriteriaDefinitionWidgetID, LiteralFromPString(GetCurrentDefinitionName()));
        // A mode chosen in an open definition editor wins over the stored one, as it may not be
        // saved yet. A negative value means no editor is open; the definition's own mode then
        // counts, or 0 when no definition is found.
        int16 mode = gEditedDataAccessMode;
        if (mode < 0) {
            const RecordDefinition* definition = Definition();
            mode = GetDataAccessMode(definition ? static_cast<int16>(definition->fixed.dataAccessMode) : 0);
        }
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
    // The pointer carries no reference for the caller, who must not release it.
    IPanelControlData* Panel() const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }
    TLXListBoxHelper List() { return TLXListBoxHelper(this, kLVTRPluginID, kLVTRCriteriaListWidgetID); }
    // Only state 2 counts as on, so a mixed box reads as off. Check writes the matching values, 2
    // for on and 1 for off.
    bool On(WidgetID widget) const { return TLWGetTriState(this, widget) == 2; }
    void Check(WidgetID widget, uint8 on) { TLWSetTriState(this, widget, on ? 2 : 1); }
    // Looked up by name at each call, so no pointer is kept across a store. The result is null
    // when the lookup finds nothing.
    static RecordDefinition* Definition() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
        return definition;
    }
    void Text(WidgetID widget, StringPtr destination) const {
        TLWPMStringToPlatformPString(GetTextControlData(widget), destination, kCriteriaTextBytes);
    }

    // Rebuilds the list of records and the drop-downs from the current definition. Without a
    // definition the record list and the field drop-downs end up empty, and the stored names are
    // asked for with an empty source.
    void FillCriteriaDialogLists() {
        RecordDefinition* definition = Definition();
        TLXListBoxHelper list = List();
        // Removing, adding and selecting rows can each notify the observer; the flag makes
        // ListSelectionChanged ignore that.
        fUpdating = true;
        list.SetListRedrawSuspended(1);
        list.RemoveAllListItems();
        SearchCriteria* record = nullptr;
        for (int32 n = 0; definition && GetSearchCriteriaByIndex(definition, n, &record, 0) == 0 && record;
             ++n)
            list.AddListItem(LiteralFromPString(record->name), kLVTRCriteriaNameCellWidgetID, -1);
        list.SetListRedrawSuspended(0);
        list.SelectListItem(0, kFalse);
        fUpdating = false;

        // Fields without a column sort after every numbered one.
        std::vector<std::pair<int32, const uchar*>> fields;
        for (int32 i = 0; definition && i < kMaxListedFields; ++i) {
            const FieldNameEntry& entry = definition->fixed.fieldName[i];
            if (entry.name[0] == 0)
                break;
            const int16 column = GetFieldIndexByName(definition, entry.name);
            // The pair keeps a pointer to the name inside the definition, not a copy, so the
            // definition must stay unchanged until the drop-downs are filled.
            fields.emplace_back(column < 0 ? INT32_MAX : column, entry.name);
        }
        // The stable sort keeps the definition's order among equal keys. With A in column 3, B
        // without a column and C in column 1, the drop-downs list C, A, B; without the preference
        // they list A, B, C.
        if (gMergePrefs.orderFieldsByPosition)
            std::stable_sort(fields.begin(), fields.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        for (WidgetID widget : kLVTRCriteriaSearchFieldWidgetIDs) {
            ClearDropDown(Panel(), widget);
            for (const auto& field : fields)
                AddDropDownItemPString(Panel(), widget, field.second, kTLWDropDownAppend, 0);
            TLWSelectListItemIfAny(this, widget, 0);
        }
        static const uchar kNoSource[] = "";
        FillStoredNameDropDown(
            Panel(), kLVTRCriteriaSqlWidgetID, "0x1B9B00kLVTREditDbDefSQLProloguePopupItem1Key",
            StoredNameSource::kOdbcStatements, definition ? definition->fixed.odbcDataSourceName : kNoSource,
            gCriteriaRequest.record.sqlFragment);
        FillStoredNameDropDown(
            Panel(), kLVTRCriteriaReqWidgetID, "0x1B9B00kLVTREditDbDefREQProloguePopupItem1Key",
            StoredNameSource::kHttpRequests, definition ? definition->fixed.httpDataSourceName : kNoSource,
            gCriteriaRequest.record.reqFragment);
    }

    // Fetches the record named in the request and fills the widgets from it. If the list is empty
    // or the fetch fails, the widgets keep what they showed.
    void ShowCriteriaRecord() {
        TLXListBoxHelper list = List();
        // No name yet: the first row's record is taken. This is how the dialog opens without a
        // preselected record.
        if (gCriteriaRequest.name[0] == 0) {
            if (list.GetListItemCount() == 0)
                return;
            TLWPMStringToPlatformPString(list.GetListItemText(kLVTRCriteriaNameCellWidgetID, 0),
                                         gCriteriaRequest.name, kCriteriaTextBytes);
        }
        gCriteriaRequest.operation = kRequestGet;
        gCriteriaRequest.result = 0;
        // The call can fail by its return value or by the result in the request; both must be 0
        // before the record is used.
        if (AccessCurrentSearchCriteria(&gCriteriaRequest, 0) != 0 || gCriteriaRequest.result != 0)
            return;
        const SearchCriteria& record = gCriteriaRequest.record;
        fUpdating = true;
        list.DeselectAllListItems(kFalse);
        list.SelectListItemsByText(kLVTRCriteriaNameCellWidgetID, LiteralFromPString(gCriteriaRequest.name),
                                   kFalse);
        fUpdating = false;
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
        // The stored context counts from 1 and the drop-down's rows from 0: context 2 selects row
        // 1. A stored 0, meaning no context, also selects row 0.
        TLWSelectDropDownItem(this, kLVTRCriteriaContextWidgetID,
                              record.context >= 1 ? record.context - 1 : 0, kTrue, 0);
        Check(kLVTRCriteriaCaseWidgetID, record.caseSense);
    }

    // Reads all the widgets into the request's record and stores it under the request's name;
    // without a name there is nothing to store to.
    void StoreCriteriaRecord() {
        if (gCriteriaRequest.name[0] == 0)
            return;
        SearchCriteria& record = gCriteriaRequest.record;
        // The record carries its name a second time, so it has to follow the request's name, which
        // Store As has just changed.
        TLWCopyPStringMax(record.name, gCriteriaRequest.name, sizeof record.name);
        record.prefix.on = On(kLVTRCriteriaPrefixOnWidgetID) ? 1 : 0;
        Text(kLVTRCriteriaPrefixWidgetID, record.prefix.text);
        record.suffix.on = On(kLVTRCriteriaSuffixOnWidgetID) ? 1 : 0;
        Text(kLVTRCriteriaSuffixWidgetID, record.suffix.text);
        int32 searches = 0;
        for (int32 i = 0; i < kFieldSearchSlots; ++i) {
            FieldSearch& search = record.fieldSearch[i];
            search.enable = On(kLVTRCriteriaSearchOnWidgetIDs[i]) ? 1 : 0;
            searches += search.enable;
            GetDropDownItemPString(Panel(), kLVTRCriteriaSearchFieldWidgetIDs[i], -1, search.field,
                                   sizeof search.field);
            Text(kLVTRCriteriaSearchStringWidgetIDs[i], search.string);
        }
        // Two active searches with row 1 selected store 2, the reverse of what ShowCriteriaRecord
        // does. With a single active search the row is ignored and 0 is stored.
        record.context =
            searches < 2
                ? 0
                : static_cast<int16>(TLWGetDropDownSelection(this, kLVTRCriteriaContextWidgetID) + 1);
        ReadStoredName(Panel(), kLVTRCriteriaSqlWidgetID, &record.sqlFragment);
        ReadStoredName(Panel(), kLVTRCriteriaReqWidgetID, &record.reqFragment);
        record.caseSense = On(kLVTRCriteriaCaseWidgetID) ? 1 : 0;
        gCriteriaRequest.operation = kRequestStore;
        gCriteriaRequest.result = 0;
        // The front document's definition is updated only after the store has succeeded.
        if (AccessCurrentSearchCriteria(&gCriteriaRequest, 0) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    // Stores a new record made from the preferences' default criteria, under the name already
    // placed in the request.
    void CreateDefaultCriteria() {
        if (gCriteriaRequest.name[0] == 0)
            return;
        // The copy below overwrites the whole request, its name included, so the new name is put
        // aside first and written back to both places.
        Str31 name;
        TLWCopyPStringMax(name, gCriteriaRequest.name, sizeof name);
        std::memcpy(&gCriteriaRequest, &gMergePrefs.defaultSearchCriteriaRequest, sizeof gCriteriaRequest);
        TLWCopyPStringMax(gCriteriaRequest.name, name, sizeof gCriteriaRequest.name);
        TLWCopyPStringMax(gCriteriaRequest.record.name, name, sizeof gCriteriaRequest.record.name);
        // The default criteria do not come from this definition's field list, so each search takes
        // the first field offered in its drop-down. With an empty drop-down the default's field
        // name stays.
        for (int32 i = 0; i < kFieldSearchSlots; ++i)
            if (TLWGetListItemCount(this, kLVTRCriteriaSearchFieldWidgetIDs[i]) > 0)
                GetDropDownItemPString(Panel(), kLVTRCriteriaSearchFieldWidgetIDs[i], 0,
                                       gCriteriaRequest.record.fieldSearch[i].field,
                                       sizeof gCriteriaRequest.record.fieldSearch[i].field);
        gCriteriaRequest.operation = kRequestStore;
        gCriteriaRequest.result = 0;
        if (AccessCurrentSearchCriteria(&gCriteriaRequest, 0) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    void DeleteCriteriaRecord() {
        if (gCriteriaRequest.name[0] == 0)
            return;
        // The last record cannot be deleted: with a count of 1 the user gets error 91 and nothing
        // changes.
        if (CountSearchCriteria(Definition()) <= 1) {
            ShowNumberedError(nullptr, kOnlyCriteriaErr);
            return;
        }
        if (!ConfirmRecordDelete(lvmsg::kDeleteSearchCriteriaQuestion,
                                 lvmsg::kDeleteSearchCriteriaQuestionEnd, gCriteriaRequest.name))
            return;
        gCriteriaRequest.operation = kRequestDelete;
        gCriteriaRequest.result = 0;
        // Unlike the stores, the delete hands its result on to the document update instead of
        // testing it here.
        StoreDefinitionInFrontDocument(AccessCurrentSearchCriteria(&gCriteriaRequest, 0));
        // The list still shows the deleted row, as the caller refills it only afterwards. The
        // row's place is needed to pick the name that is shown next.
        TLXListBoxHelper list = List();
        NameAfterDeletedRow(list, kLVTRCriteriaNameCellWidgetID, gCriteriaRequest.name);
    }

    // Set while the controller itself changes the list, whose notifications are then not the user's.
    bool fUpdating = false;
};

REGISTER_IMPLEMENTATION(LVTRSearchCriteriaDialogController, kLVTRSearchCriteriaDialogControllerImpl.Get());

// The observer's way into the controller, whose class is defined only here. A null boss or another
// kind of controller is ignored, and the widget matters for button events alone.
void CriteriaDialogEvent(IDialogController* boss, CriteriaDialogEventKind kind, WidgetID widget) {
    auto* controller = dynamic_cast<LVTRSearchCriteriaDialogController*>(boss);
    if (!controller)
        return;
    if (kind == CriteriaDialogEventKind::kListSelection)
        controller->ListSelectionChanged();
    else if (kind == CriteriaDialogEventKind::kButton)
        controller->ButtonPressed(widget);
    else
        controller->UpdateCriteriaWidgets();
}

// Runs the dialog on the preselected record; with null or an empty name it opens on the first one.
// The changed flag is combined into *openerFlag by OR, so the caller must set it beforehand, and a
// value already there survives.
bool16 RunSearchCriteriaDialog(ConstStringPtr preselect, int16* openerFlag) {
    // Clears what an earlier run left behind, so that its name cannot pass for a preselection.
    std::memset(&gCriteriaRequest, 0, sizeof gCriteriaRequest);
    if (preselect)
        TLWCopyPStringMax(gCriteriaRequest.name, preselect, sizeof gCriteriaRequest.name);
    gCriteriaOpenerFlag = openerFlag;
    const bool16 ran = RunDialogById(kLVTRSearchCriteriaDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    // The caller's variable may be gone after the return, so the pointer to it is dropped here.
    gCriteriaOpenerFlag = nullptr;
    return ran;
}
