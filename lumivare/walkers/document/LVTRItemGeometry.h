// Page-item bounds in spread coordinates and moves of items by the host's move command, shared by the
// link filling and the merge, and the move of the merge's cached pictures onto their frames.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

// The bounding box of the item's inner bounds through its inner-to-spread matrix; an empty rectangle
// for an item without geometry.
PMRect GetItemSpreadBounds(const UIDRef& item);
// Makes the item's outline the rectangle given in spread coordinates, keeping its transform (an item
// turned on its spread gets the rectangle's box in its own coordinates). Nothing for an item without
// geometry or a transform that cannot be inverted.
void SetItemBoundsInSpread(const UIDRef& item, const PMRect& bounds);
// Moves the item by the difference between the target's and its own top-left corners (spread
// coordinates) with the move command; the command's status, 1 when nothing was done.
int32 MoveItemToTopLeftOf(const UIDRef& item, const UIDRef& target);
// Moves the item horizontally just outside its spread: with toRight its left edge to the spread's right
// edge, else its right edge to the spread's left edge; the command's status, 1 when nothing was done.
int32 MoveItemOffSpread(const UIDRef& item, bool16 toRight);
// Moves the merge's cached pictures back onto the frames of their cache slots; a second item that its
// picture cache record marks and that stands in no document item list is ungrouped through and through.
// With *mode 3, *outCheck (when given) = whether any page of the document has a page rule that
// re-applies a master, and *outFlag (when given) = whether no template page has page-action rule tags.
// 0; -1 without a document.
int32 RepositionCachedPictures(IDocument* document, int16* outFlag, int16* mode, int16* outCheck);
