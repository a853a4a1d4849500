/*
 * Implements the dialog that edits one criterion and one action, shared by action frames and
 * variable tables through a template on the record and a table of widgets, texts and preference
 * member. The controller copies the exchange's result into its edit record, fills the controls
 * from it, reads them back on validation and copies edit to result on OK. Preferences are handled
 * likewise, on a private copy that reaches gMergePrefs only on OK. The observer forwards list
 * changes and the default button to the controller.
 */
#include "ui/dialogs/links/LVTRAttrRecordDialogController.h"
#include "ui/dialogs/links/LVTRActionFrameEditAttrDialog.h"
#include "ui/dialogs/links/LVTRVarTableEditAttrDialog.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDropDownListController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

AttrRecordDialogExchange<ActionFrameAttrRec> gActionFrameDialogExchange;
AttrRecordDialogExchange<VarTableAttrRec> gVarTableDialogExchange;

// The number in braces is the criterion code that needs a compare string. Codes are list positions
// counted from 1, so 2 is the second entry; the table dialog below has two such codes, 3 and 4.
const AttrRecordDialogKind kActionFrameDialogKind{
    kLVTRActionFrameCriterionWidgetID,
    kLVTRActionFrameCompareWidgetID,
    kLVTRActionFrameActionWidgetID,
    kLVTRActionFrameDefaultWidgetID,
    {2},
    "0x1B9E00kLVTRActionFrameEditAttrCreateAttrDialogTitleKeyy",
    "0x1B9E00kLVTRActionFrameEditAttrEditAttrDialogTitleKeyy",
    "0x1B9E00kLVTRActionFrameEditAttrDialogMissingCompareStringMsgKey",
    &MergePrefsRecord::actionFrameDefaults};

const AttrRecordDialogKind kVarTableDialogKind{
    kLVTRVarTableCriterionWidgetID,
    kLVTRVarTableCompareWidgetID,
    kLVTRVarTableActionWidgetID,
    kLVTRVarTableDefaultWidgetID,
    {3, 4},
    "0x1B9E00kLVTRVarTableEditAttrCreateAttrDialogTitleKeyy",
    "0x1B9E00kLVTRVarTableEditAttrEditAttrDialogTitleKeyy",
    "0x1B9E00kLVTRVarTableEditAttrDialogMissingCompareStringMsgKey",
    &MergePrefsRecord::varTableDefaults};

// The field may be full with no terminator, so the search stops at its 1024 bytes and the whole
// field is taken if no zero is found.
PMString ReadDefaultArgument(const char (&field)[1024]) {
    const void* end = std::memchr(field, 0, sizeof field);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : sizeof field;
    return PMString::FromUTF8(std::string(field, length), PMString::kNoTranslate);
}

void WriteDefaultArgument(const PMString& text, char (&field)[1024]) {
    std::string utf8 = text.GetUTF8String();
    if (utf8.size() > sizeof field - 1) {
        // One byte is kept for the terminator. If a three-byte character fills bytes 1022 to 1024,
        // byte 1023 is a continuation byte, so cut steps back to 1022 and the whole character is
        // dropped.
        size_t cut = sizeof field - 1;
        // Back to the start of the character the cut falls in.
        while (cut > 0 && (static_cast<uint8>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8.resize(cut);
    }
    // Clearing the whole field supplies the terminator and leaves nothing of a longer earlier text
    // behind.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, utf8.data(), utf8.size());
}

template <typename Record>
LVTRAttrRecordDialogController<Record>::LVTRAttrRecordDialogController(
    IPMUnknown* boss, const AttrRecordDialogKind& kind, AttrRecordDialogExchange<Record>& exchange)
    : CDialogController(boss), fKind(kind), fExchange(exchange) {
    // The private copy of the preferences is only allocated here; InitializeDialogFields fills it.
    // The allocation may fail, so each use tests the pointer first.
    fPrefs = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
}

template <typename Record> LVTRAttrRecordDialogController<Record>::~LVTRAttrRecordDialogController() {
    if (fPrefs)
        TLWDisposePtr(reinterpret_cast<Ptr>(fPrefs));
}

// The action then drops the result, and defaults stored during this run are lost with the private
// copy.
template <typename Record> void LVTRAttrRecordDialogController<Record>::UserCancelled() {
    fExchange.cancelled = 1;
}

template <typename Record> void LVTRAttrRecordDialogController<Record>::InitializeDialogFields() {
    if (fPrefs)
        *fPrefs = gMergePrefs;
    fExchange.cancelled = 0;
    SetWindowTitle();
    Record& edit = fExchange.edit;
    edit = fExchange.result;
    // A nonzero status marks a record still to be created, which starts from the stored defaults.
    // Without the preferences copy it stays as it was read.
    if (edit.status != 0 && fPrefs) {
        const DefaultCriterionAndAction& defaults = fPrefs->*fKind.defaults;
        CritActionItem criterion;
        criterion.item = defaults.criterionCode;
        criterion.arg = ReadDefaultArgument(defaults.criterionArgument);
        criterion.context = defaults.criterionContext;
        CritActionItem action;
        action.item = defaults.actionCode;
        action.arg = ReadDefaultArgument(defaults.actionArgument);
        action.context = defaults.actionContext;
        edit.critList.assign(1, criterion);
        edit.actionList.assign(1, action);
        edit.status = 0;
    }
    // The dialog shows one criterion and one action, so further ones are dropped, and OK returns a
    // record without them.
    if (edit.critList.size() > 1)
        edit.critList.resize(1);
    if (edit.actionList.size() > 1)
        edit.actionList.resize(1);
    if (!edit.critList.empty()) {
        SelectCode(fKind.criterion, edit.critList[0].item);
        SetTextControlData(fKind.compare, edit.critList[0].arg);
    }
    if (!edit.actionList.empty())
        SelectCode(fKind.action, edit.actionList[0].item);
    // Must follow the selection of the criterion, which decides whether the compare field is
    // enabled.
    EnableCompareString();
}

// ReadFields also writes the controls into the edit record, which ApplyDialogFields relies on.
// Returning the compare widget keeps the dialog open at the missing text.
template <typename Record> WidgetID LVTRAttrRecordDialogController<Record>::ValidateDialogFields() {
    return ReadFields() ? kInvalidWidgetID : fKind.compare;
}

template <typename Record> void LVTRAttrRecordDialogController<Record>::ApplyDialogFields(WidgetID) {
    fExchange.result = fExchange.edit;
    if (fPrefs) {
        // The whole record goes back, which is how defaults set by the default button become
        // permanent.
        gMergePrefs = *fPrefs;
        SavePrefsFile();
    }
}

template <typename Record> void LVTRAttrRecordDialogController<Record>::SetWindowTitle() {
    if (IDialog* dialog = GetDialog()) {
        // Looks at the result rather than the edit record, whose status is set to 0 once defaults
        // are filled in.
        PMString title(fExchange.result.status != 0 ? fKind.createTitleKey : fKind.editTitleKey);
        title.Translate();
        dialog->SetTitle(title);
    }
}

template <typename Record> void LVTRAttrRecordDialogController<Record>::EnableCompareString() {
    IControlView* compare = FindWidget(fKind.compare);
    if (!compare)
        return;
    if (IsContainsCode(SelectedCode(fKind.criterion)))
        compare->Enable();
    else
        compare->Disable();
}

// Uses the same check as OK, so a missing compare string shows the error and stores nothing. The
// defaults go into the private copy only and are saved when the dialog is confirmed.
template <typename Record> void LVTRAttrRecordDialogController<Record>::StoreDefaults() {
    if (!fPrefs || !ReadFields())
        return;
    const Record& edit = fExchange.edit;
    DefaultCriterionAndAction& defaults = fPrefs->*fKind.defaults;
    if (!edit.critList.empty()) {
        defaults.criterionCode = edit.critList[0].item;
        WriteDefaultArgument(edit.critList[0].arg, defaults.criterionArgument);
        defaults.criterionContext = edit.critList[0].context;
    }
    if (!edit.actionList.empty()) {
        defaults.actionCode = edit.actionList[0].item;
        WriteDefaultArgument(edit.actionList[0].arg, defaults.actionArgument);
        defaults.actionContext = edit.actionList[0].context;
    }
}

template <typename Record> int32 LVTRAttrRecordDialogController<Record>::SelectedCode(WidgetID list) const {
    InterfacePtr<IDropDownListController> dropDown(FindWidget(list), UseDefaultIID());
    // Codes count from 1 and list indexes from 0: the first entry gives 1, and SelectCode takes
    // the 1 off again. A missing list gives 0, which is not the code of an entry.
    return dropDown ? dropDown->GetSelected() + 1 : 0;
}

template <typename Record>
void LVTRAttrRecordDialogController<Record>::SelectCode(WidgetID list, int32 code) {
    InterfacePtr<IDropDownListController> dropDown(FindWidget(list), UseDefaultIID());
    if (dropDown)
        dropDown->Select(code - 1);
}

template <typename Record> bool LVTRAttrRecordDialogController<Record>::IsContainsCode(int32 code) const {
    for (const int32 contains : fKind.containsCodes)
        if (code == contains)
            return true;
    return false;
}

// Fills only items that exist, so an empty list stays empty. On a missing compare string the edit
// record is already partly written, but the result is untouched until ApplyDialogFields.
template <typename Record> bool LVTRAttrRecordDialogController<Record>::ReadFields() {
    Record& edit = fExchange.edit;
    if (!edit.critList.empty()) {
        CritActionItem& criterion = edit.critList[0];
        criterion.item = SelectedCode(fKind.criterion);
        criterion.arg = GetTextControlData(fKind.compare);
        if (IsContainsCode(criterion.item) && criterion.arg.empty()) {
            ShowErrorByKey(fKind.missingCompareKey);
            return false;
        }
        criterion.context = 0;
    }
    if (!edit.actionList.empty()) {
        CritActionItem& action = edit.actionList[0];
        action.item = SelectedCode(fKind.action);
        // The dialog has no field for an action argument, so one from the earlier record or the
        // defaults must not stay with the newly chosen action.
        action.arg.Clear();
        action.context = 0;
    }
    edit.status = 0;
    return true;
}

// The member bodies are in this source file, so other files can link only against the record types
// instantiated here; a further record type needs its own line.
template class LVTRAttrRecordDialogController<ActionFrameAttrRec>;
template class LVTRAttrRecordDialogController<VarTableAttrRec>;

void LVTRAttrRecordDialogObserver::AutoAttach() {
    AttachToWidget(fKind.criterion, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(fKind.action, IID_IDROPDOWNLISTCONTROLLER);
    AttachToWidget(fKind.defaultButton, IID_IBOOLEANCONTROLDATA);
}

void LVTRAttrRecordDialogObserver::AutoDetach() {
    DetachFromWidget(fKind.criterion, IID_IDROPDOWNLISTCONTROLLER);
    DetachFromWidget(fKind.action, IID_IDROPDOWNLISTCONTROLLER);
    DetachFromWidget(fKind.defaultButton, IID_IBOOLEANCONTROLDATA);
}

void LVTRAttrRecordDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    if (change == kTrueStateMessage && view && view->GetWidgetID() == fKind.defaultButton)
        StoreDefaults();
    // Runs after each message, since a change of criterion may make the compare string needed or
    // not.
    EnableCompareString();
}

void LVTRAttrRecordDialogObserver::EnableCompareString() {
    InterfacePtr<IDialogController> boss(QueryDialogController());
    // One observer serves both dialogs and does not know the record type, so the cast finds out
    // which controller it has. If neither fits, nothing happens.
    if (auto* frames = dynamic_cast<LVTRAttrRecordDialogController<ActionFrameAttrRec>*>(boss.get()))
        frames->EnableCompareString();
    else if (auto* tables = dynamic_cast<LVTRAttrRecordDialogController<VarTableAttrRec>*>(boss.get()))
        tables->EnableCompareString();
}

void LVTRAttrRecordDialogObserver::StoreDefaults() {
    InterfacePtr<IDialogController> boss(QueryDialogController());
    if (auto* frames = dynamic_cast<LVTRAttrRecordDialogController<ActionFrameAttrRec>*>(boss.get()))
        frames->StoreDefaults();
    else if (auto* tables = dynamic_cast<LVTRAttrRecordDialogController<VarTableAttrRec>*>(boss.get()))
        tables->StoreDefaults();
}
