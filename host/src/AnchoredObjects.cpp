// Anchored and inline items: a page item held by a wrapper (kInlineBoss) that stands in its story's
// owned-item strand at an object character. Neither lies in a spread: the story owns the wrapper, and
// the frame that shows its anchor character is the page item that holds the anchored item.
#include "IAnchoredObjectData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IAnchoredObjectUtils.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IInlineUtils.h"
#include "IPMStream.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "TextFrameModel.h"
#include "TextStory.h"

namespace host {
namespace {
// The wrapper's link between a story and its anchored item. It stores the two UIDs but no text
// position, which is looked up in the story whenever it is asked for.
class AnchoredObjectDataImpl : public CPMUnknown<IAnchoredObjectData> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetStoryUID() const override { return fStory; }
    // Searches the story's owned items for this wrapper's own UID and returns the index kept
    // there. Nothing here needs updating when text before the anchor changes. The result is -1
    // when the story cannot be reached or does not list the wrapper.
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
        // The stored UID may name an object that is no longer in the database; that is answered as
        // no item, so callers need no check of their own.
        return database && fItem.IsValid() && database->IsValidUID(fItem) ? fItem : kInvalidUID;
    }
    void SetStoryUID(UID story) override { ChangeField(*this, fStory, story); }
    void SetAnchoredItemUID(UID item) override { ChangeField(*this, fItem, item); }

    // Fields in the order the document file names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        UID story = fStory;
        UID item = fItem;
        XferUID(stream, story);
        XferUID(stream, item);
        // Both UIDs are taken together and only after a good read, so a truncated stream leaves
        // the old pair in place. When writing, the copies just supply the values.
        if (stream->IsReading() && stream->IsGood()) {
            fStory = story;
            fItem = item;
        }
    }

private:
    UID fStory;
    UID fItem;
};

// The wrapper of an anchored item, or of the item itself; kInvalidUID for anything else. An anchored item
// names no wrapper: the wrappers of the document's stories are asked, which costs what the document
// anchors.
UID WrapperOf(IDataBase* database, UID item) {
    if (!database || !item.IsValid() || !database->IsValidUID(item))
        return kInvalidUID;
    if (database->GetClass(item) == kInlineBoss)
        return item;
    InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
    InterfacePtr<IStoryList> stories(database, database->GetRootUID(), UseDefaultIID());
    // An item with a parent in the hierarchy is not anchored, so the costly walk through the
    // stories is spared for it.
    if (!node || node->GetParentUID().IsValid() || !stories)
        return kInvalidUID;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(i));
        const TextStory* story = GetTextStory(model.get());
        for (const OwnedItemData& owned : story ? story->OwnedItems() : std::vector<OwnedItemData>()) {
            // Owned items of other classes are looked up as kInvalidUID, so that just the wrappers
            // are asked for their item.
            InterfacePtr<IAnchoredObjectData> anchor(
                database, owned.cls == kInlineBoss ? owned.uid : kInvalidUID, UseDefaultIID());
            if (anchor && anchor->GetAnchoredItemUID() == item)
                return owned.uid;
        }
    }
    return kInvalidUID;
}

class AnchoredObjectUtilsImpl : public CPMUnknown<IAnchoredObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Goes from the item to its wrapper, from there to the story and the anchor's text index, then
    // to the frame whose text range holds that index and the graphic frame around it. A step that
    // finds nothing makes the following ones yield nothing too, and the result is the invalid
    // reference. That also covers an anchor in text that no frame shows.
    UIDRef GetAnchoredObjectOwner(const UIDRef& item) const override {
        IDataBase* database = item.GetDataBase();
        InterfacePtr<IAnchoredObjectData> anchor(database, WrapperOf(database, item.GetUID()),
                                                 UseDefaultIID());
        InterfacePtr<ITextModel> story(database, anchor ? anchor->GetStoryUID() : kInvalidUID,
                                       UseDefaultIID());
        InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
        const TextIndex at = anchor ? anchor->GetAnchorPosition() : -1;
        // -1 stands for "no frame" here, whether the frame list, the anchor or a frame around the
        // index is lacking.
        const int32 index = frames && at >= 0 ? frames->GetFrameIndexContaining(at) : -1;
        const UID frame =
            index >= 0 ? GraphicFrameOfEntry(database, frames->GetNthFrameUID(index)) : kInvalidUID;
        return frame.IsValid() ? UIDRef(database, frame) : UIDRef();
    }
    // WrapperOf also answers for a wrapper itself, so the class test is needed to tell the
    // anchored item from its wrapper. It comes second because a valid wrapper proves that
    // `database` is not null.
    bool16 IsAnchoredObject(const UIDRef& item) const override {
        IDataBase* database = item.GetDataBase();
        return WrapperOf(database, item.GetUID()).IsValid() &&
                       database->GetClass(item.GetUID()) != kInlineBoss
                   ? kTrue
                   : kFalse;
    }
};

class InlineUtilsImpl : public CPMUnknown<IInlineUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The way down from wrapper to item, the reverse of WrapperOf. It reads the link directly and
    // needs no search.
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
} // namespace

void RegisterAnchoredObjectImplementations() {
    // The wrapper's data is registered as persistent because its ReadWrite has to run with the
    // document; the two utilities hold no state.
    RegisterPersistentHostImplementation<AnchoredObjectDataImpl>(kAnchoredObjectDataImpl);
    RegisterHostImplementation<AnchoredObjectUtilsImpl>(kAnchoredObjectUtilsImpl);
    RegisterHostImplementation<InlineUtilsImpl>(kInlineUtilsImpl);
}
} // namespace host
