/*
 * Reads the results text stored in the document into gPreflightAssets and gFrameAssetUses, then
 * prepares page items from those tables. ClonePreflightObjects drives the run: it makes a spare
 * copy of each clonable frame and passes its uses one at a time to PreparePlacementClone. That
 * function finds or adds a placement record under the asset and calls CreatePlacementClone when a
 * master is needed. Uses refer to assets, placement records and clone pairs by position, so these
 * lists may only grow at the end while the indexes are in use.
 */
#include "merge/preflight/PreflightCloneRun.h"

#include "IDataBase.h"
#include "IHierarchy.h"
#include "ITextModel.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/tags/LVTRTextImport.h"
#include "merge/assets/AssetTables.h"
#include "merge/assets/PreflightClones.h"
#include "merge/preflight/PreflightInfo.h"
#include "merge/preflight/PreflightResults.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRModuleFrameLinks.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/layout/LVTRPlaceFile.h"

#include <cmath>

// While this is 0, PreparePlacementClone passes over the existing records and appends a new one
// for each call, so a master is made only for a use whose own count is above 1.
uint8 gPreflightMatchPlacements = 0;

namespace {
constexpr int32 kPreflightCloneFailedId = 5;
// One absolute tolerance for angles, scales and offsets alike. Scales of 1.0 and 1.000000005 count
// as the same (5e-9 apart), 1.0 and 1.0000001 do not.
constexpr double kSameTransform = 1e-8;
const uint8 kNoKey[1] = {0};

// The tables store 0 for "no item", and a stored UID may no longer exist in the database. Both
// cases give an invalid reference, so callers test IsValid instead of the number.
UIDRef ItemOf(IDataBase* database, int32 uid) {
    const UID id(static_cast<uint32>(uid));
    return database && uid != 0 && database->IsValidUID(id) ? UIDRef(database, id) : UIDRef();
}

bool Near(PMReal a, PMReal b) {
    return std::fabs(a - b) < kSameTransform;
}

// Position is left out on purpose of the comparison: two frames at different places on a page can
// still match. An item without a transform matches nothing.
bool SameTransformValues(const UIDRef& a, const UIDRef& b) {
    InterfacePtr<ITransform> first(a, UseDefaultIID());
    InterfacePtr<ITransform> second(b, UseDefaultIID());
    if (!first || !second)
        return false;
    return Near(first->GetItemRotationAngle(), second->GetItemRotationAngle()) &&
           Near(first->GetItemSkewAngle(), second->GetItemSkewAngle()) &&
           Near(first->GetItemXScale(), second->GetItemXScale()) &&
           Near(first->GetItemYScale(), second->GetItemYScale());
}

void RemoveFrameLinkRecord(const UIDRef& item) {
    WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, nullptr, 0, 0);
}

// Whether the second item of a group picture is to be handled when the clones are repositioned.
int16 SecondItemShown(const UIDRef& second) {
    int8 has = 0;
    // A failed link query counts like an item without links.
    if (!second.IsValid() || PageItemHasLinks(second, &has) != 0 || !has)
        return 0;
    return IsInDocumentItemList(second) ? 0 : 1;
}

// Replaces the whole story of the copied frame with the article's text. The caller deletes the
// copy on a non-zero result, so nothing has to be undone here.
int16 PlaceArticle(const UIDRef& copy, const ExtractionRecord& record, const PreflightAssetRecord& asset) {
    PMString text;
    if (ReadTextFileThroughImportFilter(IDFile(asset.path.GetUTF8String()), copy.GetDataBase(), &text) != 0)
        return kCloneArticleFailed;
    // The marker is looked for anywhere in the text and before the story is touched.
    // ClonePreflightObjects passes over this one code without a question, and the use then keeps
    // its earlier indexes.
    if (text.IndexOfString(PMString("<$", PMString::kNoTranslate)) >= 0)
        return kCloneArticleHasFieldReferences;
    UIDRef story;
    GetTextFrameStoryRef(&story, copy, 0, nullptr);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return kCloneArticleFailed;
    int32 start = 0;
    // The last character of a story is its closing paragraph return, which must stay. An empty
    // story has a total length of 1, which gives a range of 0 characters to replace.
    const int32 length = model->TotalLength() - 1;
    // Filter 0 puts the text in as it is; another filter value goes along to the attributed insert
    // below.
    if (record.articleImportFilter == 0)
        return ReplaceTextRange(model.get(), &start, length, text, 0, 0) == 0 ? 0 : kCloneArticleFailed;
    int16 done = 0;
    int32 inserted = 0;
    // A zero status is not enough on this path: the insert must also report itself done and have
    // added at least one character, so an article that yields no text is a failure here.
    if (InsertTextWithAttributes(model.get(), &start, length, text, 1, 0, &done, &inserted,
                                 record.articleImportFilter, nullptr) != 0 ||
        !done || inserted <= 0)
        return kCloneArticleFailed;
    return 0;
}
} // namespace

// Items of different classes are never the same, whatever their transforms. Validity is tested
// first because the class is asked of each item's own database.
int16 SameFrameTransform(const UIDRef& a, const UIDRef& b) {
    if (!a.IsValid() || !b.IsValid() ||
        a.GetDataBase()->GetClass(a.GetUID()) != b.GetDataBase()->GetClass(b.GetUID()))
        return 0;
    return SameTransformValues(a, b) ? 1 : 0;
}

// Looks at the first child of each frame as its content. Two empty frames agree, an empty and a
// filled one do not.
int16 SameContentPlacement(const UIDRef& a, const UIDRef& b) {
    InterfacePtr<IHierarchy> first(a, UseDefaultIID());
    InterfacePtr<IHierarchy> second(b, UseDefaultIID());
    const UIDRef firstContent =
        first && first->GetChildCount() > 0 ? UIDRef(a.GetDataBase(), first->GetChildUID(0)) : UIDRef();
    const UIDRef secondContent =
        second && second->GetChildCount() > 0 ? UIDRef(b.GetDataBase(), second->GetChildUID(0)) : UIDRef();
    if (!firstContent.IsValid() && !secondContent.IsValid())
        return 1;
    if (!firstContent.IsValid() || !secondContent.IsValid() ||
        !SameFrameTransform(firstContent, secondContent))
        return 0;
    // Offsets are taken from each item's own frame, so the place on the spread drops out. Content
    // at left 110 in a frame at 100 agrees with content at 310 in a frame at 300, both being 10
    // in.
    const PMRect frameA = GetItemSpreadBounds(a), frameB = GetItemSpreadBounds(b);
    const PMRect contentA = GetItemSpreadBounds(firstContent), contentB = GetItemSpreadBounds(secondContent);
    return Near(contentA.top - frameA.top, contentB.top - frameB.top) &&
                   Near(contentA.left - frameA.left, contentB.left - frameB.left)
               ? 1
               : 0;
}

void StackCloneAboveTemplate(const UIDRef& clone, const UIDRef& templateFrame) {
    InterfacePtr<IHierarchy> templateNode(templateFrame, UseDefaultIID());
    InterfacePtr<IHierarchy> cloneNode(clone, UseDefaultIID());
    InterfacePtr<IHierarchy> parent(templateNode ? templateNode->QueryParent() : nullptr);
    if (!parent || !cloneNode)
        return;
    // Children are indexed from back to front, so the next index after the template's is the place
    // directly in front of it. A clone already there is left alone.
    const int32 above = parent->GetChildIndex(templateFrame.GetUID()) + 1;
    if (cloneNode->GetParentUID() == templateNode->GetParentUID() &&
        parent->GetChildIndex(clone.GetUID()) == above)
        return;
    // The clone has to leave its old parent before it is added again, otherwise two hierarchies
    // would list it.
    if (InterfacePtr<IHierarchy> oldParent{cloneNode->QueryParent()})
        oldParent->RemoveChild(clone.GetUID());
    // The template's index is asked for again because the removal can shift it. With the clone at
    // 1 and the template at 3 under one parent, the template drops to 2 and the clone belongs at
    // 3, while the value computed earlier would be 4.
    parent->AddChild(clone.GetUID(), parent->GetChildIndex(templateFrame.GetUID()) + 1);
}

// Duplicates the frame first, then fills the duplicate in the way the frame's link record asks
// for. The two outputs are written only on success; the failures after the duplication delete the
// copy before returning.
int16 CreatePlacementClone(const UIDRef& frame, int32 assetIndex, int32 page, int32 cropTo, int16 transparent,
                           int32* cloneUID, int32* secondUID) {
    UID copied = kInvalidUID;
    if (DuplicatePageItem(frame, &copied) != 0 || !copied.IsValid())
        return kCloneDuplicateFailed;
    const UIDRef copy(frame.GetDataBase(), copied);
    ExtractionRecord* record = nullptr;
    const bool known = assetIndex >= 0 && static_cast<size_t>(assetIndex) < gPreflightAssets.size();
    // The link record is read from the template frame, not from the copy, whose own link is
    // cleared further down.
    if (!known || GetFrameLinkExtractionRecord(frame, &record, nullptr) != 0 || !record) {
        DeletePageItem(copy);
        return kCloneDuplicateFailed;
    }
    const PreflightAssetRecord& asset = gPreflightAssets[static_cast<size_t>(assetIndex)];
    int16 result = 0;
    int32 second = 0;
    // Type 3 goes to the group picture import, which may add a second item. Type 2 is placed as
    // text unless its import filter is 4; that case and the remaining types are placed as a file.
    if (record->type == 3) {
        int32 added = 0, newItem = 0;
        if (ImportGroupPicture(copy, asset.fileType, IDFile(asset.path.GetUTF8String()),
                               asset.fileType == 2 ? asset.path : PMString(), 0, 0, kNoKey, &added,
                               GroupPictureParameters(), &newItem) != 0)
            result = kCloneGroupPictureFailed;
        else
            second = newItem;
    } else if (record->type == 2 && record->articleImportFilter != 4) {
        result = PlaceArticle(copy, *record, asset);
    } else {
        // The placement's own error code is passed on unchanged. Page, crop and transparency
        // matter on this path only.
        result = PlaceFileInFrame(copy.GetDataBase(), IDFile(asset.path.GetUTF8String()), copied, 0, nullptr,
                                  0, 0, 0, 0, record->picturePosition, 0, 0, page, cropTo, transparent,
                                  record->hAlign, record->vAlign);
    }
    if (result != 0) {
        DeletePageItem(copy);
        return result;
    }
    RemoveFrameLinkRecord(copy);
    const UIDRef secondItem = ItemOf(copy.GetDataBase(), second);
    // An anchored copy is held by its text, so it is not moved off the spread, and neither is its
    // second item.
    if (!IsAnchoredObject(copy)) {
        MoveItemOffSpread(copy, 0);
        if (secondItem.IsValid())
            MoveItemOffSpread(secondItem, 1);
    }
    *cloneUID = static_cast<int32>(copied.Get());
    *secondUID = secondItem.IsValid() ? second : 0;
    return 0;
}

int16 PreparePlacementClone(const UIDRef& frame, int32 assetIndex, int32 page, int32 cropTo,
                            int16 transparent, int32 useCount, int32* placementIndex, int32* cloneIndex) {
    if (assetIndex < 0 || static_cast<size_t>(assetIndex) >= gPreflightAssets.size())
        return kCloneDuplicateFailed;
    PreflightAssetRecord& asset = gPreflightAssets[static_cast<size_t>(assetIndex)];
    IDataBase* database = frame.GetDataBase();
    // Records the second item on the placement. A value of 0 leaves the placement's fields as they
    // were.
    const auto setSecond = [&](AssetObject* placement, int32 second) {
        if (second == 0)
            return;
        placement->groupValue = SecondItemShown(ItemOf(database, second));
        placement->linkCount = 1; // has a second item
    };
    int32 k = 0;
    for (AssetObject& placement : asset.objects) {
        // The cheap comparisons stand first, and the short circuit keeps items and link records
        // from being opened when matching is off or the page, crop or transparency differs.
        bool match = gPreflightMatchPlacements && placement.values[0] == page &&
                     placement.values[1] == cropTo && placement.values[2] == transparent;
        const UIDRef placed = ItemOf(database, placement.id);
        ExtractionRecord* mine = nullptr;
        ExtractionRecord* theirs = nullptr;
        // A placement whose frame has since gone gives an invalid reference and fails here. The
        // content's offset inside the frame counts only for picturePosition 4.
        match = match && SameFrameTransform(placed, frame) &&
                GetFrameLinkExtractionRecord(placed, &theirs, nullptr) == 0 &&
                GetFrameLinkExtractionRecord(frame, &mine, nullptr) == 0 && theirs && mine &&
                theirs->picturePosition == mine->picturePosition &&
                (mine->picturePosition != 4 || SameContentPlacement(placed, frame));
        if (!match) {
            // Keeps step with the position in asset.objects, since that position is what the
            // caller stores.
            ++k;
            continue;
        }
        *placementIndex = k;
        placement.useCount += useCount;
        // A total of one use needs no clone, and *cloneIndex keeps the value the caller set. A
        // record holding 1 that gains 1 reaches 2 and goes on to need a master.
        if (placement.useCount <= 1)
            return 0;
        AssetClonePair* master = placement.clones.At(0);
        // The pointer is fetched again after the append, since the list was empty and had no first
        // element to point to.
        if (!master) {
            placement.clones.Append({});
            master = placement.clones.At(0);
        }
        // A record first added for a single use carries a pair without a clone. Its master is made
        // now, from the frame the record was created for and not from the one being asked about.
        if (master->cloneUID == 0) {
            int32 clone = 0, second = 0;
            const int16 error =
                CreatePlacementClone(placed, assetIndex, page, cropTo, transparent, &clone, &second);
            if (error != 0)
                return error;
            *master = {clone, second};
            setSecond(&placement, second);
        }
        UID duplicate = kInvalidUID;
        // Pair 0 stays the master, so the first duplicate becomes pair 1. If the duplication fails
        // the result is still 0 and *cloneIndex is not written; ClonePreflightObjects passes in
        // -1, which then remains.
        if (DuplicatePageItem(ItemOf(database, master->cloneUID), &duplicate) == 0 && duplicate.IsValid()) {
            placement.clones.Append({static_cast<int32>(duplicate.Get()), 0});
            StackCloneAboveTemplate(UIDRef(database, duplicate), frame);
            *cloneIndex = placement.clones.Length() - 1;
        }
        return 0;
    }
    AssetObject placement;
    placement.id = static_cast<int32>(frame.GetUID().Get());
    placement.values[0] = page;
    placement.values[1] = cropTo;
    placement.values[2] = transparent;
    placement.useCount = useCount;
    AssetClonePair master;
    // The master is made before the record is appended, so an error leaves the asset's list
    // unchanged.
    if (useCount > 1) {
        const int16 error = CreatePlacementClone(frame, assetIndex, page, cropTo, transparent,
                                                 &master.cloneUID, &master.secondCloneUID);
        if (error != 0)
            return error;
        setSecond(&placement, master.secondCloneUID);
    }
    // The pair is appended even when no master was made, which keeps position 0 reserved for it.
    placement.clones.Append(master);
    asset.objects.Append(placement);
    *placementIndex = asset.objects.Length() - 1;
    *cloneIndex = 0;
    return 0;
}

int16 ClonePreflightObjects(const UIDRef& document, uint8* cancelled) {
    if (!document.GetDataBase() || !document.GetUID().IsValid())
        return -1;
    PMString text;
    if (GetDocumentPreflightResults(&document, &text) != 0 || text.empty())
        return 0;
    // Reading refills both tables from the text, so records and clone indexes from an earlier run
    // are gone after this call.
    const int16 code = ReadPreflightResults(text, gMergeState.firstRecord, gMergeState.lastRecord, nullptr);
    // These three codes can leave the tables empty or half filled. The other codes come with
    // complete tables, so cloning goes on for them.
    if (code == kPreflightResultsVersion || code == kPreflightResultsMissing ||
        code == kPreflightResultsParse)
        return 0;
    IDataBase* database = document.GetDataBase();
    UpdateProgressByKey("0x1B9D00kLVTRPreflightInfoCloningProgressMsgKey", 0, 1, 0, noErr, 1);
    bool stopped = false;
    const size_t count = gFrameAssetUses.size();
    for (size_t i = 0; i < count && !stopped; ++i) {
        FrameAssetUseEntry& object = gFrameAssetUses[i];
        const UIDRef frame = ItemOf(database, object.frameUID);
        // A stored UID that is no page item of this document is not clonable.
        if (frame.IsValid() && IsClonablePageItem(frame)) {
            UID spare = kInvalidUID;
            // This spare copy does not depend on the uses below and is made even when none of them
            // can be prepared.
            if (DuplicatePageItem(frame, &spare) == 0 && spare.IsValid()) {
                const UIDRef copy(database, spare);
                MoveItemOffSpread(copy, 0);
                RemoveFrameLinkRecord(copy);
                object.cloneUID = static_cast<int32>(spare.Get());
            } else {
                object.cloneUID = 0;
            }
            for (FrameAssetUse& use : object.uses) {
                // An answer of No ends the remaining uses here and the remaining frames through
                // the outer loop's condition.
                if (stopped)
                    break;
                // The index comes straight from the stored text, and the reader does not compare
                // it with the number of assets.
                if (use.assetIndex < 0 || static_cast<size_t>(use.assetIndex) >= gPreflightAssets.size())
                    continue;
                const PreflightAssetRecord& asset = gPreflightAssets[static_cast<size_t>(use.assetIndex)];
                if (asset.status.GetUTF8String() != "OK")
                    continue;
                // Stays -1 where PreparePlacementClone succeeds without naming a clone.
                int32 placementIndex = -1, cloneIndex = -1;
                const int16 result =
                    PreparePlacementClone(frame, use.assetIndex, use.pdfPage, use.pdfCropTo,
                                          use.pdfTransparent, use.useCount, &placementIndex, &cloneIndex);
                if (result == 0) {
                    use.objectIndex = placementIndex;
                    use.cloneIndex = cloneIndex;
                } else if (result != kCloneArticleHasFieldReferences) {
                    // In module mode without alerts nobody is asked: the run goes on and the
                    // failure shows only in the module id added below.
                    if (!gModuleMode || gShowAlertsInModuleMode) {
                        PMString question("0x1B9D00kLVTRPreflightInfoCloneErrorContinueKey");
                        question.Translate();
                        ReplacePlaceholders(question, &asset.path);
                        if (!AskYesNoString(question, 1, 0)) {
                            if (cancelled)
                                *cancelled = 1;
                            stopped = true;
                        }
                    }
                    AddMergeModuleId(kPreflightCloneFailedId);
                }
            }
        }
        // The percentage is rounded down: three frames report 33, 66 and 100. The count cannot be
        // 0 inside the loop.
        UpdateProgressByKey("0x1B9D00kLVTRPreflightInfoCloningProgressMsgKey",
                            static_cast<int16>((i + 1) * 100 / count), 1, 0, noErr, 1);
    }
    // Reached after a stop as well as after a full run.
    ShowProgress(nullptr, -1, 1, 0, noErr, 1);
    return code;
}
