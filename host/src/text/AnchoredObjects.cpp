// Anchored and inline items: a page item held by a wrapper (kInlineBoss) that stands in its story's
// owned-item strand at an object character. The wrapper lies in no spread: the story owns it, it is the
// anchored item's hierarchy parent, and the frame that shows its anchor character is the page item that
// holds the anchored item.
#include "IAnchoredObjectData.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "IAnchor.h"
#include "IAnchoredDuplicateUtils.h"
#include "IAnchoredObjectUtils.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IInlineUtils.h"
#include "ILockPosition.h"
#include "IPMStream.h"
#include "IPage.h"
#include "IRangeData.h"
#include "ISpreadLayer.h"
#include "ITextModel.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "PlacedContent.h"
#include "TextFrameModel.h"
#include "TextStory.h"
#include "UtilsBoss.h"

#include <cmath>

namespace host {
namespace {
// The wrapper's link to its two partners: the story that owns it and the page item it holds. The
// anchor position is not a field here; it is looked up in the story's owned items, so the story's
// list stays the one place that records it.
class AnchoredObjectDataImpl : public CPMUnknown<IAnchoredObjectData> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetStoryUID() const override { return fStory; }
    // Searches the story's owned items for this wrapper's own UID. The answer is -1 when the story
    // cannot be reached or does not list the wrapper, which is also the case in HoldInAnchor until
    // AddOwnedItem has run.
    TextIndex GetAnchorPosition() const override {
        InterfacePtr<ITextModel> model(GetDataBase(this), fStory, UseDefaultIID());
        const TextStory* story = GetTextStory(model.get());
        for (const OwnedItemData& item : story ? story->OwnedItems() : std::vector<OwnedItemData>())
            if (item.uid == GetUID(this))
                return item.at;
        return -1;
    }
    UID GetAnchoredItemUID() const override {
        IDataBase* database = GetDataBase(this);
        // A UID that the database no longer holds is reported as kInvalidUID, so callers need not
        // test for a deleted item. GetStoryUID makes no such check and returns the field as it is.
        return database && fItem.IsValid() && database->IsValidUID(fItem) ? fItem : kInvalidUID;
    }
    void SetStoryUID(UID story) override { ChangeField(*this, fStory, story); }
    void SetAnchoredItemUID(UID item) override { ChangeField(*this, fItem, item); }

    // Fields in the order the document file names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](UID& story, UID& item) {
                XferUID(stream, story);
                XferUID(stream, item);
            },
            fStory, fItem);
    }

private:
    // UID of the owning story, set by HoldInAnchor and invalid until then.
    UID fStory;
    // UID of the anchored page item. It can outlive the item, so read it through
    // GetAnchoredItemUID.
    UID fItem;
};

// The wrapper of an anchored item (its hierarchy parent), or of the item itself; kInvalidUID for anything
// else.
UID WrapperOf(IDataBase* database, UID item) {
    if (!database || !item.IsValid() || !database->IsValidUID(item))
        return kInvalidUID;
    // A wrapper answers for itself, which lets AnchorOwnerOf take either the anchored item or its
    // wrapper.
    if (database->GetClass(item) == kInlineBoss)
        return item;
    InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
    const UID parent = node ? node->GetParentUID() : kInvalidUID;
    // Only the direct parent is looked at. An item nested deeper, such as a child of an anchored
    // item, is not itself taken as anchored.
    return parent.IsValid() && database->IsValidUID(parent) && database->GetClass(parent) == kInlineBoss
               ? parent
               : kInvalidUID;
}

// The frame that shows the anchor character of an anchored item (or of its wrapper); the invalid UIDRef
// when none does.
UIDRef AnchorOwnerOf(const UIDRef& item) {
    // Goes from the item to its wrapper, from there to the story and its frame list, then from the
    // anchor position to a frame index and its graphic frame. A step that finds nothing passes on
    // a null pointer, -1 or kInvalidUID, so the single test at the end covers them all.
    IDataBase* database = item.GetDataBase();
    InterfacePtr<IAnchoredObjectData> anchor(database, WrapperOf(database, item.GetUID()), UseDefaultIID());
    InterfacePtr<ITextModel> story(database, anchor ? anchor->GetStoryUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
    const TextIndex at = anchor ? anchor->GetAnchorPosition() : -1;
    // The index is -1 when no frame contains the anchor character, for example when it lies in
    // text that no frame shows.
    const int32 index = frames && at >= 0 ? frames->GetFrameIndexContaining(at) : -1;
    // The frame list's entry is not the answer itself: GraphicFrameOfEntry turns it into the page
    // item that callers expect.
    const UID frame = index >= 0 ? GraphicFrameOfEntry(database, frames->GetNthFrameUID(index)) : kInvalidUID;
    return frame.IsValid() ? UIDRef(database, frame) : UIDRef();
}

// The anchor as seen from the wrapper. The placement settings are kept here, while story, item and
// position are read from the IAnchoredObjectData of the same object, so the two cannot disagree.
class AnchorImpl : public CPMUnknown<IAnchor> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetStory() const override {
        InterfacePtr<IAnchoredObjectData> data(this, UseDefaultIID());
        return data && data->GetStoryUID().IsValid() ? UIDRef(GetDataBase(this), data->GetStoryUID())
                                                     : UIDRef();
    }
    int32 GetPlacement() const override { return fSettings.placement; }
    int32 GetReferencePoint() const override { return fSettings.referencePoint; }
    PMPoint GetOffset() const override { return fSettings.offset; }
    AnchorSettings GetSettings() const override { return fSettings; }
    bool16 SetSettings(const AnchorSettings& settings) override {
        // Settings are tested before anything is changed, so a refusal leaves the old ones in
        // place. CopySettings comes through here too and reports the refusal as kFailure.
        if (!AnchorSettings::IsValid(settings))
            return kFalse;
        ChangeField(*this, fSettings, settings);
        return kTrue;
    }
    UIDRef GetAnchoredItem() const override {
        InterfacePtr<IAnchoredObjectData> data(this, UseDefaultIID());
        const UID item = data ? data->GetAnchoredItemUID() : kInvalidUID;
        return item.IsValid() ? UIDRef(GetDataBase(this), item) : UIDRef();
    }
    bool16 IsShown() const override {
        // Shown means that some frame contains the anchor character, so this can change when the
        // text is composed again although the anchor itself was not touched.
        return AnchorOwnerOf(UIDRef(GetDataBase(this), GetUID(this))).GetUID().IsValid() ? kTrue : kFalse;
    }
    TextIndex GetTextIndex() const override {
        InterfacePtr<IAnchoredObjectData> data(this, UseDefaultIID());
        return data ? data->GetAnchorPosition() : -1;
    }
    ErrorCode CopySettings(const IAnchor* from) override {
        if (!from)
            return kFailure;
        return SetSettings(from->GetSettings()) ? kSuccess : kFailure;
    }

    // Fields in the order the document file names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](AnchorSettings& read) {
                stream->XferInt32(read.placement);
                stream->XferInt32(read.referencePoint);
                stream->XferReal(read.offset.x);
                stream->XferReal(read.offset.y);
            },
            fSettings);
    }

private:
    // Starts as the default AnchorSettings, the value that DescribeAnchorSettings leaves out of
    // its text.
    AnchorSettings fSettings;
};

// Answers from the item's side whether it is anchored and where it is shown. It holds no state and
// rests on WrapperOf and AnchorOwnerOf.
class AnchoredObjectUtilsImpl : public CPMUnknown<IAnchoredObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetAnchoredObjectOwner(const UIDRef& item) const override { return AnchorOwnerOf(item); }
    bool16 IsAnchoredObject(const UIDRef& item) const override {
        IDataBase* database = item.GetDataBase();
        // WrapperOf also returns a wrapper for the wrapper itself, so the class test is needed to
        // leave that one out. A valid result also proves that the database is not null, which
        // makes the GetClass call after it possible.
        return WrapperOf(database, item.GetUID()).IsValid() &&
                       database->GetClass(item.GetUID()) != kInlineBoss
                   ? kTrue
                   : kFalse;
    }
};

// The way from the wrapper to the item it holds. A UID of another class gives the invalid UIDRef,
// even when it is an anchored item itself.
class InlineUtilsImpl : public CPMUnknown<IInlineUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetPageItem(const UIDRef& inlineItem) const override {
        IDataBase* database = inlineItem.GetDataBase();
        const UID uid = inlineItem.GetUID();
        if (!database || !uid.IsValid() || !database->IsValidUID(uid) ||
            database->GetClass(uid) != kInlineBoss)
            return UIDRef();
        InterfacePtr<IAnchoredObjectData> anchor(database, uid, UseDefaultIID());
        const UID item = anchor ? anchor->GetAnchoredItemUID() : kInvalidUID;
        return item.IsValid() ? UIDRef(database, item) : UIDRef();
    }
};

// Decides which page items may be anchored. AnchorItemCmd asks CanAnchor before it changes
// anything.
class AnchoredDuplicateUtilsImpl : public CPMUnknown<IAnchoredDuplicateUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The duplicate command refuses anchored items (a copy beside the original would be a second item
    // at one anchor), so no copy ever waits for an anchor here.
    ErrorCode FinishAnchoredCopy(const UIDRef&, const UIDRef&) const override { return kSuccess; }
    bool16 CanAnchor(const UIDRef& item) const override {
        IDataBase* database = item.GetDataBase();
        const UID uid = item.GetUID();
        if (!database || !uid.IsValid() || !database->IsValidUID(uid) ||
            database->GetClass(uid) == kInlineBoss)
            return kFalse;
        InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
        // The item needs geometry, may be neither a page nor a spread layer, and must lie directly
        // on a spread layer. An item whose parent is something else, such as another page item, is
        // refused and would have to be moved to the layer first.
        return node && InterfacePtr<IGeometry>(database, uid, UseDefaultIID()) &&
                       !InterfacePtr<IPage>(database, uid, UseDefaultIID()) &&
                       !InterfacePtr<ISpreadLayer>(database, uid, UseDefaultIID()) &&
                       InterfacePtr<ISpreadLayer>(database, node->GetParentUID(), UseDefaultIID())
                   ? kTrue
                   : kFalse;
    }
    ErrorCode PrepareToAnchor(const UIDRef& item) const override {
        if (!CanAnchor(item))
            return kFailure;
        // An item without a lock object is already in order, so its absence is not a failure and
        // kSuccess follows either way.
        if (InterfacePtr<ILockPosition> lock =
                QueryIfMade<ILockPosition>(item.GetDataBase(), item.GetUID(), kLockPositionImpl))
            lock->SetLocked(kFalse);
        return kSuccess;
    }
};

// Carries a text range to a command. It has no ReadWrite and is registered as not persistent, so
// the range lives as long as the command's object does.
class RangeDataImpl : public CPMUnknown<IRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const RangeData& range) override { fRange = range; }
    RangeData Get() const override { return fRange; }

private:
    RangeData fRange;
};

// Anchors the page item of its IUIDData at the object character its IRangeData starts at, in the story
// of its item list: the item leaves the layout for a new wrapper that the character owns. Fails, nothing
// changed, for a place that holds no free object character of the story's own text (its last character
// is never one) or an item the anchor utility does not take.
class AnchorItemCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> data(this, UseDefaultIID());
        InterfacePtr<IAnchoredDuplicateUtils> utils(UtilsBoss::QueryUtils<IAnchoredDuplicateUtils>());
        IDataBase* database = GetItemList().GetDataBase();
        // The item list must hold exactly one UID, the story. With none or several the UID is
        // invalid, no story is found and the command fails below.
        InterfacePtr<ITextModel> model(
            database, GetItemList().Length() == 1 ? GetItemList().At(0) : kInvalidUID, UseDefaultIID());
        TextStory* story = GetTextStory(model.get());
        // A command without range data gets -1, which the test below refuses.
        const TextIndex at = range ? range->Get().Start(nullptr) : -1;
        // All preconditions are tested here, before the first change. For a primary thread of 10
        // characters, positions 0 to 8 can pass and 9 is refused. The item must come from the
        // story's database because the wrapper stores plain UIDs, which mean nothing in another
        // one. HoldsOwnedItem keeps one character from owning two items.
        if (!story || !data || !utils || data->GetItemDataBase() != database || at < 0 ||
            at >= story->GetPrimaryStoryThreadSpan() - 1 ||
            story->GetChar(at) != kTextChar_ObjectReplacement || HoldsOwnedItem(*story, at) ||
            !utils->CanAnchor(data->GetRef())) {
            SetError(kFailure);
            return;
        }
        // A more exact global error set while attaching is kept; kFailure stands in only when none
        // was set.
        if (!AttachAnchor(model.get(), at, data->GetItem()).IsValid())
            SetError(ErrorUtils::PMGetGlobalErrorCode() != kSuccess ? ErrorUtils::PMGetGlobalErrorCode()
                                                                    : kFailure);
    }
    PMString CreateName() override { return PMString("Anchor Object", PMString::kNoTranslate); }

private:
    static bool HoldsOwnedItem(const TextStory& story, TextIndex at) {
        for (const OwnedItemData& item : story.OwnedItems())
            if (item.at == at)
                return true;
        return false;
    }
};
} // namespace

// Ties item, wrapper and story character together for a wrapper that already exists. It does not
// check what stands at the position or whether the place is free: that is left to the caller, as
// AnchorItemCmd does.
bool HoldInAnchor(ITextModel* model, TextIndex at, UID wrapper, UID item) {
    TextStory* story = GetTextStory(model);
    IDataBase* database = model ? GetDataBase(model) : nullptr;
    InterfacePtr<IAnchoredObjectData> anchor(database, wrapper, UseDefaultIID());
    InterfacePtr<IHierarchy> node(database, wrapper, UseDefaultIID());
    InterfacePtr<IHierarchy> itemNode(database, item, UseDefaultIID());
    // Everything needed is found before the first change, so false from here means that neither
    // the hierarchy nor the story was touched.
    if (!story || !anchor || !node || !itemNode)
        return false;
    // The item leaves its old parent before it joins the wrapper, so that two parents never list
    // it at once. An item without a parent is accepted.
    if (InterfacePtr<IHierarchy> parent{itemNode->QueryParent()})
        parent->RemoveChild(item);
    anchor->SetStoryUID(GetUID(model));
    anchor->SetAnchoredItemUID(item);
    node->AddChild(item, -1);
    // This entry makes the anchor position known: GetAnchorPosition finds the wrapper through it.
    // The story and item fields are already set by then.
    story->AddOwnedItem(OwnedItemData{at, wrapper, kInlineBoss});
    return true;
}

// Makes a new wrapper and fills it through HoldInAnchor. The result is the wrapper's UID, not the
// item's, and kInvalidUID tells of failure.
UID AttachAnchor(ITextModel* model, TextIndex at, UID item) {
    IDataBase* database = model ? GetDataBase(model) : nullptr;
    const UID wrapper = database ? database->NewUID(kInlineBoss) : kInvalidUID;
    return wrapper.IsValid() && HoldInAnchor(model, at, wrapper, item) ? wrapper : kInvalidUID;
}

std::string DescribeAnchorSettings(IDataBase* database, UID wrapper) {
    InterfacePtr<IAnchor> anchor = QueryIfMade<IAnchor>(database, wrapper, kAnchorImpl);
    const AnchorSettings settings = anchor ? anchor->GetSettings() : AnchorSettings();
    // Default settings, or a wrapper with no anchor object, add nothing to the description. The
    // text otherwise starts with a space so that it can follow other words on a line, as in "
    // placement 1 point 4 offset" and the two reals.
    if (settings == AnchorSettings())
        return std::string();
    return " placement " + std::to_string(settings.placement) + " point " +
           std::to_string(settings.referencePoint) + " offset " + FormatReal(settings.offset.x) + " " +
           FormatReal(settings.offset.y);
}

// Removes the anchor character, frees the held items and deletes the wrapper, in that order. The
// anchored item is not deleted: it is left without this parent, and the caller decides what
// becomes of it. Anything that is not a wrapper is refused with false.
bool DeleteAnchorWrapper(IDataBase* database, UID wrapper) {
    if (!database || !wrapper.IsValid() || !database->IsValidUID(wrapper) ||
        database->GetClass(wrapper) != kInlineBoss)
        return false;
    InterfacePtr<IAnchoredObjectData> anchor(database, wrapper, UseDefaultIID());
    InterfacePtr<ITextModel> model(database, anchor ? anchor->GetStoryUID() : kInvalidUID, UseDefaultIID());
    TextStory* story = GetTextStory(model.get());
    // The position has to be read before the splice, while the story still lists the wrapper.
    const TextIndex at = anchor ? anchor->GetAnchorPosition() : -1;
    // Replaces one character by nothing. A wrapper whose story or position cannot be found is
    // still emptied and deleted below.
    if (story && at >= 0)
        story->Splice(at, 1, TextSlice());
    InterfacePtr<IHierarchy> node(database, wrapper, UseDefaultIID());
    // Takes the first child each time, because removing a child moves the rest down. The items
    // must be out before the wrapper they hang from is deleted.
    while (node && node->GetChildCount() > 0)
        node->RemoveChild(node->GetChildUID(0));
    database->DeleteUID(wrapper);
    return true;
}

// The two classes with a ReadWrite, the wrapper's data and its anchor settings, are registered as
// persistent. The others keep nothing for the document.
void RegisterAnchoredObjectImplementations() {
    RegisterPersistentHostImplementation<AnchoredObjectDataImpl>(kAnchoredObjectDataImpl);
    RegisterHostImplementation<AnchoredObjectUtilsImpl>(kAnchoredObjectUtilsImpl);
    RegisterHostImplementation<InlineUtilsImpl>(kInlineUtilsImpl);
    RegisterPersistentHostImplementation<AnchorImpl>(kAnchorImpl);
    RegisterHostImplementation<AnchoredDuplicateUtilsImpl>(kAnchoredDuplicateUtilsImpl);
    RegisterHostImplementation<RangeDataImpl>(kRangeDataImpl);
    RegisterHostImplementation<AnchorItemCmd>(kAnchorItemCmdImpl);
}
} // namespace host

// Accepts a placement from kInline to kCustom and a reference point from 0 to 8, so 8 passes and 9
// does not. The offset must be finite in both directions, which keeps out NaN and the infinities.
bool AnchorSettings::IsValid(const AnchorSettings& settings) {
    return settings.placement >= kInline && settings.placement <= kCustom && settings.referencePoint >= 0 &&
           settings.referencePoint <= 8 && std::isfinite(settings.offset.x) &&
           std::isfinite(settings.offset.y);
}
