// Building a document's layout: layers, spreads with their pages and spread layers, master spreads,
// page items.
#include "HostDocuments.h"

#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayerUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPage.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentDataBase.h"
#include "UtilsBoss.h"

#include <unordered_set>
#include <vector>

namespace host {
namespace {
// More pages than a spread of any real layout holds.
constexpr int32 kMaxPagesPerSpread = 100;

// True when the database can still make `needed` objects; otherwise posts kNoUIDLeftError, so that
// what would have been made in part is not begun at all.
bool HasUIDsFor(IDataBase* database, uint64 needed) {
    // Every document database of the host is a PersistentDataBase.
    if (database && static_cast<PersistentDataBase*>(database)->GetUIDsLeft() >= needed)
        return true;
    ErrorUtils::PMSetGlobalErrorCode(kNoUIDLeftError);
    return false;
}

InterfacePtr<ILayerList> LayersOf(IDataBase* database) {
    return database ? InterfacePtr<ILayerList>(database, database->GetRootUID(), UseDefaultIID())
                    : InterfacePtr<ILayerList>();
}

// Each page where it lies on the spread: side by side from the origin, in spread order.
void LayOutPages(IDataBase* database, ISpread* spread) {
    PMReal left = 0;
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
        if (InterfacePtr<IGeometry> page =
                InterfacePtr<IGeometry>(database, spread->GetNthPageUID(i), UseDefaultIID())) {
            page->SetSpreadBounds({left, 0, left + kPageWidth, kPageHeight});
            left = page->GetSpreadBounds().right;
        }
    }
}

// `pages` new pages on the spread, each with `master` applied.
bool AddPages(IDataBase* database, ISpread* spread, int32 pages, UID master) {
    for (int32 i = 0; i < pages; ++i) {
        const UID uid = database->NewUID(kPageBoss);
        InterfacePtr<IPage> page(database, uid, UseDefaultIID());
        if (!page)
            return false;
        page->SetMasterSpreadUID(master);
        spread->InsertPage(uid, -1);
    }
    LayOutPages(database, spread);
    return true;
}

// The objects a new spread of `pages` pages is made of: itself, its pages, a spread layer per layer.
uint64 SpreadObjects(IDataBase* database, int32 pages) {
    InterfacePtr<ILayerList> layers = LayersOf(database);
    return 1 + uint64(pages) + uint64(layers ? layers->GetCount() : 0);
}

// A new spread layer of document layer `layer` on the spread, at `position` of its children.
bool AddSpreadLayer(IDataBase* database, UID spread, UID layer, int32 position) {
    InterfacePtr<IHierarchy> node(database, spread, UseDefaultIID());
    const UID uid = node ? database->NewUID(kSpreadLayerBoss) : kInvalidUID;
    InterfacePtr<ISpreadLayer> spreadLayer(database, uid, UseDefaultIID());
    if (!spreadLayer)
        return false;
    spreadLayer->SetDocLayerUID(layer);
    node->AddChild(uid, position);
    return true;
}

// Every spread and master spread of the document.
std::vector<UID> AllSpreads(IDocument* document) {
    std::vector<UID> all;
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    for (int32 i = 0; masters && i < masters->GetMasterSpreadCount(); ++i)
        all.push_back(masters->GetNthMasterSpreadUID(i));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i)
        all.push_back(spreads->GetNthSpreadUID(i));
    return all;
}

// The new spread's layers: one for each document layer, in the list's order.
bool AddSpreadLayers(IDataBase* database, UID spread) {
    InterfacePtr<ILayerList> layers = LayersOf(database);
    for (int32 i = 0; layers && i < layers->GetCount(); ++i)
        if (!AddSpreadLayer(database, spread, layers->GetNthLayerUID(i), -1))
            return false;
    return true;
}

// A new document layer at `position` of the list, with its spread layers on every spread.
UID InsertLayer(IDocument* document, const PMString& name, int32 position) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ILayerList> layers = LayersOf(database);
    if (!layers || name.empty() || layers->FindByName(name) >= 0)
        return kInvalidUID;
    const std::vector<UID> spreads = AllSpreads(document);
    if (!HasUIDsFor(database, 1 + uint64(spreads.size())))
        return kInvalidUID;
    const UID uid = database->NewUID(kDocumentLayerBoss);
    InterfacePtr<IDocumentLayer> layer(database, uid, UseDefaultIID());
    if (!layer)
        return kInvalidUID;
    layer->SetName(name);
    layers->InsertLayer(uid, position);
    const int32 index = layers->GetLayerIndex(uid);
    for (UID spread : spreads)
        if (!AddSpreadLayer(database, spread, uid, index))
            return kInvalidUID;
    return uid;
}

bool IsMasterOf(IDocument* document, UID master) {
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    return masters && masters->GetMasterSpreadIndex(master) >= 0;
}

// Where a new page item of layer `layer` goes below `parent`: on a spread, the spread layer of that
// layer (the first layer after the pages layer when `layer` is kInvalidUID); a spread layer or a group
// itself, when `layer` is its layer or kInvalidUID. kInvalidUID when the parent takes no item there.
UID ContainerFor(IDataBase* database, UID parent, UID layer) {
    InterfacePtr<ILayerList> layers = LayersOf(database);
    if (!layers)
        return kInvalidUID;
    if (InterfacePtr<ISpread> spread = InterfacePtr<ISpread>(database, parent, UseDefaultIID())) {
        if (!layer.IsValid())
            layer = layers->GetNthLayerUID(1);
        return layers->GetLayerIndex(layer) >= 1 ? spread->GetSpreadLayerUID(layer) : kInvalidUID;
    }
    InterfacePtr<IHierarchy> node(database, parent, UseDefaultIID());
    InterfacePtr<ILayerUtils> utils(UtilsBoss::QueryUtils<ILayerUtils>());
    InterfacePtr<IDocumentLayer> own(node && utils ? utils->QueryLayer(node.get()) : nullptr);
    const UID ownUID = own ? GetUID(own.get()) : kInvalidUID;
    return layers->GetLayerIndex(ownUID) >= 1 && (!layer.IsValid() || layer == ownUID) ? parent : kInvalidUID;
}
// True when a child of `node` lies less than kMaxHierarchyDepth deep, so that the file keeps a layout a
// reader takes.
bool HasRoomBelow(IHierarchy* node) {
    InterfacePtr<IHierarchy> at(node, UseDefaultIID());
    for (int32 depth = 0; at; ++depth) {
        if (depth + 1 >= kMaxHierarchyDepth)
            return false;
        at.reset(at->QueryParent());
    }
    return true;
}
} // namespace

std::vector<UID> Subtree(IDataBase* database, UID top) {
    std::vector<UID> order;
    std::unordered_set<uint32> seen;
    std::vector<UID> pending{top};
    while (!pending.empty()) {
        const UID next = pending.back();
        pending.pop_back();
        if (!seen.insert(next.Get()).second)
            continue;
        order.push_back(next);
        if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, next, UseDefaultIID()))
            for (int32 i = node->GetChildCount() - 1; i >= 0; --i)
                pending.push_back(node->GetChildUID(i));
    }
    return order;
}

void DeleteTree(IDataBase* database, UID top) {
    // Every object comes after its parent in the subtree: backwards, the children go first.
    const std::vector<UID> order = Subtree(database, top);
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        database->DeleteUID(*at);
}

bool AddDefaultLayers(IDocument* document) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ILayerList> layers = LayersOf(database);
    if (!layers || layers->GetCount() != 0)
        return false;
    return InsertLayer(document, PMString(kPagesLayerName, PMString::kNoTranslate), 0).IsValid() &&
           InsertLayer(document, PMString(kDefaultLayerName, PMString::kNoTranslate), -1).IsValid();
}

UID AddLayer(IDocument* document, const PMString& name, int32 position) {
    InterfacePtr<ILayerList> layers = LayersOf(GetDataBase(document));
    if (!layers || layers->GetCount() < 1 || position == 0 || position > layers->GetCount())
        return kInvalidUID;
    return InsertLayer(document, name, position);
}

bool RemoveLayer(IDocument* document, UID layer) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ILayerList> layers = LayersOf(database);
    if (!layers || layers->GetLayerIndex(layer) < 1)
        return false;
    for (UID uid : AllSpreads(document)) {
        InterfacePtr<ISpread> spread(database, uid, UseDefaultIID());
        InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
        const UID spreadLayer = spread ? spread->GetSpreadLayerUID(layer) : kInvalidUID;
        if (!spreadLayer.IsValid() || !node)
            continue;
        node->RemoveChild(spreadLayer);
        DeleteTree(database, spreadLayer);
    }
    layers->RemoveLayer(layer);
    database->DeleteUID(layer);
    return true;
}

UID FindLayer(IDocument* document, const PMString& name) {
    InterfacePtr<ILayerList> layers = LayersOf(GetDataBase(document));
    return layers ? layers->GetNthLayerUID(layers->FindByName(name)) : kInvalidUID;
}

UID AddSpread(IDocument* document, int32 pages, UID master, int32 position) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!database || !spreads || pages < 1 || pages > kMaxPagesPerSpread ||
        (master.IsValid() && !IsMasterOf(document, master)) ||
        !HasUIDsFor(database, SpreadObjects(database, pages)))
        return kInvalidUID;
    const UID uid = database->NewUID(kSpreadBoss);
    InterfacePtr<ISpread> spread(database, uid, UseDefaultIID());
    if (!spread || !AddSpreadLayers(database, uid) || !AddPages(database, spread.get(), pages, master))
        return kInvalidUID;
    spreads->InsertSpread(uid, position);
    return uid;
}

UID AddMasterSpread(IDocument* document, const PMString& name, int32 pages, UID basedOn) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    if (!database || !masters || name.empty() || pages < 1 || pages > kMaxPagesPerSpread ||
        (basedOn.IsValid() && !IsMasterOf(document, basedOn)) ||
        !HasUIDsFor(database, SpreadObjects(database, pages)))
        return kInvalidUID;
    const UID uid = database->NewUID(kMasterSpreadBoss);
    InterfacePtr<IMasterSpread> master(database, uid, UseDefaultIID());
    InterfacePtr<ISpread> spread(database, uid, UseDefaultIID());
    if (!master || !spread || !AddSpreadLayers(database, uid))
        return kInvalidUID;
    master->SetName(name);
    master->SetBasedOn(basedOn);
    // A master's pages show the master it is based on.
    if (!AddPages(database, spread.get(), pages, basedOn))
        return kInvalidUID;
    masters->InsertMasterSpread(uid, -1);
    return uid;
}

UID AddPageItem(const UIDRef& parent, ClassID cls, const PMRect& bounds, UID layer) {
    IDataBase* database = parent.GetDataBase();
    InterfacePtr<IHierarchy> node(database, ContainerFor(database, parent.GetUID(), layer), UseDefaultIID());
    if (!node || !HasRoomBelow(node.get()) || !HasUIDsFor(database, 1))
        return kInvalidUID;
    const UID uid = database->NewUID(cls);
    InterfacePtr<IGeometry> geometry(database, uid, UseDefaultIID());
    if (!geometry || !InterfacePtr<IHierarchy>(database, uid, UseDefaultIID())) {
        database->DeleteUID(uid);
        return kInvalidUID;
    }
    if (bounds != PMRect())
        geometry->SetSpreadBounds(bounds);
    node->AddChild(uid, -1);
    return uid;
}

UID FindMasterSpread(IDocument* document, const PMString& name) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    if (!masters)
        return kInvalidUID;
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i) {
        const UID uid = masters->GetNthMasterSpreadUID(i);
        InterfacePtr<IMasterSpread> master(database, uid, UseDefaultIID());
        if (master && master->GetName() == name)
            return uid;
    }
    return kInvalidUID;
}
} // namespace host
