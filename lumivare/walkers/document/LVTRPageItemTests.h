// Questions about page items that the walkers, the pull and the merge share: the frames under an item,
// where a text frame stands in its thread, what kind of item it is and what its rule tag asks for.
// Each answers its neutral result (nothing, -1, 0) when the item or an interface is missing.
#pragma once

#include "IFrameContentType.h"
#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// The thread-order record ('zidK') of a text frame: two int32 in machine order, read and written at
// exactly this size; a record of any other size is absent.
struct ThreadOrderRecord {
    int32 chain;    // the frame's chain number
    int32 position; // its place in the chain, 0 for the first frame
};
TLW_PIN(ThreadOrderRecord, chain, 0, 4);
TLW_PIN(ThreadOrderRecord, position, 4, 4);
constexpr uint32 kThreadOrderRecordSize = 8;
static_assert(sizeof(ThreadOrderRecord) == kThreadOrderRecordSize, "a thread-order record is 8 bytes");

// Appends the parent's children in child order: a frame (spline item) itself; a group itself, or with
// recurseGroups set the children of the group by the same rule, to any depth; other children are
// passed over. Nothing for a parent without a hierarchy.
void CollectChildFrames(const UIDRef& parent, UIDList* out, int16 recurseGroups);
// The index of the first entry whose thread-order record holds exactly (chain, position); -1 when none
// does or the list is empty.
int32 FindThreadedFrameInList(UIDList list, int32 chain, int32 position);

// True while the item is in its database: a reference kept across a step that may delete the item (a
// placeholder's frame, a rendered barcode) can outlive it.
bool PageItemExists(const UIDRef& item);
// What the frame holds, as the host's content-type query answers it; kNotAFrame without the query.
IFrameContentType::ContentType FrameContentTypeOf(const UIDRef& frame);

// 1 for a frame that holds no text: it has graphic-frame data, which calls it a graphic frame, and no
// text content.
int16 IsGraphicFrame(const UIDRef& item);
// 1 for an item of the spline item class (a frame or a path).
int16 IsSplineItem(const UIDRef& item);
// 1 for the content of a frame: an item whose parent is a spline item.
int16 IsFrameContent(const UIDRef& item);

// The rules plug-in's action numbers the two rule tests look for.
constexpr int32 kRuleActionSetFrameColor = 14;
constexpr int32 kRuleActionSetFrameShade = 15;
constexpr int32 kRuleActionSetStrokeColor = 16;
constexpr int32 kRuleActionSetStrokeShade = 17;
constexpr int32 kRuleActionSetStrokeWidth = 18;
constexpr int32 kRuleActionMoveFrameToLayer = 29;
// 1 when the item's rule tag has the action "Move Frame to Layer:"; 0 without a rule tag or without the
// rules plug-in.
int16 ItemRuleMovesToLayer(const UIDRef& item);
// 1 when the item's rule tag sets the frame's or the stroke's colour or shade, or the stroke's width.
int16 ItemRuleChangesAppearance(const UIDRef& item);
