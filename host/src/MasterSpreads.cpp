// Master spreads at work: the master-spread utility, the master-item option and override mark of page
// items, the command that applies a master to pages, and the command that overrides the master items a
// page shows, copying them onto the page as its own items.
#include "MasterSpreads.h"

#include "IMasterSpreadUtils.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "HostText.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterItemOption.h"
#include "IMasterItemOverride.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IOverrideMasterItemsCmdData.h"
#include "IPMStream.h"
#include "IPage.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "IStoryList.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "PlacedContent.h"
#include "TextFrameModel.h"
#include "TextStory.h"
#include "UIDMap.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

namespace host {
namespace {
// The masters `master` is based on, the nearest first; a chain that leads back to a master already met
// ends there (the document check refuses such a file, a damaged one in memory must still end).
std::vector<UID> BasedOnChain(IDataBase* database, UID master) {
    std::vector<UID> chain;
    std::unordered_set<uint32> seen{master.Get()};
    InterfacePtr<IMasterSpread> at(database, master, UseDefaultIID());
    while (at && at->GetBasedOn().IsValid() && seen.insert(at->GetBasedOn().Get()).second) {
        chain.push_back(at->GetBasedOn());
        at = InterfacePtr<IMasterSpread>(database, at->GetBasedOn(), UseDefaultIID());
    }
    return chain;
}

// The page items a page holds: the items of its spread's layers whose owner page it is, back to front,
// each with its spread layer.
struct PageItem {
    UID spreadLayer;
    UID item;
};
std::vector<PageItem> ItemsOnPage(IDataBase* database, UID page) {
    std::vector<PageItem> items;
    InterfacePtr<IPage> data(database, page, UseDefaultIID());
    InterfacePtr<IHierarchy> spread(database, data ? data->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    for (int32 i = 0; spread && layout && i < spread->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> layer(spread->QueryChild(i));
        for (int32 c = 0; layer && c < layer->GetChildCount(); ++c) {
            InterfacePtr<IHierarchy> item(layer->QueryChild(c));
            if (item && layout->GetOwnerPageUID(item.get()) == page)
                items.push_back(PageItem{GetUID(layer.get()), GetUID(item.get())});
        }
    }
    return items;
}

// The master item a local item overrides; kInvalidUID for none. Only asked where it was made, so that
// looking leaves nothing for a save to write.
UID OverriddenMasterItem(IDataBase* database, UID item) {
    InterfacePtr<IMasterItemOverride> mark =
        QueryIfMade<IMasterItemOverride>(database, item, kMasterItemOverrideImpl);
    return mark ? mark->GetMasterItemUID() : kInvalidUID;
}

bool MasterOptionIsOn(IDataBase* database, UID item) {
    InterfacePtr<IMasterItemOption> option =
        QueryIfMade<IMasterItemOption>(database, item, kMasterItemOptionImpl);
    return option && option->IsOn();
}

PMRect PageBounds(IDataBase* database, UID page) {
    InterfacePtr<IGeometry> geometry(database, page, UseDefaultIID());
    return geometry ? geometry->GetSpreadBounds() : PMRect();
}

class MasterItemOptionImpl : public CPMUnknown<IMasterItemOption> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsOn() const override { return fOn; }
    void SetOn(bool16 on) override { ChangeField(*this, fOn, on ? kTrue : kFalse); }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        bool16 on = fOn;
        stream->XferBool(on);
        if (stream->IsReading() && stream->IsGood())
            fOn = on;
    }

private:
    bool16 fOn = kFalse;
};

// The master item is kept by its number, not as a reference: it may go while its override stays.
class MasterItemOverrideImpl : public CPMUnknown<IMasterItemOverride> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterItemUID() const override { return UID(fMasterItem); }
    void SetMasterItemUID(UID masterItem) override { ChangeField(*this, fMasterItem, masterItem.Get()); }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        uint32 item = fMasterItem;
        stream->XferInt32(item);
        if (stream->IsReading() && stream->IsGood())
            fMasterItem = item;
    }

private:
    uint32 fMasterItem = 0;
};

class ApplyMasterCmdDataImpl : public CPMUnknown<IApplyMasterCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& masterSpread, int32 option) override {
        fMaster = masterSpread;
        fOption = option;
    }
    UIDRef GetMasterSpread() const override { return fMaster; }
    int32 GetOption() const override { return fOption; }

private:
    UIDRef fMaster;
    int32 fOption = kKeepOverrides;
};

class OverrideMasterItemsCmdDataImpl : public CPMUnknown<IOverrideMasterItemsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(UID masterSpread, int32 options) override {
        fMaster = masterSpread;
        fOptions = options;
    }
    UID GetMasterSpread() const override { return fMaster; }
    int32 GetOptions() const override { return fOptions; }

private:
    UID fMaster;
    int32 fOptions = kOverrideCopiesAll;
};

// Pages of the document's page list, each once; false for anything else.
bool AllDocumentPages(const UIDList& pages) {
    IDataBase* database = pages.GetDataBase();
    InterfacePtr<IPageList> list(database, database ? database->GetRootUID() : kInvalidUID, UseDefaultIID());
    std::unordered_set<uint32> seen;
    for (int32 i = 0; i < pages.Length(); ++i)
        if (!list || list->GetPageIndex(pages.At(i)) < 0 || !seen.insert(pages.At(i).Get()).second)
            return false;
    return !pages.IsEmpty();
}

// Applies its data's master spread (none for the invalid UIDRef) to the pages of its list. With the
// option kRemoveOverrides a page's local items made from items of the masters it leaves are deleted.
class ApplyMasterSpreadCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IApplyMasterCmdData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        const UID master = data ? data->GetMasterSpread().GetUID() : kInvalidUID;
        InterfacePtr<IMasterSpreadList> masters(database, database ? database->GetRootUID() : kInvalidUID,
                                                UseDefaultIID());
        if (!data || !AllDocumentPages(GetItemList()) || !masters ||
            (data->GetOption() != IApplyMasterCmdData::kRemoveOverrides &&
             data->GetOption() != IApplyMasterCmdData::kKeepOverrides) ||
            (master.IsValid() && (data->GetMasterSpread().GetDataBase() != database ||
                                  masters->GetMasterSpreadIndex(master) < 0))) {
            SetError(kFailure);
            return;
        }
        UIDList gone(database);
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<IPage> page(database, GetItemList().At(i), UseDefaultIID());
            const UID old = page->GetMasterSpreadUID();
            if (old == master)
                continue;
            if (data->GetOption() == IApplyMasterCmdData::kRemoveOverrides && old.IsValid())
                CollectOverridesOf(database, GetItemList().At(i), old, &gone);
            page->SetMasterSpreadUID(master);
        }
        if (gone.IsEmpty())
            return;
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!remove) {
            SetError(kFailure);
            return;
        }
        remove->SetItemList(gone);
        const ErrorCode error = CmdUtils::ProcessCommand(remove.get());
        if (error != kSuccess)
            SetError(error);
    }
    PMString CreateName() override { return PMString("Apply Master", PMString::kNoTranslate); }

private:
    // The page's items that override an item of `master` or of a master it is based on.
    static void CollectOverridesOf(IDataBase* database, UID page, UID master, UIDList* gone) {
        std::vector<UID> left = BasedOnChain(database, master);
        left.push_back(master);
        for (const PageItem& held : ItemsOnPage(database, page)) {
            const UID from = OverriddenMasterItem(database, held.item);
            InterfacePtr<IHierarchy> node(
                database, from.IsValid() && database->IsValidUID(from) ? from : kInvalidUID, UseDefaultIID());
            if (node && std::find(left.begin(), left.end(), node->GetSpreadUID()) != left.end())
                gone->Append(held.item);
        }
    }
};

// Copies onto each page of its list the master items the page shows (see
// IMasterSpreadUtils::CreateOverrideMasterItemsCmd), each to the page's spread layer of the item's layer,
// where it stands on the page as it stands on its master page. Items whose master-item option is on,
// items on no master page (the pasteboard) and items the page holds an override of already are passed
// by. Fails, nothing changed, when a copy would land on a locked layer.
// Afterwards the item list holds the copies.
class OverrideMasterItemsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IOverrideMasterItemsCmdData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        if (!data || !AllDocumentPages(GetItemList())) {
            SetError(kFailure);
            return;
        }
        UIDList copies(database);
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const ErrorCode error = OverridePage(database, GetItemList().At(i), *data, &copies);
            if (error != kSuccess) {
                SetError(error);
                return;
            }
        }
        SetItemList(copies);
    }
    PMString CreateName() override { return PMString("Override Master Items", PMString::kNoTranslate); }

private:
    // One master item on its way to the page: its tree, the copies made for it, where they go.
    struct ItemCopy {
        UID item;
        UID destination;
        PMPoint offset;
        std::vector<UID> originals;
        std::vector<UID> made;
    };
    struct Copying {
        IDataBase* database;
        int32 options;
        // Every original of the page's copies, its stories and the master spread layers, to their copies.
        UIDTranslationMap map;
        // The page's new items, and the objects the copied stories own (tables, anchored items' wrappers
        // with what they hold).
        std::vector<ItemCopy> items;
        std::vector<ItemCopy> owned;
        // Each story the copies show, with the copy of it.
        std::map<uint32, UID> stories;
        // Every object made for the page.
        std::unordered_set<uint32> made;
        // Without their text: the frame-list entries made, with the story and place in its frame list
        // of their originals.
        struct Entry {
            UID story;
            int32 place;
            UID copy;
        };
        std::vector<Entry> entries;
    };

    static ErrorCode OverridePage(IDataBase* database, UID page, const IOverrideMasterItemsCmdData& data,
                                  UIDList* copies) {
        InterfacePtr<IPage> pageData(database, page, UseDefaultIID());
        InterfacePtr<ISpread> spread(database, pageData->GetSpreadUID(), UseDefaultIID());
        const UID applied = pageData->GetMasterSpreadUID();
        if (!applied.IsValid() || !spread)
            return kSuccess;
        std::vector<UID> shown = BasedOnChain(database, applied);
        std::reverse(shown.begin(), shown.end());
        shown.push_back(applied);
        std::unordered_set<uint32> overridden;
        for (const PageItem& held : ItemsOnPage(database, page))
            if (OverriddenMasterItem(database, held.item).IsValid())
                overridden.insert(OverriddenMasterItem(database, held.item).Get());

        Copying copying{database, data.GetOptions(), {}, {}, {}, {}, {}, {}};
        const int32 slot = spread->GetPageIndex(page);
        const PMRect to = PageBounds(database, page);
        for (const UID master : shown) {
            if (data.GetMasterSpread().IsValid() && data.GetMasterSpread() != master)
                continue;
            InterfacePtr<ISpread> masterSpread(database, master, UseDefaultIID());
            const int32 count = masterSpread ? masterSpread->GetNumPages() : 0;
            const UID masterPage = count > 0 ? masterSpread->GetNthPageUID(slot % count) : kInvalidUID;
            const PMRect from = PageBounds(database, masterPage);
            const PMPoint offset{to.left - from.left, to.top - from.top};
            for (const PageItem& item : ItemsOnPage(database, masterPage)) {
                if (MasterOptionIsOn(database, item.item) || overridden.count(item.item.Get()))
                    continue;
                InterfacePtr<ISpreadLayer> layer(database, item.spreadLayer, UseDefaultIID());
                InterfacePtr<IDocumentLayer> documentLayer(
                    database, layer ? layer->GetDocLayerUID() : kInvalidUID, UseDefaultIID());
                if (documentLayer && documentLayer->IsLocked())
                    return kMasterItemLayerLockedError;
                const UID destination =
                    layer ? spread->GetSpreadLayerUID(layer->GetDocLayerUID()) : kInvalidUID;
                const ErrorCode error = MakeCopies(copying, item.item, destination, offset);
                if (error != kSuccess)
                    return error;
            }
        }
        // The stories after all the frames that show them, as a new text frame makes them: undo then
        // takes a story back before its frames. A copied story's anchored items may show stories too.
        std::vector<UID> entries;
        for (const ItemCopy& item : copying.items)
            entries.insert(entries.end(), item.originals.begin(), item.originals.end());
        for (size_t i = 0; i < entries.size(); ++i) {
            const UID story = StoryOfFrameEntry(database, entries[i]);
            if (story.IsValid() && !copying.stories.count(story.Get()) &&
                !MakeStoryCopy(copying, story, &entries))
                return kFailure;
        }
        for (const ItemCopy& item : copying.items) {
            if (!FillCopies(copying, item))
                return kFailure;
            copies->Append(item.made.front());
        }
        for (const ItemCopy& owned : copying.owned)
            if (!StreamCopies(copying, owned))
                return kFailure;
        return FillStories(copying);
    }

    // A new story for the copies of the story's frames; with the text option its owned objects get
    // copies too (made before it), whose frame-list entries join `entries`. False when an object cannot
    // be made.
    static bool MakeStoryCopy(Copying& copying, UID story, std::vector<UID>* entries) {
        IDataBase* database = copying.database;
        InterfacePtr<IDocument> document(database, database->GetRootUID(), UseDefaultIID());
        InterfacePtr<ITextModel> model(database, story, UseDefaultIID());
        const TextStory* original = GetTextStory(model.get());
        if (!document || !original)
            return false;
        UID copy;
        if (copying.options & kOverrideCopiesText) {
            for (const OwnedItemData& owned : original->OwnedItems()) {
                ItemCopy held{owned.uid, kInvalidUID, PMPoint(), Subtree(database, owned.uid), {}};
                if (!MakeObjects(copying, &held))
                    return false;
                entries->insert(entries->end(), held.originals.begin(), held.originals.end());
                copying.owned.push_back(std::move(held));
            }
            copy = database->NewUID(database->GetClass(story));
        } else {
            copy = NewStory(document.get(), WideString());
        }
        if (!copy.IsValid())
            return false;
        copying.map.Add(story, copy);
        copying.stories.emplace(story.Get(), copy);
        copying.made.insert(copy.Get());
        return true;
    }

    static bool MakeObjects(Copying& copying, ItemCopy* copy) {
        for (UID uid : copy->originals) {
            const UID made = copying.database->NewUID(copying.database->GetClass(uid));
            if (!made.IsValid())
                return false;
            copying.map.Add(uid, made);
            copying.made.insert(made.Get());
            copy->made.push_back(made);
        }
        return true;
    }

    // New objects for the item and everything it holds.
    static ErrorCode MakeCopies(Copying& copying, UID item, UID destination, const PMPoint& offset) {
        IDataBase* database = copying.database;
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        if (!InterfacePtr<IHierarchy>(database, destination, UseDefaultIID()) || !node)
            return kFailure;
        copying.map.Add(node->GetParentUID(), destination);
        ItemCopy copy{item, destination, offset, Subtree(database, item), {}};
        if (!MakeObjects(copying, &copy))
            return kFailure;
        copying.items.push_back(std::move(copy));
        return kSuccess;
    }

    // The copies take their originals' state, references among them re-pointed (the master-item option
    // and override mark stay behind), with tag data as the options say.
    static bool StreamCopies(Copying& copying, const ItemCopy& item) {
        IDataBase* database = copying.database;
        for (size_t i = 0; i < item.originals.size(); ++i) {
            InterfacePtr<IPMUnknown> from(database->Instantiate(item.originals[i], IID_IBOSSINFO));
            InterfacePtr<IPMUnknown> to(database->Instantiate(item.made[i], IID_IBOSSINFO));
            for (const CreatedImplementation& created : GetCreatedImplementations(from.get())) {
                CreatedImplementation into{};
                if (!created.readWrite || created.id == kMasterItemOptionImpl ||
                    created.id == kMasterItemOverrideImpl ||
                    !FindPersistentImplementation(to.get(), created.id, &into))
                    continue;
                if (!StreamInImplementation(into, StreamOutImplementation(created, &copying.map)))
                    return false;
            }
            TrimTagData(copying, item.made[i]);
            const UID story = StoryOfFrameEntry(database, item.originals[i]);
            InterfacePtr<ITextModel> model(database, story, UseDefaultIID());
            const TextStory* shown = GetTextStory(model.get());
            if (shown && !(copying.options & kOverrideCopiesText))
                copying.entries.push_back(
                    Copying::Entry{story, shown->Frames().IndexOf(item.originals[i]), item.made[i]});
        }
        return true;
    }

    // A page item's copies, streamed, take their place on the page, marked with the master item they
    // override.
    static bool FillCopies(Copying& copying, const ItemCopy& item) {
        IDataBase* database = copying.database;
        if (!StreamCopies(copying, item))
            return false;
        InterfacePtr<IHierarchy> target(database, item.destination, UseDefaultIID());
        target->AddChild(item.made.front(), -1);
        for (UID uid : item.made)
            if (InterfacePtr<IGeometry> geometry = InterfacePtr<IGeometry>(database, uid, UseDefaultIID()))
                geometry->TransformInSpread(PMMatrix::Translation(item.offset.x, item.offset.y));
        if (InterfacePtr<IMasterItemOverride> mark =
                InterfacePtr<IMasterItemOverride>(database, item.made.front(), UseDefaultIID()))
            mark->SetMasterItemUID(item.item);
        return true;
    }

    // The tag data of both modes come along whole; the options take back what they leave out: the slug
    // records (the blob) and the tag and owner names.
    static void TrimTagData(const Copying& copying, UID copy) {
        struct Kept {
            ImplementationID id;
            PMIID iid;
        };
        InterfacePtr<IPMUnknown> boss(copying.database->Instantiate(copy, IID_IBOSSINFO));
        for (const Kept kept : {Kept{kPageItemTagDataImpl, IID_IPAGEITEMTAGDATA},
                                Kept{kCatalogPageItemTagDataImpl, IID_ICATALOGPAGEITEMTAGDATA}}) {
            CreatedImplementation made{};
            if (!boss || !FindCreatedImplementation(boss.get(), nullptr, kept.id, &made))
                continue;
            InterfacePtr<IPageItemTagData> data(copying.database, copy, kept.iid);
            if (!data)
                continue;
            if (!(copying.options & kOverrideCopiesSlugData) && data->HasBlob())
                data->SetBlob(nullptr, 0);
            if (!(copying.options & kOverrideCopiesTagData)) {
                if (data->HasTagName())
                    data->SetTagName(PMString());
                if (data->HasOwnerName())
                    data->SetOwnerName(PMString());
            }
        }
    }

    // With their text, the copied stories take their originals' whole state (text, runs, threads of
    // table cells, owned objects: all re-pointed to the copies) and join the story list; of their frame
    // lists only the copies made for the page stay. Without it, the copies of one story's frames show its
    // new empty copy in the order the originals showed it.
    static ErrorCode FillStories(Copying& copying) {
        IDataBase* database = copying.database;
        if (copying.options & kOverrideCopiesText) {
            InterfacePtr<IStoryList> list(database, database->GetRootUID(), UseDefaultIID());
            for (const auto& copied : copying.stories) {
                const ItemCopy story{
                    UID(copied.first), kInvalidUID, PMPoint(), {UID(copied.first)}, {copied.second}};
                InterfacePtr<ITextModel> model(database, copied.second, UseDefaultIID());
                TextStory* copy = nullptr;
                if (!list || !StreamCopies(copying, story) || !(copy = GetTextStory(model.get())))
                    return kFailure;
                list->AddStory(copied.second);
                std::vector<UID> frames;
                for (int32 i = 0; i < copy->Frames().Count(); ++i)
                    frames.push_back(copy->Frames().At(i));
                for (UID frame : frames)
                    if (!copying.made.count(frame.Get()))
                        copy->RemoveFrame(frame);
            }
            return kSuccess;
        }
        std::stable_sort(copying.entries.begin(), copying.entries.end(),
                         [](const Copying::Entry& a, const Copying::Entry& b) { return a.place < b.place; });
        for (const Copying::Entry& entry : copying.entries) {
            InterfacePtr<ITextModel> model(database, copying.stories[entry.story.Get()], UseDefaultIID());
            TextStory* story = GetTextStory(model.get());
            if (!story)
                return kFailure;
            story->AddFrame(entry.copy);
        }
        return kSuccess;
    }

    // The node and everything below it, parents first, each once.
    static std::vector<UID> Subtree(IDataBase* database, UID top) {
        std::vector<UID> order{top};
        std::unordered_set<uint32> seen{top.Get()};
        for (size_t i = 0; i < order.size() && order.size() < 1000000; ++i)
            if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, order[i], UseDefaultIID()))
                for (int32 c = 0; c < node->GetChildCount(); ++c)
                    if (seen.insert(node->GetChildUID(c).Get()).second)
                        order.push_back(node->GetChildUID(c));
        return order;
    }
};

class MasterSpreadUtilsImpl : public CPMUnknown<IMasterSpreadUtils> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetMasterSpreads(IDataBase* database, UIDList* masters) const override {
        InterfacePtr<IMasterSpreadList> list(database, database ? database->GetRootUID() : kInvalidUID,
                                             UseDefaultIID());
        if (masters)
            *masters = UIDList(database);
        for (int32 i = 0; list && masters && i < list->GetMasterSpreadCount(); ++i)
            masters->Append(list->GetNthMasterSpreadUID(i));
        return list ? list->GetMasterSpreadCount() : 0;
    }
    bool16 IsBasedOn(const UIDRef& master, UID other) const override {
        const std::vector<UID> chain = BasedOnChain(master.GetDataBase(), master.GetUID());
        return other.IsValid() && std::find(chain.begin(), chain.end(), other) != chain.end() ? kTrue
                                                                                              : kFalse;
    }
    int32 GetBasedOnMasters(const UIDRef& master, UIDList* basedOn) const override {
        const std::vector<UID> chain = BasedOnChain(master.GetDataBase(), master.GetUID());
        if (basedOn) {
            *basedOn = UIDList(master.GetDataBase());
            for (UID uid : chain)
                basedOn->Append(uid);
        }
        return static_cast<int32>(chain.size());
    }
    int32 CountPagesUsingMasters(const UIDList& masters) const override {
        IDataBase* database = masters.GetDataBase();
        InterfacePtr<IPageList> pages(database, database ? database->GetRootUID() : kInvalidUID,
                                      UseDefaultIID());
        int32 count = 0;
        for (int32 i = 0; pages && !masters.IsEmpty() && i < pages->GetPageCount(); ++i) {
            InterfacePtr<IPage> page(database, pages->GetNthPageUID(i), UseDefaultIID());
            if (page && page->GetMasterSpreadUID().IsValid() &&
                masters.Location(page->GetMasterSpreadUID()) >= 0)
                ++count;
        }
        return count;
    }
    ICommand* CreateOverrideMasterItemsCmd(const UIDList& pages, UID masterSpread,
                                           int32 options) const override {
        if (pages.IsEmpty())
            return nullptr;
        ICommand* command = CmdUtils::CreateCommand(kOverrideMasterItemsCmdBoss);
        InterfacePtr<IOverrideMasterItemsCmdData> data(command, UseDefaultIID());
        if (!data) {
            if (command)
                command->Release();
            return nullptr;
        }
        data->Set(masterSpread, options);
        command->SetItemList(pages);
        return command;
    }
};
} // namespace

std::string DescribeMasterItem(IDataBase* database, UID item) {
    std::string text = MasterOptionIsOn(database, item) ? " master-option on" : "";
    const UID from = OverriddenMasterItem(database, item);
    return from.IsValid() ? text + " override-of " + std::to_string(from.Get()) : text;
}

void RegisterMasterSpreadImplementations() {
    RegisterHostImplementation<MasterSpreadUtilsImpl>(kMasterSpreadUtilsImpl);
    RegisterPersistentHostImplementation<MasterItemOptionImpl>(kMasterItemOptionImpl);
    RegisterPersistentHostImplementation<MasterItemOverrideImpl>(kMasterItemOverrideImpl);
    RegisterHostImplementation<ApplyMasterCmdDataImpl>(kApplyMasterCmdDataImpl);
    RegisterHostImplementation<ApplyMasterSpreadCmd>(kApplyMasterSpreadCmdImpl);
    RegisterHostImplementation<OverrideMasterItemsCmdDataImpl>(kOverrideMasterItemsCmdDataImpl);
    RegisterHostImplementation<OverrideMasterItemsCmd>(kOverrideMasterItemsCmdImpl);
}
} // namespace host
