/*
 * Answers the merge's questions about the host document by walking its fonts, links, pages and
 * page item hierarchy. Results go partly to the callers and partly into shared merge state: font
 * names into gUsedFontList, link counts into the record/page pairs. Link counting asks for the
 * item's page first and falls back to the master page search only when there is none. The local
 * Query helper carries most of the lookups, turning a bad UID into a null pointer that the callers
 * test.
 */
#include "merge/pages/MergeHostQueries.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "ILink.h"
#include "ILinkManager.h"
#include "IPage.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ITextColumnFrame.h"
#include "IUsedFontList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "merge/MergeLists.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/layout/LVTRMasterPages.h"

namespace {
// Appends the font to the merge's used-font list unless an entry of that name is there already (looked
// for from the last entry back: a font met in this chunk was most likely met in the last one).
void AddUsedFont(const PMString& name) {
    // Both names pass through the same Pascal conversion before they are compared, and the stored
    // name is built back from the converted form, so a later lookup compares like with like.
    Str255 wanted;
    TLWPMStringToPlatformPString(name, wanted, 255);
    for (auto entry = gUsedFontList.rbegin(); entry != gUsedFontList.rend(); ++entry) {
        Str255 held;
        TLWPMStringToPlatformPString(entry->name, held, 255);
        if (TLWComparePStrings(held, wanted) == 0)
            return;
    }
    PMString stored;
    TLWPlatformPStringToPMString(stored, wanted, 0);
    gUsedFontList.push_back(MergeIssue{stored, PMString("", PMString::kNoTranslate), 0, 1});
    // The journal gets the index of the entry just added, so the push must come first: with three
    // fonts held, the new one is journalled as 3.
    JournalMergeProblem(kJournalUsedFont, static_cast<int32>(gUsedFontList.size()) - 1);
}

void CountLinkOnPage(int32 pageIndex) {
    if (RecordPagePair* pair = GetRecordPagePair(pageIndex))
        ++pair->placedLinks;
}

// The UID is checked against the database before it is instantiated. Callers can therefore pass
// kInvalidUID or a null database and need to test only the returned pointer.
template <class Interface> InterfacePtr<Interface> Query(IDataBase* database, UID uid) {
    return InterfacePtr<Interface>(
        database && uid.IsValid() && database->IsValidUID(uid)
            ? static_cast<Interface*>(database->Instantiate(uid, Interface::kDefaultIID))
            : nullptr);
}
} // namespace

int32 CollectUsedFonts(IDocument* document) {
    InterfacePtr<IUsedFontList> fonts(document, UseDefaultIID());
    if (!fonts)
        return 1;
    // The counts and names read below come from the rebuilt list, so this has to run before both
    // loops.
    fonts->Rebuild();
    for (int32 i = 0; i < fonts->GetUsedFontCount(); ++i)
        AddUsedFont(fonts->GetNthUsedFontName(i));
    // Of the fonts known by name only, those in any state other than kMissing are left out.
    for (int32 i = 0; i < fonts->GetNameOnlyFontCount(); ++i)
        if (fonts->GetNthNameOnlyFontState(i) == IUsedFontList::kMissing)
            AddUsedFont(fonts->GetNthNameOnlyFontName(i));
    return 1;
}

void CountPlacedLinksPerPage(IDocument* document) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    InterfacePtr<ILinkManager> manager(document, UseDefaultIID());
    if (!database || !manager)
        return;
    UIDList links(database);
    manager->GetLinks(&links);
    for (int32 i = 0; i < links.Length(); ++i) {
        InterfacePtr<ILink> link = Query<ILink>(database, links.At(i));
        if (!link)
            continue;
        UIDRef item(database, link->GetObject());
        // Preset to -1 so that an item the lookup finds no page for takes the master page route.
        // Each link counts by itself: two links on page 3 add 2 to that page's pair.
        int32 pageIndex = -1;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        if (pageIndex >= 0)
            CountLinkOnPage(pageIndex);
        else
            FindLinkPageByOwner(document, item);
    }
}

void FindLinkPageByOwner(IDocument* document, const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    InterfacePtr<IHierarchy> node = Query<IHierarchy>(database, item.GetUID());
    // Without the layout utilities or the item's node the owner stays invalid, ownerPage is then
    // null, and the test below returns before layout is used.
    const UID owner = layout && node ? layout->GetOwnerPageUID(node.get()) : kInvalidUID;
    InterfacePtr<IPage> ownerPage = Query<IPage>(database, owner);
    if (!ownerPage || !layout->IsMasterPage(UIDRef(database, owner)))
        return;
    const UID master = ownerPage->GetSpreadUID();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // The loop ends at the shorter of the page list and the pair table. If pages 0, 2 and 5 use
    // the master and there are 4 pairs, pages 0 and 2 are counted and page 5 is never reached.
    for (int32 i = 0; pages && i < pages->GetPageCount() && i < gMergeTables.pairCount; ++i) {
        InterfacePtr<IPage> page = Query<IPage>(database, pages->GetNthPageUID(i));
        if (page && page->GetMasterSpreadUID() == master)
            CountLinkOnPage(i);
    }
}

int16 GetItemRuleTagInfo(const UIDRef& item, StringPtr ruleSet, StringPtr rule, StringPtr criteria,
                         StringPtr pageName, int32* pageNumber) {
    objectRuleSlugRec record;
    ZeroModuleRecord(&record);
    // On a non-zero status the function leaves before any output buffer is written, so the
    // callers' buffers keep their former content.
    const int16 status = RulesGetItemRuleTag(item, &record, nullptr);
    if (status != 0)
        return status;
    // The record comes from another plug-in: each name is held to its own field.
    TLWCopyPStringMax(ruleSet, record.ruleName, sizeof record.ruleName);
    TLWCopyPStringMax(rule, record.keyText, sizeof record.keyText);
    TLWCopyPStringMax(criteria, record.criteriaName, sizeof record.criteriaName);
    // A copy, because the lookup takes a pointer to a reference it may change, while the caller's
    // item is const.
    UIDRef shown = item;
    int32 pageIndex = -1;
    GetPageItemPageInfo(&shown, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    // An index still at -1 becomes 0, and the first page becomes 1.
    if (pageNumber)
        *pageNumber = pageIndex + 1;
    return status;
}

int32 CountLayerRulePages(IDocument* document) {
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    int32 count = 0;
    for (int32 i = 0; pages && i < pages->GetPageCount(); ++i)
        if (PageRuleChangesLayers(document, i))
            ++count;
    return count;
}

UIDRef ResolveOwningPageItem(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    if (!database || !item.GetUID().IsValid() || !database->IsValidUID(item.GetUID()))
        return item;
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // Tested before the column and parent steps, so a frame nested inside another frame or a group
    // is returned itself and not its container.
    if ((types && types->IsGroup(item)) || Query<IGraphicFrameData>(database, item.GetUID()))
        return item;
    InterfacePtr<ITextColumnFrame> column = Query<ITextColumnFrame>(database, item.GetUID());
    // The UID a column names is accepted only if it really leads to a graphic frame; otherwise the
    // search goes on through the parents.
    const UID frame = column ? column->GetGraphicFrameUID() : kInvalidUID;
    if (Query<IGraphicFrameData>(database, frame))
        return UIDRef(database, frame);
    InterfacePtr<IHierarchy> node = Query<IHierarchy>(database, item.GetUID());
    // A damaged tree that loops must still end: no layout is deeper than this.
    for (int32 depth = 0; node && depth < 1000; ++depth) {
        // The climb starts at the parent, since the item itself was already tested above. At the
        // root the parent is null, which ends the loop and returns the item unchanged.
        node.reset(node->QueryParent());
        if (node && InterfacePtr<IGraphicFrameData>(node.get(), UseDefaultIID()))
            return UIDRef(database, GetUID(node.get()));
    }
    return item;
}
