// The page items placed during the current merge pass: a process-wide list that the merge driver makes
// at the start of a pass and empties after it, and that the group-picture import appends to. Null
// outside a pass.
#pragma once

class UIDList;

extern UIDList* placedItems;
// The page items the passes of a merge chunk leave to be deleted once they are over, so that nothing
// is deleted under a walk that is still going; made and emptied with placedItems.
extern UIDList* pageItemsToDelete;
