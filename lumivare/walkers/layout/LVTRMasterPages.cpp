#include "walkers/layout/LVTRMasterPages.h"

#include "CmdUtils.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "IMasterItemOption.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/text/LVTRTextCommands.h"
#include "modules/ModuleCallBlock.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/layout/PageItemChecks.h"

#include <algorithm>
#include <vector>

namespace {
// Built when the record pages are built, emptied when the merge ends; only the merge on the user-
// interface thread touches it.
std::vector<MasterLinkEntry> masterLinkTable;

IDataBase* DataBaseOf(IDocument* document) {
    return document ? GetDataBase(document) : nullptr;
}

// The page items on a page of a spread: the items of the spread's layers whose owner page it is (the
// page itself and the pasteboard's items are not on it), back to front.
std::vector<UIDRef> ItemsOnPage(IDataBase* database, ISpread* spread, UID page) {
    std::vector<UIDRef> items;
    InterfacePtr<IHierarchy> layers(spread, UseDefaultIID());
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    for (int32 i = 0; layers && layout && i < layers->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> layer(layers->QueryChild(i));
        for (int32 c = 0; layer && c < layer->GetChildCount(); ++c) {
            InterfacePtr<IHierarchy> item(layer->QueryChild(c));
            if (item && layout->GetOwnerPageUID(item.get()) == page)
                items.emplace_back(database, GetUID(item.get()));
        }
    }
    return items;
}

// Calls `visit` with each item on each page of the spread, in page order, until it answers true;
// true when it did.
template <class Visit> bool VisitPageItemsOfSpread(IDataBase* database, UID spreadUID, Visit&& visit) {
    InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
    for (int32 p = 0; spread && p < spread->GetNumPages(); ++p)
        for (const UIDRef& item : ItemsOnPage(database, spread.get(), spread->GetNthPageUID(p)))
            if (visit(item))
                return true;
    return false;
}

bool CarriesLinksOrControlBox(const UIDRef& item) {
    int8 hasLinks = 0;
    int8 isControlBox = 0;
    if (PageItemHasLinks(item, &hasLinks) == 0 && hasLinks)
        return true;
    QueryControlBoxKind(item, &isControlBox, nullptr);
    return isControlBox != 0;
}

// The action types of the page rule of page `pageIndex` + 1; false when the query failed (no rule tag,
// or the rules plug-in is absent).
bool PageRuleActions(IDocument* document, int32 pageIndex, RuleActionTypeList* types) {
    objectRuleSlugRec tag;
    ZeroModuleRecord(&tag);
    types->clear();
    return document && RulesGetPageRuleTag(document, pageIndex + 1, &tag, types) == 0;
}

bool PageRuleHasActionBetween(IDocument* document, int32 pageIndex, int32 first, int32 last) {
    RuleActionTypeList types;
    if (!PageRuleActions(document, pageIndex, &types))
        return false;
    return std::any_of(types.begin(), types.end(), [&](int32 type) { return type >= first && type <= last; });
}

// The merge types that keep the document as it is: merging into the current document, previews, line
// tests and the preflight.
bool MergeTypeKeepsMasterItems(MergeType type) {
    return type == kMergeCurrentDocument || type == kMergePreview || type == kMergeShortestLineTest ||
           type == kMergeLongestLineTest || type == kMergePreflight || type == kMergePrintPreview;
}

// Applies the master (the invalid UIDRef for none) to the pages, their local items kept: the command's
// error, 1 when it cannot be made.
ErrorCode ApplyMasterToPages(const UIDList& pages, const UIDRef& master) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    data->Set(master, IApplyMasterCmdData::kKeepOverrides);
    command->SetItemList(pages);
    return CmdUtils::ProcessCommand(command.get());
}

// The locked layers of the document, unlocked; `locked` receives them to lock again.
void UnlockLayers(IDocument* document, std::vector<UID>* locked) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    for (int32 i = 0; layers && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        if (!layer || !layer->IsLocked())
            continue;
        locked->push_back(GetUID(layer.get()));
        layer->SetLocked(kFalse);
    }
}

void LockLayers(IDataBase* database, const std::vector<UID>& locked) {
    for (UID uid : locked)
        if (InterfacePtr<IDocumentLayer> layer = InterfacePtr<IDocumentLayer>(database, uid, UseDefaultIID()))
            layer->SetLocked(kTrue);
}
} // namespace

int32 BuildMasterLinkTable(IDocument* document) {
    ClearMasterLinkTable();
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    for (int32 i = 0; masters && i < masters->GetMasterSpreadCount(); ++i) {
        const UID uid = masters->GetNthMasterSpreadUID(i);
        InterfacePtr<IMasterSpread> master(database, uid, UseDefaultIID());
        if (!master)
            continue;
        MasterLinkEntry entry;
        entry.name = master->GetName();
        entry.masterSpread = uid;
        entry.hasLinks = VisitPageItemsOfSpread(database, uid, CarriesLinksOrControlBox) ? 1 : 0;
        masterLinkTable.push_back(entry);
    }
    // A master shows the items of the masters it is based on: their flag becomes its own. An entry
    // flagged here is seen by the entries after it.
    InterfacePtr<IMasterSpreadUtils> utils(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
    for (MasterLinkEntry& entry : masterLinkTable) {
        UIDList basedOn;
        if (!utils || utils->GetBasedOnMasters(UIDRef(database, entry.masterSpread), &basedOn) <= 0)
            continue;
        for (int32 i = 0; i < basedOn.Length(); ++i) {
            const UID base = basedOn.At(i);
            if (MasterHasLinks(&base))
                entry.hasLinks = 1;
        }
    }
    return 0;
}

void ClearMasterLinkTable() {
    masterLinkTable.clear();
}

const MasterLinkEntry* GetMasterLinkTable(int32* count) {
    if (count)
        *count = static_cast<int32>(masterLinkTable.size());
    return masterLinkTable.empty() ? nullptr : masterLinkTable.data();
}

int16 MasterHasLinks(const UID* master) {
    if (!master)
        return 0;
    for (const MasterLinkEntry& entry : masterLinkTable)
        if (entry.masterSpread == *master)
            return entry.hasLinks;
    return 0;
}

int16 MasterPageIsApplied(IDocument* document, UID masterPage) {
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<IPage> page(database, masterPage, UseDefaultIID());
    InterfacePtr<IMasterSpreadUtils> utils(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
    if (!page || !utils)
        return 0;
    const UID own = page->GetSpreadUID();
    UIDList shown(database);
    shown.Append(own);
    // A master based on this one shows its items too, wherever it stands in the list: one made later
    // (as masters based on another usually are) counts as much as one made before.
    UIDList masters;
    utils->GetMasterSpreads(database, &masters);
    for (int32 i = 0; i < masters.Length(); ++i)
        if (masters.At(i) != own && utils->IsBasedOn(UIDRef(database, masters.At(i)), own))
            shown.Append(masters.At(i));
    return utils->CountPagesUsingMasters(shown) > 0 ? 1 : 0;
}

void OverrideMasterItemsOnPages(IDocument* document) {
    if (!document || MergeTypeKeepsMasterItems(GetMergeType()))
        return;
    IDataBase* database = DataBaseOf(document);
    CmdUtils::SequenceContext sequence;
    ClearMasterItemFlags(document);
    InterfacePtr<IPageList> pageList(document, UseDefaultIID());
    UIDList pages(database);
    for (int32 i = 0; pageList && i < pageList->GetPageCount(); ++i)
        if (!PageRuleAppliesParent(document, i))
            pages.Append(pageList->GetNthPageUID(i));
    if (pages.IsEmpty())
        return;

    std::vector<UID> locked;
    UnlockLayers(document, &locked);
    InterfacePtr<IMasterSpreadUtils> utils(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
    InterfacePtr<ICommand> override(
        utils ? utils->CreateOverrideMasterItemsCmd(pages, UID(kOverrideAllMasters), kOverrideCopyOptions)
              : nullptr);
    const ErrorCode error = override ? CmdUtils::ProcessCommand(override.get()) : kSuccess;
    LockLayers(database, locked);
    // Pages whose master items were not copied keep their master: taking it away would lose its items.
    // The error stays posted, so the sequence is taken back whole and the caller learns of it.
    if (error != kSuccess)
        return;
    ApplyMasterToPages(pages, UIDRef());
    RecomposeDocument(document, 0);
}

void ClearMasterItemFlags(IDocument* document) {
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    for (int32 i = 0; masters && i < masters->GetMasterSpreadCount(); ++i)
        VisitPageItemsOfSpread(database, masters->GetNthMasterSpreadUID(i), [](const UIDRef& item) {
            InterfacePtr<IMasterItemOption> option(item, UseDefaultIID());
            if (option && option->IsOn())
                option->SetOn(kFalse);
            return false;
        });
}

int16 PageRuleAppliesParent(IDocument* document, int32 pageIndex) {
    return PageRuleHasActionBetween(document, pageIndex, kRuleActionApplyParentPage,
                                    kRuleActionApplyAndResizeParentPage)
               ? 1
               : 0;
}

int16 PageRuleChangesLayers(IDocument* document, int32 pageIndex) {
    return PageRuleHasActionBetween(document, pageIndex, kRuleActionHideLayer, kRuleActionShowAllLayers) ? 1
                                                                                                         : 0;
}

int16 PageHasRuleActions(IDocument* document, int32 pageIndex) {
    return PageRuleAppliesParent(document, pageIndex);
}

int32 CountLinkedFitTaggedFrames(IDocument* document) {
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    int32 count = 0;
    for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i) {
        const UID uid = spreads->GetNthSpreadUID(i);
        if (!InterfacePtr<ISpread>(database, uid, UseDefaultIID()))
            break;
        VisitPageItemsOfSpread(database, uid, [&count](const UIDRef& item) {
            int8 hasLinks = 0;
            if (FitFrameHasTag(item) && PageItemHasLinks(item, &hasLinks) == 0 && hasLinks)
                ++count;
            return false;
        });
    }
    return count;
}

int32 ReapplyMasterToPages(UIDRef* document, int32* masterIndex) {
    IDataBase* database = document ? document->GetDataBase() : nullptr;
    InterfacePtr<IDocument> face(
        database ? static_cast<IDocument*>(database->Instantiate(document->GetUID(), IID_IDOCUMENT))
                 : nullptr);
    InterfacePtr<IMasterSpreadList> masters(face.get(), UseDefaultIID());
    InterfacePtr<IPageList> pageList(face.get(), UseDefaultIID());
    if (!face || !masterIndex || !masters || !pageList || *masterIndex < 0 ||
        *masterIndex >= masters->GetMasterSpreadCount())
        return 1;
    UIDList pages(database);
    for (int32 i = 0; i < pageList->GetPageCount(); ++i)
        pages.Append(pageList->GetNthPageUID(i));
    for (int32 i = pages.Length() - 1; i >= 0; --i)
        if (!PageRuleAppliesParent(face.get(), i))
            pages.Remove(i);
    if (pages.IsEmpty())
        return 1;
    ErrorCode result = ApplyMasterToPages(pages, UIDRef());
    if (result == kSuccess)
        result = ApplyMasterToPages(pages, UIDRef(database, masters->GetNthMasterSpreadUID(*masterIndex)));
    RecomposeDocument(face.get(), 0);
    return result;
}

int32 ApplyMasterSpreadForModule(UIDRef* document, int32* masterIndex) {
    return ReapplyMasterToPages(document, masterIndex);
}
