// The controller part that the dialogs listing one definition's named records (search criteria, price
// styles) share: the list of names, the record shown, and the store, copy, new and delete buttons, each
// stored at once through the kind's record accessor. A delete also writes the front document's copy of
// the definitions, so that a Cancel afterwards cannot leave the document holding the deleted record.
// A dialog supplies the widgets of its own record through the hooks; each opens the same way.
#pragma once

#include "CDialogController.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRNamedRecordDialogs.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <cstring>

// One kind of named record and the widgets of the dialog that lists it. The request (name, record,
// operation, result) is the dialog's global, which its opener preselects a name in.
template <typename Request> struct NamedRecordKind {
    using Record = decltype(Request::record);

    Request* request;
    OSErr (*access)(Request*, OSErr);
    OSErr (*byIndex)(const RecordDefinition*, int32, Record**, OSErr);
    int32 (*count)(const RecordDefinition*);
    // The preference record's request whose record a new one starts from.
    const void* defaults;
    // Set when the dialog added or deleted a record; or-ed into the opener's flag when it closes.
    int16* changed;
    int16** openerFlag;
    // What the name prompt asks for; the error when the last record would be deleted; the question
    // around the name before a delete.
    int16 userRecordKind;
    int16 onlyOneLeftError;
    int16 deleteQuestion;
    int16 deleteQuestionEnd;
    WidgetID list;
    WidgetID nameCell;
    WidgetID storeButton;
    WidgetID storeAsButton;
    WidgetID newButton;
    WidgetID deleteButton;
};

// Runs the dialog (view `rsrcID`) that lists the records of `kind`, the record named `preselect` (may be
// null) shown first; `openerFlag` (may be null) receives the changed flag when it closes. True when it ran.
template <typename Request>
bool16 RunNamedRecordDialog(const NamedRecordKind<Request>& kind, int32 rsrcID, ConstStringPtr preselect,
                            int16* openerFlag) {
    std::memset(kind.request, 0, sizeof *kind.request);
    if (preselect)
        TLWCopyPStringMax(kind.request->name, preselect, sizeof kind.request->name);
    *kind.openerFlag = openerFlag;
    const bool16 ran = RunDialogById(rsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    *kind.openerFlag = nullptr;
    return ran;
}

template <typename Request> class NamedRecordDialogController : public CDialogController {
public:
    using Kind = NamedRecordKind<Request>;
    using Record = typename Kind::Record;

    NamedRecordDialogController(IPMUnknown* boss, const Kind& kind) : CDialogController(boss), fKind(kind) {}

    void InitializeDialogFields() override {
        *fKind.changed = 0;
        FillLists();
        ShowRecord();
        UpdateWidgets();
    }

    void ApplyDialogFields(WidgetID) override {
        StoreRecord();
        RewriteFrontDocumentDefinitionLink();
        TellOpener();
    }

    void UserCancelled() override { TellOpener(); }

    void ListSelectionChanged() {
        if (fUpdating)
            return;
        TLXListBoxHelper list = List();
        const int32 row = list.GetSelectedListIndex();
        if (row >= 0) {
            StoreRecord();
            TLWPMStringToPlatformPString(list.GetListItemText(fKind.nameCell, row), Req().name, kNameBytes);
            ShowRecord();
        }
        UpdateWidgets();
    }

    void ButtonPressed(WidgetID button) {
        if (button == fKind.storeButton) {
            StoreRecord();
            ShowRecord();
        } else if (button == fKind.storeAsButton || button == fKind.newButton) {
            const bool copy = button == fKind.storeAsButton;
            Str31 name;
            if (AskRecordName(fKind.userRecordKind, copy ? Req().name : nullptr, name)) {
                TLWCopyPStringMax(Req().name, name, sizeof Req().name);
                if (copy)
                    StoreRecord();
                else
                    CreateDefaultRecord();
                FillLists();
                ShowRecord();
                *fKind.changed = 1;
            }
        } else if (button == fKind.deleteButton) {
            DeleteRecord();
            FillLists();
            ShowRecord();
            *fKind.changed = 1;
        }
        UpdateWidgets();
    }

    // Enables and fills the widgets that follow others.
    virtual void UpdateWidgets() = 0;

protected:
    // The shown record's widgets into the record, and back.
    virtual void ReadRecordWidgets(Record& record) = 0;
    virtual void ShowRecordWidgets(const Record& record) = 0;
    // The lists beside the names, filled after them.
    virtual void FillOtherLists(const RecordDefinition*) {}
    // A new record, after it took the defaults and its name.
    virtual void AdjustNewRecord(Record&) {}

    static RecordDefinition* Definition() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
        return definition;
    }
    bool On(WidgetID widget) const { return TLWGetTriState(this, widget) == 2; }
    void Check(WidgetID widget, bool on) { TLWSetTriState(this, widget, on ? 2 : 1); }
    Request& Req() const { return *fKind.request; }

    // Set while the controller itself changes the list, whose notifications are then not the user's.
    bool fUpdating = false;

private:
    static constexpr int16 kNameBytes = 31;

    TLXListBoxHelper List() { return TLXListBoxHelper(this, kLVTRPluginID, fKind.list); }

    void TellOpener() {
        if (int16* flag = *fKind.openerFlag)
            *flag |= *fKind.changed;
    }

    OSErr Access(int16 operation) {
        Req().operation = operation;
        Req().result = 0;
        return fKind.access(&Req(), 0);
    }

    void FillLists() {
        RecordDefinition* definition = Definition();
        TLXListBoxHelper list = List();
        fUpdating = true;
        list.SetListRedrawSuspended(1);
        list.RemoveAllListItems();
        Record* record = nullptr;
        for (int32 n = 0; definition && fKind.byIndex(definition, n, &record, 0) == 0 && record; ++n)
            list.AddListItem(LiteralFromPString(record->name), fKind.nameCell, -1);
        list.SetListRedrawSuspended(0);
        list.SelectListItem(0, kFalse);
        fUpdating = false;
        FillOtherLists(definition);
    }

    // The preselected record, or the first one listed when none is.
    void ShowRecord() {
        TLXListBoxHelper list = List();
        if (Req().name[0] == 0) {
            if (list.GetListItemCount() == 0)
                return;
            TLWPMStringToPlatformPString(list.GetListItemText(fKind.nameCell, 0), Req().name, kNameBytes);
        }
        if (Access(kRequestGet) != 0 || Req().result != 0)
            return;
        fUpdating = true;
        list.DeselectAllListItems(kFalse);
        list.SelectListItemsByText(fKind.nameCell, LiteralFromPString(Req().name), kFalse);
        fUpdating = false;
        ShowRecordWidgets(Req().record);
    }

    void StoreRecord() {
        if (Req().name[0] == 0)
            return;
        Record& record = Req().record;
        ReadRecordWidgets(record);
        TLWCopyPStringMax(record.name, Req().name, sizeof record.name);
        if (Access(kRequestStore) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    void CreateDefaultRecord() {
        if (Req().name[0] == 0)
            return;
        Str31 name;
        TLWCopyPStringMax(name, Req().name, sizeof name);
        std::memcpy(&Req(), fKind.defaults, sizeof(Request));
        TLWCopyPStringMax(Req().name, name, sizeof Req().name);
        TLWCopyPStringMax(Req().record.name, name, sizeof Req().record.name);
        AdjustNewRecord(Req().record);
        if (Access(kRequestStore) == 0)
            StoreDefinitionInFrontDocument(0);
    }

    void DeleteRecord() {
        if (Req().name[0] == 0)
            return;
        if (fKind.count(Definition()) <= 1) {
            ShowNumberedError(nullptr, fKind.onlyOneLeftError);
            return;
        }
        if (!ConfirmRecordDelete(fKind.deleteQuestion, fKind.deleteQuestionEnd, Req().name))
            return;
        StoreDefinitionInFrontDocument(Access(kRequestDelete));
        TLXListBoxHelper list = List();
        NameAfterDeletedRow(list, fKind.nameCell, Req().name);
    }

    const Kind& fKind;
};
