// What the merge asks of the host document between chunks and for the module interface: the fonts in
// use, the placed links per output page, a page item's rule tag, the template pages whose page rule
// shows or hides layers, and the page item that owns an item (ResolveOwningPageItem, MergeState.h).
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

// Rebuilds the document's used-font list and adds each font name not in the merge's used-font list yet
// ({name, empty, 0, 1}, journalled as a used font): the fonts with a face first, then the missing fonts
// known by name only. Returns 1.
int32 CollectUsedFonts(IDocument* document);

// For every link of the document, adds 1 to the placed-link count of the record/page pair of the page
// that shows the linked item; an item on a master page counts on every page of the document that uses
// that master. Pages without a pair are passed by.
void CountPlacedLinksPerPage(IDocument* document);
// For a linked item on a master spread: adds 1 to the placed-link count of the pair of each document
// page that uses that master. Nothing for an item anywhere else.
void FindLinkPageByOwner(IDocument* document, const UIDRef& item);

// The item's rule tag through the rules plug-in: its status (RulesGetItemRuleTag). On 0 the record's
// three names (rule name, sequence or search-key text, search-criteria name) are copied into the
// 256-byte Pascal buffers, each held to its field in the record, and the page name (256-byte buffer)
// and 1-based page number (0 for an item on no page) of the item are given. Any buffer may be null.
int16 GetItemRuleTagInfo(const UIDRef& item, StringPtr ruleSet, StringPtr rule, StringPtr criteria,
                         StringPtr pageName, int32* pageNumber);

// The number of the document's pages whose page rule shows or hides layers (actions 25 to 28).
int32 CountLayerRulePages(IDocument* document);

// The page item an item belongs to: a group or a frame itself; else the frame the item names as its
// owner (a text column's frame); else its nearest ancestor that is a frame; else the item unchanged.
UIDRef ResolveOwningPageItem(const UIDRef& item);
