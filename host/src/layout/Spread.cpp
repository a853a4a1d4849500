// Spreads, master spreads and pages.
#include "ISpread.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IPage.h"
#include "ISpreadLayer.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "UtilsBoss.h"

namespace host {
namespace {
// Keeps the links between spreads, pages and master spreads, and collects the items on a spread.
// SpreadImpl holds the ordered page list, and its InsertPage and RemovePage also set the page's
// link back to the spread, so the two sides agree as long as changes go through them. For items it
// walks two levels of the hierarchy: the spread's children are its layers, and their children are
// the items. MasterSpreadImpl and PageImpl hold plain fields that they change through shared
// helpers.
InterfacePtr<IPage> QueryPage(const IPMUnknown* spread, UID page) {
    IDataBase* database = GetDataBase(spread);
    return InterfacePtr<IPage>(database ? static_cast<IPage*>(database->Instantiate(page, IID_IPAGE))
                                        : nullptr);
}

bool IsMaskedOut(IDataBase* database, UID spreadLayer, int32 mask) {
    InterfacePtr<ISpreadLayer> layer(database, spreadLayer, UseDefaultIID());
    InterfacePtr<IDocumentLayer> documentLayer(database, layer ? layer->GetDocLayerUID() : kInvalidUID,
                                               UseDefaultIID());
    // With no document layer to ask, the spread layer counts as masked out.
    if (!documentLayer)
        return true;
    return ((mask & ISpread::kSkipHiddenLayers) && !documentLayer->IsVisible()) ||
           ((mask & ISpread::kSkipLockedLayers) && documentLayer->IsLocked());
}

class SpreadImpl : public CPMUnknown<ISpread> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetNumPages() const override { return fPages.Count(); }
    UID GetNthPageUID(int32 index) const override { return fPages.At(index); }
    int32 GetPageIndex(UID page) const override { return fPages.IndexOf(page); }
    // Maps a document layer to this spread's own layer for it, by searching the spread's children.
    // No hierarchy, an invalid layer or no match gives kInvalidUID.
    UID GetSpreadLayerUID(UID layer) const override {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        for (int32 i = 0; node && layer.IsValid() && i < node->GetChildCount(); ++i) {
            const UID child = node->GetChildUID(i);
            InterfacePtr<ISpreadLayer> spreadLayer(
                static_cast<ISpreadLayer*>(database->Instantiate(child, IID_ISPREADLAYER)));
            if (spreadLayer && spreadLayer->GetDocLayerUID() == layer)
                return child;
        }
        return kInvalidUID;
    }
    // Appends to the list without clearing it. Only direct children of a layer are added, so a
    // group comes as one item and its members are not listed.
    void GetItemsOnLayers(int32 mask, UIDList* items) const override {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        for (int32 i = 0; node && items && i < node->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> layer(node->QueryChild(i));
            // kAllLayers skips the mask test altogether, so it also takes layers whose document
            // layer cannot be found; any other mask drops those.
            if (!layer || (mask != kAllLayers && IsMaskedOut(database, GetUID(layer.get()), mask)))
                continue;
            for (int32 j = 0; j < layer->GetChildCount(); ++j)
                items->Append(layer->GetChildUID(j));
        }
    }
    void GetItemsOnPage(int32 pageIndex, UIDList* items) const override {
        // The validity test in the loop below matters: without it, an invalid page would match
        // items whose owner page is invalid too.
        const UID page = fPages.At(pageIndex);
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        for (int32 i = 0; page.IsValid() && node && layout && items && i < node->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> layer(node->QueryChild(i));
            for (int32 j = 0; layer && j < layer->GetChildCount(); ++j) {
                InterfacePtr<IHierarchy> item(layer->QueryChild(j));
                if (item && layout->GetOwnerPageUID(item.get()) == page)
                    items->Append(layer->GetChildUID(j));
            }
        }
    }
    // To move a page between spreads, remove it from the old one first. In the other order,
    // RemovePage would clear the link that InsertPage had just set.
    void InsertPage(UID page, int32 position) override {
        InsertUndoable(this, &SpreadImpl::fPages, page, position);
        if (InterfacePtr<IPage> data = QueryPage(this, page))
            data->SetSpreadUID(GetUID(this));
    }
    void RemovePage(UID page) override {
        // The back link is cleared only if the page was removed from this list; otherwise the call
        // could cut a page's link to another spread.
        if (!RemoveUndoable(this, &SpreadImpl::fPages, page))
            return;
        if (InterfacePtr<IPage> data = QueryPage(this, page))
            data->SetSpreadUID(kInvalidUID);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fPages.Xfer(stream); }
    // The page UIDs go through the map, since a plain copy of the list would leave the new spread
    // naming the source's pages.
    bool CopyFrom(const SpreadImpl& from, UIDMap* map) {
        fPages.CopyFrom(from.fPages, map);
        return true;
    }

private:
    UIDSequence fPages;
};

class MasterSpreadImpl : public CPMUnknown<IMasterSpread> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { ChangeName(*this, fName, name); }
    UID GetBasedOn() const override { return fBasedOn; }
    void SetBasedOn(UID masterSpread) override { ChangeField(*this, fBasedOn, masterSpread); }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Name first, then the master it is based on: this order is the stored format and has to
        // stay as it is.
        XferKept(
            stream,
            [stream](PMString& name, UID& basedOn) {
                stream->XferString(name);
                XferUID(stream, basedOn);
            },
            fName, fBasedOn);
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    UID fBasedOn;
};

class PageImpl : public CPMUnknown<IPage> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetSpreadUID() const override { return fSpread; }
    // Sets this side of the link only. SpreadImpl calls it when its page list changes; calling it
    // alone leaves that list as it was.
    void SetSpreadUID(UID spread) override { ChangeField(*this, fSpread, spread); }
    UID GetMasterSpreadUID() const override { return fMaster; }
    void SetMasterSpreadUID(UID masterSpread) override { ChangeField(*this, fMaster, masterSpread); }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](UID& spread, UID& master) {
                XferUID(stream, spread);
                XferUID(stream, master);
            },
            fSpread, fMaster);
    }
    // Both links are mapped, so a copied page can point to a copied spread instead of the one its
    // source belongs to.
    bool CopyFrom(const PageImpl& from, UIDMap* map) {
        fSpread = CopyUID(from.fSpread, map);
        fMaster = CopyUID(from.fMaster, map);
        return true;
    }

private:
    UID fSpread;
    UID fMaster;
};
} // namespace

// Spreads and pages are registered as copyable and have a CopyFrom. MasterSpreadImpl has none and
// is registered as persistent only.
void RegisterSpreadImplementations() {
    RegisterCopyableHostImplementation<SpreadImpl>(kSpreadImpl);
    RegisterPersistentHostImplementation<MasterSpreadImpl>(kMasterSpreadImpl);
    RegisterCopyableHostImplementation<PageImpl>(kPageImpl);
}
} // namespace host
