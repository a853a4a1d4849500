// Master spreads at work: the master-spread utility, the master-item option and override mark of page
// items, the command that applies a master to pages, and the command that overrides the master items a
// page shows, copying them onto the page as its own items.
#include "MasterSpreads.h"

#include "IMasterSpreadUtils.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "CopyHooks.h"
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
#include "LayoutCopying.h"
#include "LayoutStreams.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "PersistentFlag.h"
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
    InterfacePtr<ISpread> spread(database, data ? data->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    if (!spread)
        return items;
    UIDList onPage(database);
    spread->GetItemsOnPage(spread->GetPageIndex(page), &onPage);
    for (int32 i = 0; i < onPage.Length(); ++i) {
        InterfacePtr<IHierarchy> item(database, onPage[i], UseDefaultIID());
        items.push_back(PageItem{item ? item->GetParentUID() : kInvalidUID, onPage[i]});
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

class MasterItemOptionImpl : public PersistentFlagBase<IMasterItemOption> {
public:
    using PersistentFlagBase::PersistentFlagBase;
    bool16 IsOn() const override { return On(); }
    void SetOn(bool16 on) override { SetOnValue(on); }
};

// The master item is kept by its number, not as a reference: it may go while its override stays.
class MasterItemOverrideImpl : public CPMUnknown<IMasterItemOverride> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterItemUID() const override { return UID(fMasterItem); }
    void SetMasterItemUID(UID masterItem) override { ChangeField(*this, fMasterItem, masterItem.Get()); }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](uint32& item) { stream->XferInt32(item); }, fMasterItem);
    }
    bool CopyFrom(const MasterItemOverrideImpl& from, UIDMap*) {
        fMasterItem = from.fMasterItem;
        return true;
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
    void SetResize(bool16 resize) override { fResize = resize ? kTrue : kFalse; }
    bool16 GetResize() const override { return fResize; }

private:
    UIDRef fMaster;
    int32 fOption = kKeepOverrides;
    bool16 fResize = kFalse;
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

        // The master-item option and override mark stay behind: the copies are the page's own.
        LayoutCopying copying(database, data.GetOptions());
        copying.KeepBehind(kMasterItemOptionImpl);
        copying.KeepBehind(kMasterItemOverrideImpl);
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
                const ErrorCode error = MakeCopies(database, copying, item.item, destination, offset);
                if (error != kSuccess)
                    return error;
            }
        }
        if (!copying.AddShownStories())
            return kFailure;
        for (const LayoutCopying::Tree& item : copying.Trees()) {
            if (!FillCopies(database, copying, item))
                return kFailure;
            copies->Append(item.made.front());
        }
        if (!copying.StreamOwned())
            return kFailure;
        return copying.FillStories();
    }

    // New objects for the item and everything it holds.
    static ErrorCode MakeCopies(IDataBase* database, LayoutCopying& copying, UID item, UID destination,
                                const PMPoint& offset) {
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        if (!InterfacePtr<IHierarchy>(database, destination, UseDefaultIID()) || !node)
            return kFailure;
        copying.Redirect(node->GetParentUID(), destination);
        return copying.AddTree(item, destination, offset) ? kSuccess : kFailure;
    }

    // A page item's copies, streamed, take their place on the page, marked with the master item they
    // override.
    static bool FillCopies(IDataBase* database, LayoutCopying& copying, const LayoutCopying::Tree& item) {
        if (!copying.StreamTree(item))
            return false;
        InterfacePtr<IHierarchy> target(database, item.destination, UseDefaultIID());
        target->AddChild(item.made.front(), -1);
        for (UID uid : item.made)
            if (InterfacePtr<IGeometry> geometry = InterfacePtr<IGeometry>(database, uid, UseDefaultIID()))
                geometry->TransformInSpread(PMMatrix::Translation(item.offset.x, item.offset.y));
        if (InterfacePtr<IMasterItemOverride> mark =
                InterfacePtr<IMasterItemOverride>(database, item.made.front(), UseDefaultIID()))
            mark->SetMasterItemUID(item.top);
        return true;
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
        // Held while it is filled, so that memory running out lets it go.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOverrideMasterItemsCmdBoss));
        InterfacePtr<IOverrideMasterItemsCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return nullptr;
        data->Set(masterSpread, options);
        command->SetItemList(pages);
        return command.forget();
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
    RegisterCopyableHostImplementation<MasterItemOptionImpl>(kMasterItemOptionImpl);
    RegisterCopyableHostImplementation<MasterItemOverrideImpl>(kMasterItemOverrideImpl);
    RegisterHostImplementation<ApplyMasterCmdDataImpl>(kApplyMasterCmdDataImpl);
    RegisterHostImplementation<ApplyMasterSpreadCmd>(kApplyMasterSpreadCmdImpl);
    RegisterHostImplementation<OverrideMasterItemsCmdDataImpl>(kOverrideMasterItemsCmdDataImpl);
    RegisterHostImplementation<OverrideMasterItemsCmd>(kOverrideMasterItemsCmdImpl);
}
} // namespace host
