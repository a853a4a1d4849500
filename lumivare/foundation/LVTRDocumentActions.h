// Document actions on links and page items that the foundation calls.
#pragma once

#include "PMTypes.h"
#include "portability/TLWTypes.h"

class IHierarchy;
class UIDRef;

// Re-applies the master spread at *masterIndex to the pages whose page rule asks for it; 1 when
// nothing was done, else the apply-master command's status.
int32 ReapplyMasterToPages(UIDRef* document, int32* masterIndex);
class IDocument;

// 1 when the rules plug-in reports, for the page with that index (from 0), a page rule whose actions
// re-apply a master; 0 otherwise, also when the query fails.
int16 PageHasRuleActions(IDocument* document, int32 pageIndex);
// Switches the item's image pass-through mark ('zidL') on or off.
void ToggleImagePassThroughMark(const UIDRef& item);
// 1 when the item is anchored in a story (its parent is an anchored-object wrapper).
uint16 IsAnchoredObject(const UIDRef& item);
// The group value of the preflight asset object whose clone list names the item as its second clone;
// 0 when none does.
uint16 FindCloneGroupValue(const UIDRef& item);
// Gives the links of the item and of everything below it the key (a Pascal string); `type` 1 re-keys
// the links of a placed item. 0, the first callback's error, or 1 when a callback cannot be made.
int32 ChangeKeysInPageItem(IHierarchy* item, ConstStringPtr key, int16 type);
