// Master pages in page building: which master spreads carry variable links or control boxes, whether a
// master page shows anywhere, turning the master items of the template's pages into items of their own
// before the pages are duplicated, and the tests on the page rules that the page building consults.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

// One master spread of the master link table: its name, its UID and whether it (or a master it is based
// on) carries variable links or control boxes.
struct MasterLinkEntry {
    PMString name;
    UID masterSpread;
    int16 hasLinks = 0;
};

// Rule action types of page rule tags, as the rules plug-in numbers them.
constexpr int32 kRuleActionApplyParentPage = 23;
constexpr int32 kRuleActionApplyAndResizeParentPage = 24;
constexpr int32 kRuleActionHideLayer = 25;
constexpr int32 kRuleActionShowLayer = 26;
constexpr int32 kRuleActionHideAllLayers = 27;
constexpr int32 kRuleActionShowAllLayers = 28;

// The override command's arguments: every master the page shows, with text, tag data and slug records.
constexpr int32 kOverrideAllMasters = 0;
constexpr int32 kOverrideCopyOptions = 14;

// Rebuilds the table from the document's master spreads, in their order; returns 0.
int32 BuildMasterLinkTable(IDocument* document);
// Destroys every entry; the table is then empty.
void ClearMasterLinkTable();
// The table's entries, for those who read it whole (tests); `count` receives their
// number. Null when it is empty.
const MasterLinkEntry* GetMasterLinkTable(int32* count);
// hasLinks of the first entry for the master; 0 for a null pointer, an empty table or no such entry.
int16 MasterHasLinks(const UID* master);
// 1 when a page of the document shows the master page, through its own master or one based on it.
int16 MasterPageIsApplied(IDocument* document, UID masterPage);
// Before the template pages are duplicated: the master items of every page whose page rule picks no
// parent page become the page's own items, and those pages then show no master. Nothing for the merge
// types that keep the document as it is. One undo step; when the items cannot be copied (the host's
// override command fails) the step is taken back whole and its error stays posted.
void OverrideMasterItemsOnPages(IDocument* document);
// Turns off the master-item option of every item on the master spreads' pages.
void ClearMasterItemFlags(IDocument* document);
// 1 when the page rule of the page (index from 0) applies a parent page (action 23 or 24); 0 otherwise,
// also when the rule query fails or the rules plug-in is absent.
int16 PageRuleAppliesParent(IDocument* document, int32 pageIndex);
// 1 when the page rule of the page shows or hides layers (actions 25 to 28); 0 otherwise, as above.
int16 PageRuleChangesLayers(IDocument* document, int32 pageIndex);
// The items on the document's pages that carry a copy-fit tag and variable links; 0 without spreads.
int32 CountLinkedFitTaggedFrames(IDocument* document);

// Re-applies the master spread at *masterIndex to the pages whose page rule asks for it; 1 when
// nothing was done, else the apply-master command's status.
int32 ReapplyMasterToPages(UIDRef* document, int32* masterIndex);
// 1 when the rules plug-in reports, for the page with that index (from 0), a page rule whose actions
// re-apply a master; 0 otherwise, also when the query fails.
int16 PageHasRuleActions(IDocument* document, int32 pageIndex);
// For the module interface: ReapplyMasterToPages.
int32 ApplyMasterSpreadForModule(UIDRef* document, int32* masterIndex);
