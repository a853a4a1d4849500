// Operations on page items (delete, duplicate, ungroup, rotate) and the layout queries that go with them:
// rotation angle, item bounds in other coordinates, scrolling the front view to an item, the document
// item list and the group test over a list.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ILayoutView;

// The delete command's error; 1 when the command cannot be made.
int32 DeletePageItem(const UIDRef& item);
// Duplicates the item onto its own layer, in place; *copy = the copy's UID on success (untouched
// otherwise). 1 when the item's layer cannot be found or the command cannot be made; else the
// command's error, or for an anchored item the anchored-copy follow-up's.
int32 DuplicatePageItem(const UIDRef& item, UID* copy);
// The ungroup command on the one item; what it answers is not reported.
void UngroupItem(const UIDRef& group);
// Ungroups every group of the list, and the groups among their former members, depth first. A group
// that cannot be ungrouped ends the walk of its list.
void UngroupItemsRecursively(UIDList items);
// After a record chunk: ungroups the groups placed in it that the preflight marked, that the item test
// passes over and that stand in no document item list.
void UngroupPlacedGroups();
// Turns the item by `angle` degrees (clockwise on the page) about the centre of its preferred bounds;
// the transform's error, with the global error code cleared so that an enclosing sequence goes on.
int32 RotateItemAboutCenter(const UIDRef& item, PMReal angle);
// The item's rotation: 360 - a for a transform angle a above 0, else a; 0 without a transform.
void GetRotationAngle(PMReal* out, const UIDRef& item);
// The rectangle, given in the item's inner coordinates, in other coordinates: kind 1 unchanged, 2 its
// owner page's inner coordinates, 3 its spread's, 4 the pasteboard's. Kind 0 writes nothing and answers
// 0; 1 for another kind or an item without hierarchy or geometry. *rect and *out receive the result,
// and each edge output that is given.
int32 TransformItemBounds(int32 kind, const UIDRef& item, PMRect* rect, PMRect* out, PMReal* left,
                          PMReal* right, PMReal* top, PMReal* bottom);
// Scrolls the view of the control data to the item; 1 when asked, 0 without control data or scrolling.
int16 ScrollViewToItem(ILayoutView* controlData, const UIDRef& item);
// The layout view (control data) of the active context (counted); null without one.
ILayoutView* QueryFrontLayoutControlData();
int16 IsInDocumentItemList(const UIDRef& item);
// 1 when any entry is a group.
int16 ListHasGroup(UIDList items);

// 1 when the item is anchored in a story (its parent is an anchored-object wrapper).
uint16 IsAnchoredObject(const UIDRef& item);
