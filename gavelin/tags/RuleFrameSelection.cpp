/*
 * Answers what the user is working on: the frames come from the frame suite of the active
 * selection, the page from the active layout view. Neither function reports an error; a missing
 * link in the chain gives an empty list or 0.
 */
#include "tags/RuleFrameSelection.h"

#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "engine/RulesSupport.h"

#include "tags/IGavelinSuiteFrame.h"

void GetSelectedRuleFrames(UIDList* items) {
    if (!items)
        return;
    *items = UIDList();
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    InterfacePtr<ILVTRSuiteFrame> suite(selection, UseDefaultIID());
    // With `keep` at 0 a selected group is not spared but handled like other items.
    if (suite)
        suite->GetSelectedItems(items, 0);
}

int32 GetActiveLayoutPageId(ISelectionManager*, int32* page) {
    InterfacePtr<ILayoutControlData> layout(GetActiveContextView(), UseDefaultIID());
    const int32 uid = layout ? static_cast<int32>(layout->GetPage().Get()) : 0;
    if (page)
        *page = uid;
    return uid;
}
