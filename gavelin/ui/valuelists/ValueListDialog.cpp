/*
 * Edits a criterion's value list in a modal dialog whose list rows are the working copy. Filling
 * turns the stored 8-bit strings into rows; adding, replacing, deleting and importing change just
 * the rows, and Done converts them back and replaces the criterion's handle. The criterion and the
 * outcome pass through two file-level variables, so one such dialog can run at a time. Functions
 * that change the rows or the entry finish with RefreshValueListDialog, which brings numbers and
 * buttons up to date.
 */
#include "ui/valuelists/ValueListDialog.h"

#include "IDialog.h"
#include "IDialogController.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "engine/RulesSupport.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"
#include "ui/common/RulesDialogSupport.h"
#include "ui/valuelists/ValueListFile.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <string>
#include <vector>

namespace {
// The criterion being edited, borrowed from the caller of RunValueListDialog and set only while
// the dialog runs.
RuleCriterion* gTarget = nullptr;
// Becomes true only after the list was stored; RunValueListDialog returns it.
bool gStored = false;

void Alert(const char* key) {
    Str255 text;
    TLWGetTranslatedPString(key, text);
    ShowAlertByKind(text, kAlertKindOK);
}

// Values are platform (8-bit) text, as the criterion stores and the files hold them.
PMString FromPlatform(const std::string& bytes) {
    // A Pascal string is a length byte and then the text: "abc" becomes 3, a, b, c. The length is
    // cut to 255 first, since the byte can count no higher and the buffer has no more room.
    Str255 pascal;
    const size_t length = std::min(bytes.size(), kMaxListValueBytes);
    pascal[0] = static_cast<uint8>(length);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), pascal + 1);
    PMString text;
    TLWPlatformPStringToPMString(text, pascal, 0);
    text.SetTranslatable(kFalse);
    return text;
}

// The way back from FromPlatform, with the same limit of 255 bytes. The string is built from the
// length byte, so a zero byte inside the text would not end it.
std::string ToPlatform(const PMString& text) {
    Str255 pascal;
    CopyPMStringToPascal(text, pascal, static_cast<int16>(kMaxListValueBytes));
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

TLXListBoxHelper List(IDialogController* dialog) {
    return TLXListBoxHelper(dialog, kGavelinPluginID, kRulesCritListWidgetID);
}

PMString Entry(IDialogController* dialog) {
    return TLWGetWidgetText(dialog, kRulesCritListEntryWidgetID);
}

void SetEntry(IDialogController* dialog, const PMString& text) {
    TLWSetWidgetText(dialog, kRulesCritListEntryWidgetID, text);
    TLWSetEditSelection(dialog, kRulesCritListEntryWidgetID, 0, text.CharCount());
}

void SelectEntryText(IDialogController* dialog) {
    TLWSetEditSelection(dialog, kRulesCritListEntryWidgetID, 0, Entry(dialog).CharCount());
}

// Reads the value cells from the top down, so the stored or exported order is the order on screen.
std::vector<std::string> Values(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    std::vector<std::string> values;
    for (int32 row = 0; row < list.GetListItemCount(); ++row)
        values.push_back(ToPlatform(list.GetListItemText(kRulesCritListValueCellWidgetID, row)));
    return values;
}

// The path of a text file the user chose to read or write; empty when cancelled.
template <class Chooser> std::string ChooseTextFile() {
    Chooser chooser;
    chooser.AddFilter(0x54455854, PMString("txt", PMString::kNoTranslate),
                      PMString("Text", PMString::kNoTranslate));
    chooser.AddAllFiles();
    chooser.ShowDialog();
    return chooser.IsChosen() ? chooser.GetPath().GetUTF8String() : std::string();
}

// AddValueListEntry selects row count - 1 after this call and so relies on the new row being the
// last.
void AppendRow(TLXListBoxHelper& list, const PMString& value) {
    list.AddListItem(value, kRulesCritListValueCellWidgetID, -1);
}
} // namespace

bool RunValueListDialog(RuleCriterion* target) {
    // Both variables are set before the dialog runs, because filling it already reads gTarget.
    // Resetting gStored keeps an earlier Done from being reported for a dialog that is now
    // cancelled.
    gTarget = target;
    gStored = false;
    RunRulesDialog(kRulesEditCritListDialogRsrcID);
    gTarget = nullptr;
    return gStored;
}

void FillValueListDialog(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    list.RemoveAllListItems();
    if (gTarget)
        for (const std::string& value : ValueListStrings(gTarget->valueList, false))
            AppendRow(list, FromPlatform(value));
    // An empty list has no row 0 to select, and the entry is then left as it is.
    if (list.GetListItemCount() > 0) {
        list.SelectListItem(0, kFalse);
        SetEntry(dialog, list.GetListItemText(kRulesCritListValueCellWidgetID, 0));
    }
    RefreshValueListDialog(dialog);
}

void AddValueListEntry(IDialogController* dialog) {
    const PMString entry = Entry(dialog);
    TLXListBoxHelper list = List(dialog);
    // A negative index means that no row holds this text. An empty or duplicate entry adds
    // nothing, but its text is still selected below, ready to be typed over.
    if (!entry.empty() && list.FindListItemByText(kRulesCritListValueCellWidgetID, entry) < 0) {
        AppendRow(list, entry);
        list.SelectListItem(list.GetListItemCount() - 1, kFalse);
    }
    SelectEntryText(dialog);
    RefreshValueListDialog(dialog);
}

void ValueListSelectionChanged(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    const int32 row = list.GetSelectedListIndex();
    // With no row selected the entry keeps its text.
    if (row >= 0)
        SetEntry(dialog, list.GetListItemText(kRulesCritListValueCellWidgetID, row));
    RefreshValueListDialog(dialog);
}

void DeleteSelectedValue(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    const int32 row = list.GetSelectedListIndex();
    if (row < 0)
        return;
    list.RemoveListItem(row);
    const int32 count = list.GetListItemCount();
    // The selection stays at the same position, or moves to the new last row. Of three rows,
    // deleting row 0 selects row 0 again; deleting row 2 leaves two rows and selects row 1.
    if (count > 0)
        list.SelectListItem(row < count ? row : count - 1, kTrue);
    RefreshValueListDialog(dialog);
}

void ReplaceSelectedValue(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    const int32 row = list.GetSelectedListIndex();
    const PMString entry = Entry(dialog);
    // The button is enabled by the row count, not by the selection, so a missing selection has to
    // be caught here.
    if (row < 0 || entry.empty())
        return;
    list.SetListItemText(entry, kRulesCritListValueCellWidgetID, row, kFalse);
    SelectEntryText(dialog);
    RefreshValueListDialog(dialog);
}

void ChooseValueFileName(IDialogController* dialog) {
    const PMString name = ChooseFileName(nullptr);
    if (name.empty())
        return;
    // The chosen name goes into the entry alone; it joins the list when the user then adds or
    // replaces.
    SetEntry(dialog, name);
    RefreshValueListDialog(dialog);
}

void ImportValueList(IDialogController* dialog) {
    const std::string path = ChooseTextFile<SDKFileOpenChooser>();
    if (path.empty())
        return;
    // The file is read before the list is cleared: one that cannot be opened leaves the list alone.
    ValueListImport imported;
    if (!ReadValueListFile(path, &imported))
        return;
    TLXListBoxHelper list = List(dialog);
    list.RemoveAllListItems();
    for (const std::string& value : imported.values)
        AppendRow(list, FromPlatform(value));
    // Shown once the rows are in place: the values that fitted stay in the list.
    if (imported.tooMany)
        Alert("0xE6300kLVTRRulesErrorFileContainsTooManyItemsKey");
    if (list.GetListItemCount() > 0)
        list.SelectListItem(list.GetListItemCount() - 1, kTrue);
    RefreshValueListDialog(dialog);
}

void ExportValueList(IDialogController* dialog) {
    const std::string path = ChooseTextFile<SDKFileSaveChooser>();
    if (!path.empty())
        WriteValueListFile(path, Values(dialog));
}

void StoreValueListAndClose(IDialogController* dialog) {
    // On failure the function returns before gStored is set and before the dialog closes, so the
    // user's rows are still there. Without a target nothing is stored and the dialog just closes.
    if (gTarget && ReplaceValueList(&gTarget->valueList, Values(dialog)) != 0) {
        Alert("0xE6300kLVTRRulesErrorOutOfMemory");
        return;
    }
    gStored = gTarget != nullptr;
    InterfacePtr<IDialog> owner(dialog, UseDefaultIID());
    if (owner)
        owner->Close();
}

void RefreshValueListDialog(IDialogController* dialog) {
    TLXListBoxHelper list = List(dialog);
    const int32 count = list.GetListItemCount();
    // Numbers start at 1 and are rewritten for the whole list, since a deletion shifts the rows
    // below it.
    for (int32 row = 0; row < count; ++row)
        list.SetListItemText(PMString(std::to_string(row + 1).c_str(), PMString::kNoTranslate),
                             kRulesCritListNumberCellWidgetID, row, kFalse);
    const bool hasEntry = !Entry(dialog).empty();
    TLWEnableWidget(dialog, kRulesCritListAddWidgetID, hasEntry ? 1 : 0);
    // Delete and Export need a row, Replace a row and an entry, Add just an entry. With no rows
    // and "abc" typed, only Add is enabled.
    TLWEnableWidget(dialog, kRulesCritListDeleteWidgetID, count > 0 ? 1 : 0);
    TLWEnableWidget(dialog, kRulesCritListExportWidgetID, count > 0 ? 1 : 0);
    TLWEnableWidget(dialog, kRulesCritListReplaceWidgetID, count > 0 && hasEntry ? 1 : 0);
}
