/*
 * Changes page items by making host commands and processing them, and answers layout questions
 * through the host's utility interfaces. The ungroup functions share one helper, whose processed
 * command also carries the former members, and the recursive walk goes on from those. After a
 * record chunk, the list of placed items is filtered down to the groups that may be dissolved, and
 * each one is given to that walk. The geometry functions start from an item's inner coordinates
 * and reach the page, spread or pasteboard through matrices.
 */
#include "walkers/document/LVTRPageItemOperations.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IActiveContext.h"
#include "IAnchoredDuplicateUtils.h"
#include "IAnchoredObjectUtils.h"
#include "IBoundsUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentItemList.h"
#include "IDocumentLayer.h"
#include "IDuplicateCmdUtils.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "ILayerUtils.h"
#include "ILayoutScrolling.h"
#include "ILayoutUtils.h"
#include "ILayoutView.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITransform.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "portability/TLWMemoryFailure.h"
#include "walkers/document/LVTRPlacedItems.h"

namespace {
// Below this a transform's angle counts as no turn.
constexpr PMReal kAngleTolerance = 1e-8;

bool IsGroupItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsGroup(item);
}

// The ungroup command for the one group, processed; null (nothing done) when it cannot be made.
InterfacePtr<ICommand> ProcessUngroup(const UIDRef& group) {
    // The command itself is returned, not its error, because UngroupItemsRecursively needs both
    // its error and its item list afterwards.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (!command)
        return command;
    command->SetItemList(UIDList(group));
    CmdUtils::ProcessCommand(command.get());
    return command;
}
bool IsMarkedByItemTest(const UIDRef& item) {
    // Without the utility the item counts as unmarked, so this test does not hold a group back in
    // UngroupPlacedGroups.
    InterfacePtr<IItemTestUtils> test(UtilsBoss::QueryUtils<IItemTestUtils>());
    return test && test->TestItem(item);
}
} // namespace

int32 DeletePageItem(const UIDRef& item) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!command)
        return 1;
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command.get());
}

int32 DuplicatePageItem(const UIDRef& item, UID* copy) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    InterfacePtr<ILayerUtils> layers(UtilsBoss::QueryUtils<ILayerUtils>());
    // A missing hierarchy or layer utility ends up as a null layer, so the one test below covers
    // all three cases.
    InterfacePtr<IDocumentLayer> layer(node && layers ? layers->QueryLayer(node.get()) : nullptr);
    if (!layer)
        return 1;
    InterfacePtr<IDuplicateCmdUtils> duplicates(UtilsBoss::QueryUtils<IDuplicateCmdUtils>());
    InterfacePtr<ICommand> command(
        duplicates ? duplicates->CreateDuplicateCommand(UIDList(item), PMPoint(), GetUID(layer.get()), kTrue)
                   : nullptr);
    if (!command)
        return 1;
    int32 result = CmdUtils::ProcessCommand(command.get());
    if (result != kSuccess)
        return result;
    // Once processed, the command's item list holds the copies; one item went in, so the copy is
    // entry 0.
    const UIDRef copied = command->GetItemList().GetRef(0);
    *copy = copied.GetUID();
    // *copy is already set at this point, so an error from the follow-up does not mean that no
    // copy was made.
    if (IsAnchoredObject(item)) {
        InterfacePtr<IAnchoredDuplicateUtils> anchored(UtilsBoss::QueryUtils<IAnchoredDuplicateUtils>());
        result = anchored ? anchored->FinishAnchoredCopy(item, copied) : 1;
    }
    return result;
}

void UngroupItem(const UIDRef& group) {
    ProcessUngroup(group);
}

void UngroupItemsRecursively(UIDList items) {
    // The length is read again on every step: ungrouping may change what the list's items hold.
    for (int32 i = 0; i < items.Length(); ++i) {
        const UIDRef entry = items.GetRef(i);
        if (!IsGroupItem(entry))
            continue;
        InterfacePtr<ICommand> command = ProcessUngroup(entry);
        if (!command || command->GetError() != kSuccess)
            return;
        // The command's list now names the former members. For a group A that holds a frame and a
        // group B, this level ungroups A, and the nested call passes over the frame and ungroups
        // B.
        UngroupItemsRecursively(command->GetItemList());
    }
}

void UngroupPlacedGroups() {
    if (!placedItems || placedItems->IsEmpty())
        return;
    // A copy: ungrouping a member of the list must not move the walk.
    const UIDList placed = *placedItems;
    for (int32 i = 0; i < placed.Length(); ++i) {
        const UIDRef entry = placed.GetRef(i);
        // The group test stands first, so the preflight value, the item test and the document list
        // are asked about groups only.
        if (IsGroupItem(entry) && GetMergeRoutines().findCloneGroupValue(entry) != 0 &&
            !IsMarkedByItemTest(entry) && !IsInDocumentItemList(entry))
            UngroupItemsRecursively(UIDList(entry));
    }
}

int32 RotateItemAboutCenter(const UIDRef& item, PMReal angle) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
    if (!geometry || !transforms)
        return 1;
    // The bounds are in inner coordinates but the turn is made on the pasteboard, so two opposite
    // corners are converted first. Their midpoint is the centre even for an item that is already
    // turned: corners (10, 20) and (110, 60) give (60, 40).
    const PMRect bounds = Geometry::GetInnerBounds(geometry.get(), Geometry::GetPreferredBounds());
    const PMMatrix toPasteboard = geometry->GetInnerToPasteboardMatrix();
    const PMPoint topLeft = toPasteboard.Transform({bounds.left, bounds.top});
    const PMPoint bottomRight = toPasteboard.Transform({bounds.right, bounds.bottom});
    const PMPoint centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    // The sign is flipped because the caller counts clockwise: 30 goes to the matrix as -30.
    const ErrorCode result = transforms->TransformItems(UIDList(item), Transform::kPasteboardCoordinates,
                                                        centre, PMMatrix::Rotation(-angle));
    // Only the global error state is cleared; the result still goes back, and the caller learns of
    // the failure from it alone.
    if (result != kSuccess)
        TLWClearAnsweredCommandError();
    return result;
}

void GetRotationAngle(PMReal* out, const UIDRef& item) {
    *out = 0;
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    if (!transform)
        return;
    // An angle of 30 gives 330, while 0 and negative angles pass unchanged. The tolerance keeps a
    // rounding remainder just above 0 from becoming almost 360.
    const PMReal angle = transform->GetItemRotationAngle();
    *out = angle > kAngleTolerance ? 360 - angle : angle;
}

int32 TransformItemBounds(int32 kind, const UIDRef& item, PMRect* rect, PMRect* out, PMReal* left,
                          PMReal* right, PMReal* top, PMReal* bottom) {
    if (kind == 0)
        return 0;
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node || kind < 1 || kind > 4)
        return 1;
    // Works on a copy, so *rect and the outputs stay untouched on each path that answers 1.
    PMRect result = *rect;
    if (kind != 1) {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        if (!geometry)
            return 1;
        // Kind 4 uses this matrix as it is; kind 2 extends it and kind 3 replaces it.
        PMMatrix matrix = geometry->GetInnerToPasteboardMatrix();
        if (kind == 2) {
            InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
            // Without the layout utility the owner is an invalid UID, which has no geometry, so
            // the test below answers 1.
            const UIDRef owner(item.GetDataBase(),
                               layout ? layout->GetOwnerPageUID(node.get()) : kInvalidUID);
            InterfacePtr<IGeometry> ownerGeometry(owner, UseDefaultIID());
            PMMatrix fromPasteboard;
            if (!ownerGeometry || !ownerGeometry->GetInnerToPasteboardMatrix().Invert(&fromPasteboard))
                return 1;
            // Goes from inner coordinates to the pasteboard and from there into the page. With an
            // unturned, unscaled page whose origin lies at (100, 50), the pasteboard point (130,
            // 70) becomes (30, 20).
            matrix = matrix.Then(fromPasteboard);
        } else if (kind == 3) {
            matrix = geometry->GetInnerToSpreadMatrix();
        }
        result = matrix.TransformRect(*rect);
    }
    *rect = result;
    if (out)
        *out = result;
    if (left)
        *left = result.left;
    if (right)
        *right = result.right;
    if (top)
        *top = result.top;
    if (bottom)
        *bottom = result.bottom;
    return 0;
}

int16 ScrollViewToItem(ILayoutView* controlData, const UIDRef& item) {
    if (!controlData)
        return 0;
    InterfacePtr<ILayoutScrolling> scrolling(controlData, UseDefaultIID());
    InterfacePtr<IBoundsUtils> bounds(UtilsBoss::QueryUtils<IBoundsUtils>());
    if (!scrolling || !bounds)
        return 0;
    const PMRect box = bounds->GetItemBounds(item, PMMatrix(), IBoundsUtils::kStrokeBoundsOption);
    // The scroll is given as the negated top left corner: a box that starts at (200, 300) asks for
    // (-200, -300).
    scrolling->ScrollTo({-box.left, -box.top}, 1, 0);
    return 1;
}

ILayoutView* QueryFrontLayoutControlData() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ILayoutView* view = context ? context->GetContextView() : nullptr;
    // The context is released on return, so the view gets a count of its own, which the caller
    // must release.
    if (view)
        view->AddRef();
    return view;
}

int16 IsInDocumentItemList(const UIDRef& item) {
    InterfacePtr<IDocumentItemList> list(UtilsBoss::QueryUtils<IDocumentItemList>());
    // A missing utility reads as not in the list, so it does not keep UngroupPlacedGroups from
    // dissolving a group.
    return list && list->IsInItemList(item) ? 1 : 0;
}

int16 ListHasGroup(UIDList items) {
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsGroupItem(items.GetRef(i)))
            return 1;
    return 0;
}

uint16 IsAnchoredObject(const UIDRef& item) {
    InterfacePtr<IAnchoredObjectUtils> anchors(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
    // The reference is checked before the utility is asked, so an invalid item answers 0 without
    // reaching the host.
    return anchors && item.IsValid() && anchors->IsAnchoredObject(item) ? 1 : 0;
}
