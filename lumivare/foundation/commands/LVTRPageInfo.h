// Where a page item or a page lies in its document: its page, spread and their names, the master
// state, the pasteboard side of an item on no page.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

// Both indexes -1 and both names empty first; follows an anchored item to the frame that shows its
// anchor, and on while that one is anchored (the last replaces *item); then gives the 0-based index of
// its page in the document's page list, of that page's spread, the page's and the document's names
// (each may be null) and whether the page is a master page (may be null). The indexes stay -1 for an
// item on no page.
void GetPageItemPageInfo(UIDRef* item, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                         StringPtr documentName, int16 nameOption1, int16 nameOption2, int16 nameOption3,
                         bool16* isMasterPage);
// The same outputs for a page (or, for an item on the pasteboard, its spread: then the indexes stay -1
// and the page name empty). The host's page list has one page string: the name options choose among
// forms it does not have.
void GetPageInfo(const UIDRef& page, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                 StringPtr documentName, int16 nameOption1, int16 nameOption2, int16 nameOption3,
                 bool16* isMasterPage);
// *out = the owner page of the item's top-level owner (a page, or the spread of an item on the
// pasteboard), which replaces *item; kInvalidUID for an invalid item or one without hierarchy.
void GetOwnerPageUID(UID* out, UIDRef* item);
// The item's bounds under its inner-to-pasteboard matrix; out untouched for an item without geometry.
void GetPasteboardBounds(const UIDRef& item, PMRect* out);
// 1 with the index of the master spread whose pages include the page and the page's index on it; 0
// when no master spread holds it.
int16 FindPageInMasterSpreads(IDocument* document, UID page, int32* masterIndex, int32* pageInMaster);
// 1 with the 0-based index of the spread that holds the page with that index in the page list and the
// page's index within that spread; 0 and a spread index of -1 otherwise (also for a null document).
int16 FindPageInSpreads(IDocument* document, int32 pageIndex, int32* spreadIndex, int32* pageInSpread);
// As FindPageInSpreads without the index within the spread.
int16 FindSpreadOfPage(IDocument* document, int32 pageIndex, int32* spreadIndex);
// *isMaster = 0 first; 1 without a document, its database or a front layout view; else 0 with
// *isMaster = whether the front view's current page is a master page.
int32 IsCurrentPageMaster(IDocument* document, int16* isMaster);
// For an item on a spread's pasteboard: the index in the page list of the page beside it (the spread's
// first page for an item left of it, its last page for one right of it) and the translated side text;
// -1 and an empty text for an item on a page, between the pages' outer edges, or without hierarchy.
int32 GetPasteboardSidePage(const UIDRef& item, StringPtr sideText);
