#include "merge/suites/LVTRSuiteFrameCSB.h"

#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRFrameTagHelper.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRAttributeRecords.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/suites/LVTRSuiteSupport.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"

using namespace link_suites;

namespace {
constexpr int32 kAllFrames = 2;
constexpr int32 kProgressFromItems = 10;
constexpr int16 kActionFrameWriteErr = 375;

// Items deleted since the list was made are passed over.
bool IsLive(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return database && item.GetUID().IsValid() && database->GetClass(item.GetUID()) != kInvalidClass;
}

UIDList LiveItems(const UIDList& items) {
    UIDList live(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsLive(items.GetRef(i)))
            live.Append(items[i]);
    return live;
}

// Frame links and chart tags are records of page items kept alike through the data tag manager; the
// same loops apply, read and remove both.
struct FrameLinkStore {
    using Record = dbLinkRec;
    static int16 Encode(const Record* record, Ptr* block) { return EncodeLinkTag(record, block, noErr); }
    static int16 Decode(Ptr block, Record* record) { return DecodeLinkTag(block, 1, record, noErr); }
    static void SetState(Record* record, int16 state) { record->status = state; }
    static int32 Write(ILVTRDataTagManager* manager, const UIDRef& item, tagDataRec* identity, Ptr block) {
        return manager->SetFrameLinkData(item, identity, block);
    }
    static void Read(ILVTRDataTagManager* manager, const UIDRef& item, tagDataRec* identity, Ptr* block) {
        manager->GetFrameLinkData(item, identity, block);
    }
    static void Remove(ILVTRDataTagManager* manager, const UIDRef& item) {
        manager->RemoveFrameLinkData(item);
    }
};

struct ChartTagStore {
    using Record = scrivelTagRec;
    static int16 Encode(const Record* record, Ptr* block) { return NewChartTagRecordBlock(record, block, 0); }
    static int16 Decode(Ptr block, Record* record) { return TakeChartTagRecord(block, 1, record, 0); }
    static void SetState(Record* record, int16 state) { record->state = state; }
    static int32 Write(ILVTRDataTagManager* manager, const UIDRef& item, tagDataRec* identity, Ptr block) {
        return manager->SetChartTagData(item, identity, block);
    }
    static void Read(ILVTRDataTagManager* manager, const UIDRef& item, tagDataRec* identity, Ptr* block) {
        manager->GetChartTagData(item, identity, block);
    }
    static void Remove(ILVTRDataTagManager* manager, const UIDRef& item) {
        manager->RemoveChartTagData(item);
    }
};

// Writes the record on every item; an encoding error ends the loop and is returned, a failed write is
// told and the loop goes on.
template <class Store>
int16 ApplyRecord(LVTRSuiteFrameCSB* suite, const UIDList& items, int16 select,
                  const typename Store::Record* record, int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    InterfacePtr<ILVTRDataTagManager> manager = TagManager();
    int16 result = 0;
    for (int32 i = 0; manager && i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (!IsLive(item))
            continue;
        ModeIdentity identity;
        Ptr block = nullptr;
        result = Store::Encode(record, &block);
        if (result != 0)
            return result;
        if (block && Store::Write(manager.get(), item, identity.Get(), block) != 0)
            ShowErrorAlert(kApplyFailedKey);
    }
    suite->SelectItems(items, select);
    return result;
}

// Decodes the record of the first item that has one (state 0); the state stays -1 without one, and a
// decoding error is returned at once.
template <class Store>
int16 ReadRecord(LVTRSuiteFrameCSB* suite, const UIDList& items, int16 select, typename Store::Record* record,
                 int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    Store::SetState(record, -1);
    InterfacePtr<ILVTRDataTagManager> manager = TagManager();
    for (int32 i = 0; manager && i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (!IsLive(item))
            continue;
        ModeIdentity identity;
        Ptr block = nullptr;
        Store::Read(manager.get(), item, identity.Get(), &block);
        if (!block)
            continue;
        const int16 decoded = Store::Decode(block, record);
        if (decoded != 0) {
            Store::SetState(record, -1);
            return decoded;
        }
        Store::SetState(record, 0);
        break;
    }
    suite->SelectItems(items, select);
    return 0;
}

// Items have no next or previous record.
template <class Store>
int16 ReadNoRecord(LVTRSuiteFrameCSB* suite, const UIDList& items, int16 select,
                   typename Store::Record* record, int16 status) {
    if (status != 0)
        return status;
    if (record) {
        Store::SetState(record, -1);
        suite->SelectItems(items, select);
    }
    return 0;
}

template <class Store>
int16 RemoveRecords(LVTRSuiteFrameCSB* suite, const UIDList& items, int16 select, int16 status) {
    if (status != 0)
        return status;
    InterfacePtr<ILVTRDataTagManager> manager = TagManager();
    for (int32 i = 0; manager && i < items.Length(); ++i)
        if (IsLive(items.GetRef(i)))
            Store::Remove(manager.get(), items.GetRef(i));
    suite->SelectItems(items, select);
    return 0;
}
} // namespace

int16 LVTRSuiteFrameCSB::AnySelectedFrameTagged() {
    const UIDList items = GetSelectedItems();
    return items.IsEmpty() ? 0 : LVTRFrameTagHelper().AnyItemTagged(items);
}

int32 LVTRSuiteFrameCSB::SetSelectedFrameTagName(const PMString& tagName) {
    UIDList items = GetSelectedItems();
    LVTRFrameTagHelper helper;
    helper.KeepTaggedItems(items);
    return items.IsEmpty() ? 1 : helper.SetTagName(items, tagName);
}

void LVTRSuiteFrameCSB::CollectSelectedFrameTagNames(std::vector<PMString>& names) {
    const UIDList items = GetSelectedItems();
    if (!items.IsEmpty())
        LVTRFrameTagHelper().CollectTagNames(items, names);
}

int32 LVTRSuiteFrameCSB::GetSelectedPageItems(UIDList& items, int16 keepFrames) {
    items.Clear();
    items = GetSelectedItems();
    NormalizeToPageItems(&items, keepFrames);
    return 0;
}

// Frame links.

int16 LVTRSuiteFrameCSB::ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) {
    return ApplyRecord<FrameLinkStore>(this, items, select, link, status);
}

int16 LVTRSuiteFrameCSB::ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) {
    return ReadRecord<FrameLinkStore>(this, items, select, link, status);
}

int16 LVTRSuiteFrameCSB::ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) {
    return ReadNoRecord<FrameLinkStore>(this, items, select, link, status);
}

int16 LVTRSuiteFrameCSB::ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link,
                                                  int16 status) {
    return ReadNoRecord<FrameLinkStore>(this, items, select, link, status);
}

int16 LVTRSuiteFrameCSB::RemoveLinksFromFrames(UIDList items, int16 select, int16 status) {
    return RemoveRecords<FrameLinkStore>(this, items, select, status);
}

// Merge, new keys and proof.

int16 LVTRSuiteFrameCSB::PullFrames(UIDList items, int16 select, int16 status) {
    if (status != 0)
        return status;
    if (!TagManager())
        return 0;
    const UIDList live = LiveItems(items);
    const int16 progress = live.Length() >= kProgressFromItems && gMergePrefs.showProgress ? 1 : 0;
    LVTRPullFrameCallback processor(progress, live.Length(),
                                    PMString("0x1B9B00kLVTRProcessingFrameSelectionMessageStringKey"),
                                    kAllFrames, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
    if (processor.GetStatus() != 0)
        return LastStatus;
    gMergeState.recomposeWanted = 0;
    const bool completed = RunPullPasses(DocumentOf(live.GetDataBase()), [&live] {
        for (int32 i = 0; i < live.Length(); ++i) {
            InterfacePtr<IHierarchy> item(live.GetRef(i), UseDefaultIID());
            if (!item)
                break;
            if (PullPageItem(live.GetRef(i)) != 0)
                return false;
        }
        return true;
    });
    if (!completed)
        return LastStatus;
    SelectItems(items, select);
    if (gMergeState.recomposeWanted) {
        RecomposeDocumentByRef(DocumentOf(live.GetDataBase()), 1);
        gMergeState.recomposeWanted = 0;
    }
    return 0;
}

int16 LVTRSuiteFrameCSB::ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey,
                                            int16 status) {
    if (status != 0)
        return status;
    if (!TagManager())
        return 0;
    for (int32 i = 0; i < items.Length(); ++i) {
        if (!IsLive(items.GetRef(i)))
            continue;
        InterfacePtr<IHierarchy> item(items.GetRef(i), UseDefaultIID());
        if (!item)
            break;
        if (ChangeKeysInPageItem(item.get(), newKey, 1) != 0)
            return LastStatus;
    }
    SelectItems(items, select);
    return 0;
}

int16 LVTRSuiteFrameCSB::ProofFrames(UIDList items, int16 select, int16 status) {
    if (status != 0)
        return status;
    if (!TagManager())
        return 0;
    for (int32 i = 0; i < items.Length(); ++i) {
        if (!IsLive(items.GetRef(i)))
            continue;
        InterfacePtr<IHierarchy> item(items.GetRef(i), UseDefaultIID());
        if (!item)
            break;
        if (ProofFrameItem(item.get()) != 0)
            return LastStatus;
    }
    SelectItems(items, select);
    return 0;
}

int32 LVTRSuiteFrameCSB::ProofFrameItem(IHierarchy* hierarchy) {
    const UIDRef item = ::GetUIDRef(hierarchy);
    IDataBase* database = item.GetDataBase();
    const ClassID itemClass = database ? database->GetClass(item.GetUID()) : kInvalidClass;
    int32 result = 0;
    if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
        LVTRProofFrameCallback frames(0, 0, PMString(""), kAllFrames);
        LVTRProofStoryCallback stories(0, 0, PMString(""));
        if (frames.GetStatus() != 0 || stories.GetStatus() != 0)
            return 1;
        int16 cancel = 0;
        UIDRef target = item;
        if (itemClass == kMultiColumnItemBoss) {
            InterfacePtr<IMultiColumnTextFrame> columns(item, UseDefaultIID());
            InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
            if (!model)
                return 1;
            const int32 end = model->TotalLength() - 1;
            int32 start = 0;
            int32 length = end;
            result = stories.ProcessStory(model.get(), &start, &length, &target, &cancel);
            if (result == 0)
                result = WalkAnchoredItems(model.get(), 0, end, &frames, &stories, nullptr, nullptr, &cancel);
        } else {
            InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
            if (!types || !types->IsTextFrame(item)) {
                result = frames.ProcessFrame(&target, &cancel);
            } else {
                InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
                InterfacePtr<IMultiColumnTextFrame> columns(
                    frame ? UIDRef(database, frame->GetTextContentUID()) : UIDRef(), UseDefaultIID());
                InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
                if (model) {
                    int32 start = 0;
                    int32 length = model->TotalLength() - 1;
                    stories.ProcessStory(model.get(), &start, &length, &target, &cancel);
                    result = frames.ProcessFrame(&target, &cancel);
                }
            }
        }
    }
    if (result == 0 && database && database->GetClass(item.GetUID()) != kInvalidClass) {
        for (int32 i = hierarchy->GetChildCount() - 1; i >= 0; --i) {
            InterfacePtr<IHierarchy> child(hierarchy->QueryChild(i));
            if (child && ProofFrameItem(child.get()) != 0)
                break;
        }
    }
    return result;
}

// Chart tags.

int16 LVTRSuiteFrameCSB::ApplyChartTagToFrames(UIDList items, int16 select, const scrivelTagRec* tag,
                                               int16 status) {
    return ApplyRecord<ChartTagStore>(this, items, select, tag, status);
}

int16 LVTRSuiteFrameCSB::ReadChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) {
    return ReadRecord<ChartTagStore>(this, items, select, tag, status);
}

int16 LVTRSuiteFrameCSB::ReadNextChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                                  int16 status) {
    return ReadNoRecord<ChartTagStore>(this, items, select, tag, status);
}

int16 LVTRSuiteFrameCSB::ReadPreviousChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                                      int16 status) {
    return ReadNoRecord<ChartTagStore>(this, items, select, tag, status);
}

int16 LVTRSuiteFrameCSB::RemoveChartTagsFromFrames(UIDList items, int16 select, int16 status) {
    return RemoveRecords<ChartTagStore>(this, items, select, status);
}

// Action-frame attributes.

int16 LVTRSuiteFrameCSB::SetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                                  int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsLive(items.GetRef(i)) && WriteActionFrameAttrToItem(items.GetRef(i), record) != 0)
            return kActionFrameWriteErr;
    SelectItems(items, select);
    return 0;
}

int16 LVTRSuiteFrameCSB::GetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                                  int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    // The reader keeps the record's status at -1 until one item's attributes decode.
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsLive(items.GetRef(i)) && ReadActionFrameAttrFromItem(items.GetRef(i), record) == 0)
            break;
    SelectItems(items, select);
    return 0;
}

int16 LVTRSuiteFrameCSB::RemoveActionFrameAttributes(UIDList items, int16 select, int16 status) {
    if (status != 0)
        return status;
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsLive(items.GetRef(i)))
            RemoveActionFrameAttrFromItem(items.GetRef(i));
    SelectItems(items, select);
    return 0;
}

// The selection.

void LVTRSuiteFrameCSB::SelectItems(const UIDList& items, int16 flag) {
    if (flag == 0)
        return;
    const UIDList live = LiveItems(items);
    InterfacePtr<ISelectionUtils> utilities(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utilities ? utilities->GetActiveSelection() : nullptr;
    if (selection && !live.IsEmpty())
        selection->SelectPageItems(live);
}

bool LVTRSuiteFrameCSB::IntersectsSelection(const UIDList& items) {
    const UIDList selected = GetSelectedItems();
    if (selected.IsEmpty() || selected.GetDataBase() != items.GetDataBase())
        return false;
    for (int32 i = 0; i < items.Length(); ++i)
        if (selected.Location(items[i]) >= 0)
            return true;
    return false;
}

std::vector<PMIID> LVTRSuiteFrameCSB::GetObservedInterfaces() const {
    return {IID_IPAGEITEMTAGDATA, IID_ICATALOGPAGEITEMTAGDATA};
}

void LVTRSuiteFrameCSB::SelectionAttributeChanged(SuiteNotifications* notifications,
                                                  const SelectionModelChange& change) {
    if (!notifications || change.message != kModelChangeMessage)
        return;
    if (!(change.protocol == IID_IPAGEITEMTAGDATA || change.protocol == IID_ICATALOGPAGEITEMTAGDATA))
        return;
    if (!notifications->Contains(IID_ILVTRSUITEFRAME) && IntersectsSelection(change.items))
        notifications->Post(IID_ILVTRSUITEFRAME);
}
