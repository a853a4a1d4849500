/*
 * Keeps the list widget and the tag report in step, so that a row number is also the index of its
 * report entry. FillRuleTagReportList collects the report anew and adds one row for each entry;
 * going to an entry or removing its tag turns the selected row back into that entry through
 * SelectedEntry. Filling and removing both end by updating the two buttons. A removal goes from
 * the document to the report to the list, and stops at the document if the tag cannot be removed
 * there.
 */
#include "ui/palette/RulesReportDialog.h"

#include "IDialogController.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RuleTexts.h"
#include "engine/RulesSupport.h"
#include "portability/TLWStringUtils.h"
#include "tags/IGavelinDataTagManager.h"
#include "tags/RuleTagReport.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogSupport.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

namespace {
PMString Literal(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

// The kind decides how the references are read: removal takes Page() for a page entry and item for
// any other kind.
struct ReportEntry {
    int32 kind = 0;
    UIDRef item;   // the frame, or the page's spread
    UIDRef second; // the page of a page entry
    const UIDRef& Page() const { return second; }
};

// True only when a row is selected and the report has an entry at that index. A negative row is
// caught first, so the report is not asked for it. After false, the entry must not be used.
bool SelectedEntry(IDialogController* dialog, int32* row, ReportEntry* entry) {
    TLXListBoxHelper list(dialog, kGavelinPluginID, kRulesReportListWidgetID);
    *row = list.GetSelectedListIndex();
    return *row >= 0 && GetRuleTagReportEntry(*row, nullptr, &entry->kind, nullptr, nullptr, &entry->item,
                                              &entry->second) != 0;
}

// The icon stays as it is when the name cannot be had, is empty or is neither of the two compared
// here.
void ShowProductLogo(IDialogController* dialog) {
    PMString product;
    if (GetMainProductName(&product) != 0 || product.empty())
        return;
    const std::string name = product.GetUTF8String();
    if (name == "Lumivare")
        TLWSetWidgetIcon(dialog, kRulesReportLogoWidgetID, 20714);
    else if (name == "Quintaro")
        TLWSetWidgetIcon(dialog, kRulesReportLogoWidgetID, 20713);
}
} // namespace

void FillRuleTagReportList(IDialogController* dialog) {
    TLXListBoxHelper list(dialog, kGavelinPluginID, kRulesReportListWidgetID);
    // The old rows must go first: the loop below addresses its cells by n, and leftover rows would
    // separate the new rows from their entries.
    list.DeselectAllListItems(kFalse);
    list.RemoveAllListItems();
    CollectRuleTagReport(GetFrontDocument());
    for (int32 n = 0; n < CountRuleTagReport(); ++n) {
        Str255 rule, page, status;
        int32 kind = 0;
        GetRuleTagReportEntry(n, rule, &kind, page, status, nullptr, nullptr);
        list.AddListItem(PMString(), kRulesReportBlankCellWidgetID, -1);
        list.SetListItemText(Literal(rule), kRulesReportRuleCellWidgetID, n, kFalse);
        PMString kindName;
        GetRuleTypeName(static_cast<int16>(kind), kindName);
        list.SetListItemText(kindName, kRulesReportKindCellWidgetID, n, kFalse);
        list.SetListItemText(Literal(page), kRulesReportPageCellWidgetID, n, kFalse);
        list.SetListItemText(Literal(status), kRulesReportStatusCellWidgetID, n, kFalse);
    }
    // With an empty report nothing is selected, and the update below disables both buttons.
    if (list.GetListItemCount() > 0)
        list.SelectListItem(0, kFalse);
    UpdateRuleTagReportButtons(dialog);
    ShowProductLogo(dialog);
}

void UpdateRuleTagReportButtons(IDialogController* dialog) {
    TLXListBoxHelper list(dialog, kGavelinPluginID, kRulesReportListWidgetID);
    const int16 selected = list.GetSelectedListIndex() >= 0 ? 1 : 0;
    TLWEnableWidget(dialog, kRulesReportGoToWidgetID, selected);
    TLWEnableWidget(dialog, kRulesReportRemoveWidgetID, selected);
}

void GoToRuleTagReportEntry(IDialogController* dialog) {
    int32 row = -1;
    ReportEntry entry;
    if (!SelectedEntry(dialog, &row, &entry))
        return;
    // A frame is scrolled to directly, while a page needs both the page and its spread. Any other
    // kind does nothing.
    if (entry.kind == kBoxRuleType)
        ScrollToPageItem(GetActiveContextView(), entry.item);
    else if (entry.kind == kPageRuleType)
        ShowPageInLayout(entry.Page(), entry.item);
}

void RemoveRuleTagReportEntryTag(IDialogController* dialog) {
    int32 row = -1;
    ReportEntry entry;
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager || !SelectedEntry(dialog, &row, &entry))
        return;
    const int32 failed = entry.kind == kPageRuleType ? manager->RemovePageTagSlug(entry.Page())
                                                     : manager->RemoveFrameTagSlug(entry.item);
    if (failed != 0)
        return;
    // The same index leaves both the report and the list. Dropping it from only one would make the
    // later rows act on a neighbour's entry.
    RemoveRuleTagReportEntry(row);
    TLXListBoxHelper list(dialog, kGavelinPluginID, kRulesReportListWidgetID);
    list.RemoveListItem(row);
    if (list.GetListItemCount() > 0)
        list.SelectListItem(0, kFalse);
    UpdateRuleTagReportButtons(dialog);
    // A refresh alone reloads no tag: the palette would go on showing the one just removed.
    TagsChangedFlag = 1;
    RulesChangedFlag = 1;
}
