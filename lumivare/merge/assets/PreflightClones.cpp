/*
 * Swaps a frame for a clone that was prepared earlier, so that its file need not be placed again.
 * The frame's UID leads to its recorded uses, a use with the same file and PDF options leads to an
 * asset record, and the indices in the use lead to the object and the clone. A frame on the spread
 * is exchanged by moving items, while an anchored one is exchanged by anchoring the clone in its
 * story and deleting the frame. The remaining functions test items for cloning and look up the
 * group value of a second clone.
 */
#include "merge/assets/PreflightClones.h"

#include "CmdUtils.h"
#include "IAnchor.h"
#include "IAnchoredDuplicateUtils.h"
#include "IAnchoredObjectUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IRangeData.h"
#include "ITextModel.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/text/LVTRTextCommands.h"
#include "merge/assets/AssetTables.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRTextFrameThreads.h"

namespace {
// UID 0 stands for no item in the tables. Other UIDs are checked against the database because the
// tables hold plain numbers, which do not follow the deletion of an item.
bool IsLiveItem(IDataBase* database, int32 uid) {
    return database && uid != 0 && database->IsValidUID(UID(static_cast<uint32>(uid)));
}

// The clone pair a use of the frame names, or null. The indices come from stored results: one outside
// its table means no clone.
const AssetClonePair* FindUseClone(const FrameAssetUse& use, const std::string& path, int32 page,
                                   int32 cropTo, int32 transparent, const AssetObject** object,
                                   bool* endRecord) {
    *endRecord = false;
    // Index -1, a use that received no file, stops here before the cast could turn it into a huge
    // index.
    if (use.assetIndex < 0 || static_cast<size_t>(use.assetIndex) >= gPreflightAssets.size())
        return nullptr;
    const PreflightAssetRecord& asset = gPreflightAssets[static_cast<size_t>(use.assetIndex)];
    // The path is compared as well as the options, so a clone is taken only for the very file the
    // caller is about to place.
    if (asset.path.GetUTF8String() != path || use.pdfPage != page || use.pdfCropTo != cropTo ||
        use.pdfTransparent != transparent)
        return nullptr;
    *endRecord = true;
    *object = asset.objects.At(use.objectIndex);
    // At returns null outside a list, so an objectIndex or cloneIndex of -1 gives no clone
    // although the use itself matched.
    return *object ? (*object)->clones.At(use.cloneIndex) : nullptr;
}
} // namespace

uint8 UsePreflightClone(UIDRef* frame, const IDFile& file, int32 page, int32 cropTo, int32 transparent,
                        int32* linkCount) {
    if (linkCount)
        *linkCount = 0;
    if (!frame || !frame->IsValid())
        return 0;
    IDataBase* database = frame->GetDataBase();
    const int32 frameUID = static_cast<int32>(frame->GetUID().Get());
    for (const FrameAssetUseEntry& entry : gFrameAssetUses) {
        if (entry.frameUID != frameUID || entry.uses.IsEmpty())
            continue;
        const AssetClonePair* pair = nullptr;
        const AssetObject* object = nullptr;
        // The first use that matches ends the search even when it names no clone. Without a match
        // the last call has left pair null, so the test below covers both cases.
        for (const FrameAssetUse& use : entry.uses) {
            bool endRecord = false;
            pair = FindUseClone(use, file.GetPath(), page, cropTo, transparent, &object, &endRecord);
            if (endRecord)
                break;
        }
        if (!pair || !IsLiveItem(database, pair->cloneUID))
            continue;
        const UIDRef clone(database, UID(static_cast<uint32>(pair->cloneUID)));
        if (IsAnchoredObject(*frame)) {
            // Once the clone stands in the text it has taken the frame's place, whatever became of
            // the frame; before that the frame is still there to be placed into.
            if (ReplaceAnchoredFrameWithClone(*frame, clone) != 0 && !IsAnchoredObject(clone))
                return 0;
        } else {
            // The frame is the position reference for both clones, so it has to stay where it is
            // until they have been moved.
            MoveItemToTopLeftOf(clone, *frame);
            if (IsLiveItem(database, pair->secondCloneUID)) {
                const UIDRef second(database, UID(static_cast<uint32>(pair->secondCloneUID)));
                MoveItemToTopLeftOf(second, *frame);
                // The caller gets only the first clone back through *frame; the second is passed
                // on in this list when there is one.
                if (extraPageItems)
                    extraPageItems->Append(second.GetUID());
                if (linkCount)
                    *linkCount = object->linkCount;
            }
            // The frame is moved aside, not deleted, so its UID stays valid and can still be found
            // in the use list.
            MoveItemOffSpread(*frame, kFalse);
        }
        *frame = clone;
        return 1;
    }
    return 0;
}

// Works with the clone of the frame itself, held in the entry, and not with the clones its uses
// name. The clone is moved first because the frame's corner is its target.
int32 MoveClonePlaceholder(const UIDRef& frame) {
    IDataBase* database = frame.GetDataBase();
    const FrameAssetUseEntry* entry = FindFrameAssetUses(static_cast<int32>(frame.GetUID().Get()));
    if (!entry || !IsLiveItem(database, entry->cloneUID))
        return 0;
    MoveItemToTopLeftOf(UIDRef(database, UID(static_cast<uint32>(entry->cloneUID))), frame);
    MoveItemOffSpread(frame, kFalse);
    return 1;
}

namespace {
// The anchor that holds an anchored item: on the item's parent, its wrapper.
InterfacePtr<IAnchor> QueryAnchorOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    return InterfacePtr<IAnchor>(item.GetDataBase(), node ? node->GetParentUID() : kInvalidUID,
                                 UseDefaultIID());
}
} // namespace

int32 ReplaceAnchoredFrameWithClone(const UIDRef& frame, const UIDRef& clone) {
    if (!frame.IsValid() || !clone.IsValid())
        return 1;
    // Story and text index are read while the frame is still anchored; both are needed to put the
    // clone in the same place.
    InterfacePtr<IAnchor> anchor = QueryAnchorOf(frame);
    const UIDRef story = anchor ? anchor->GetStory() : UIDRef();
    int32 index = anchor ? anchor->GetTextIndex() : -1;
    if (!anchor || !story.IsValid() || index < 0)
        return 1;
    InterfacePtr<IAnchoredDuplicateUtils> utils(UtilsBoss::QueryUtils<IAnchoredDuplicateUtils>());
    // Done before the text is touched, so a clone that cannot be anchored leaves the story
    // unchanged.
    if (!utils || utils->PrepareToAnchor(clone) != kSuccess)
        return 1;
    // The clone goes in directly before the frame. With the frame's object character at index 12,
    // the clone's takes 12 and the frame's moves on to 13 until the frame is deleted. On an error
    // the frame is kept.
    const int32 anchored = InsertAnchoredItem(story, &index, clone);
    if (anchored != 0)
        return anchored;
    // Deleting the frame takes its wrapper, and the anchor with it: its settings are taken first.
    CopyAnchorSettings(clone, anchor.get());
    // Lets go of the reference to the anchor before the delete removes the wrapper it sits on.
    anchor = InterfacePtr<IAnchor>();
    return DeletePageItem(frame);
}

int32 InsertAnchoredItem(const UIDRef& story, int32* index, const UIDRef& item) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!model || !node || !index)
        return 1;
    // A working copy goes to the text helpers, so *index still names the object character for the
    // anchor range and for the removal after a failed command.
    int32 at = *index;
    const int32 inserted =
        ReplaceTextRange(model.get(), &at, 0, PMString(std::u16string(1, kTextChar_ObjectReplacement)), 0, 0);
    if (inserted != 0)
        return inserted;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAnchorItemCmdBoss));
    InterfacePtr<IRangeData> range(command.get(), UseDefaultIID());
    InterfacePtr<IUIDData> data(command.get(), UseDefaultIID());
    if (!command || !range || !data)
        return 1;
    range->Set(RangeData(*index, *index));
    data->Set(item);
    command->SetItemList(UIDList(story));
    const int32 result = CmdUtils::ProcessCommand(command.get());
    if (result != 0) {
        // An object character that anchors nothing would stay in the text as a stray character.
        at = *index;
        DeleteTextRange(model.get(), &at, 1);
    }
    return result;
}

// The anchor is found on the item's parent, so the item must already be anchored when this is
// called.
int32 CopyAnchorSettings(const UIDRef& item, const IAnchor* from) {
    InterfacePtr<IAnchor> anchor = QueryAnchorOf(item);
    return anchor && from && anchor->CopySettings(from) == kSuccess ? 0 : 1;
}

uint16 FindCloneGroupValue(const UIDRef& item) {
    const int32 uid = static_cast<int32>(item.GetUID().Get());
    // A pair without a second clone holds 0 there, so UID 0 would match the first such pair.
    if (uid == 0)
        return 0;
    for (const PreflightAssetRecord& asset : gPreflightAssets)
        for (const AssetObject& object : asset.objects)
            for (const AssetClonePair& pair : object.clones)
                if (pair.secondCloneUID == uid)
                    return static_cast<uint16>(static_cast<int16>(object.groupValue));
    return 0;
}

uint16 IsClonablePageItem(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    // The tests below read the item, so a reference that no longer names one is refused first.
    if (!database || !item.GetUID().IsValid() || !database->IsValidUID(item.GetUID()))
        return 0;
    if (IsFrameContent(item) || ItemRuleChangesAppearance(item))
        return 0;
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!types || !types->IsTextFrame(item))
        return 1;
    // One threaded neighbour on either side is enough to refuse the text frame.
    return !PreviousThreadedFrame(item).IsValid() && !NextThreadedFrame(item).IsValid() ? 1 : 0;
}
