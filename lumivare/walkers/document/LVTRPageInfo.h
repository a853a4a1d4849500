// Where a page item or a page lies in its document.
#pragma once

#include "portability/TLWTypes.h"

class IDocument;
class UIDRef;

// Both indexes -1 and both names empty first; follows anchored and grouped items to their top-level
// owner (which replaces *item), then gives the 0-based index of its page in the document's page list,
// of that page's spread, the page's and the document's names (each may be null) and whether the page
// is a master page (may be null). The indexes stay -1 for an item on no page.
void GetPageItemPageInfo(UIDRef* item, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                         StringPtr documentName, int16 nameOption1, int16 nameOption2, int16 nameOption3,
                         bool16* isMasterPage);
// 1 and the 0-based index of the spread that holds the page with that index in the page list; 0 and
// -1 otherwise (also for a null document).
int16 FindSpreadOfPage(IDocument* document, int32 pageIndex, int32* spreadIndex);
