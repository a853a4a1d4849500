/*
 * Works out where a page or page item stands: its page and spread, their names, its bounds on the
 * pasteboard, and whether a page is a master. GetPageItemPageInfo and GetOwnerPageUID first climb
 * from an anchored item to its outermost owner and then ask for that item's page; the former goes
 * on into GetPageInfo. Spread lookups start from the page, which knows its spread, and then ask
 * the host's list for the spread's position. An index of -1 means not found.
 */
#include "foundation/commands/LVTRPageInfo.h"

#include "IActiveContext.h"
#include "IAnchoredObjectUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutControlData.h"
#include "ILayoutUIUtils.h"
#include "ILayoutUtils.h"
#include "ILayoutView.h"
#include "IMasterSpreadList.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "portability/TLWStringUtils.h"

namespace {
// How far apart two coordinates must be before an edge counts as crossed.
constexpr PMReal kEdgeTolerance = 1e-8;
constexpr int32 kMaxAnchorDepth = 64;

// A null document, or one without a database, gives a null pointer, so callers need to test only
// the result.
template <class T> InterfacePtr<T> QueryOnRoot(IDocument* document) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    return database ? InterfacePtr<T>(database, database->GetRootUID(), UseDefaultIID()) : InterfacePtr<T>();
}

// The item that owns an anchored item, walked up to an item that is anchored nowhere. Anchors nest
// only as deep as the layout tree: a longer walk is a loop, and stops.
UIDRef TopLevelOwner(const UIDRef& item) {
    InterfacePtr<IAnchoredObjectUtils> anchors(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
    UIDRef current = item;
    // An item anchored in B, with B anchored in C, moves to B and then to C, where no owner is
    // found and the walk ends. An item that is not anchored comes back unchanged.
    for (int32 step = 0; anchors && step < kMaxAnchorDepth; ++step) {
        const UIDRef owner = anchors->GetAnchoredObjectOwner(current);
        if (!owner.GetDataBase() || !owner.GetUID().IsValid())
            break;
        current = owner;
    }
    return current;
}

UID OwnerPageOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    return node && layout ? layout->GetOwnerPageUID(node.get()) : kInvalidUID;
}

// Each output may be null. A 0 in the first byte is the length of an empty Pascal string.
void ClearPageInfo(int32* pageIndex, int32* spreadIndex, StringPtr pageName, StringPtr documentName) {
    if (pageIndex)
        *pageIndex = -1;
    if (spreadIndex)
        *spreadIndex = -1;
    if (pageName)
        pageName[0] = 0;
    if (documentName)
        documentName[0] = 0;
}

// The index in the spread list of the spread that holds the page, and the page's index on it; -1 for a
// page on no spread of the list. The page knows its spread, so a merge of thousands of pages does not
// walk the list for each.
int32 SpreadIndexOf(IDataBase* database, UID page, int32* pageInSpread) {
    InterfacePtr<IPage> data(database, page, UseDefaultIID());
    // A page without page data passes an invalid UID on, so the spread is null and the result
    // falls through to -1.
    InterfacePtr<ISpread> spread(database, data ? data->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(database, database ? database->GetRootUID() : kInvalidUID,
                                      UseDefaultIID());
    const int32 index = spread ? spread->GetPageIndex(page) : -1;
    const int32 spreadIndex = spreads && index >= 0 ? spreads->GetSpreadIndex(GetUID(spread.get())) : -1;
    // Written only when both lookups succeed: the second page of the spread at position 4 gives 1
    // here and 4 as the result.
    if (spreadIndex >= 0 && pageInSpread)
        *pageInSpread = index;
    return spreadIndex;
}

// Bounds are kept in each item's own coordinates; only after this transform can those of pages and
// items be compared. On false, `out` is untouched.
bool PasteboardBounds(IDataBase* database, UID uid, PMRect* out) {
    InterfacePtr<IGeometry> geometry(database, uid, UseDefaultIID());
    if (!geometry)
        return false;
    *out = geometry->GetInnerToPasteboardMatrix().TransformRect(geometry->GetInnerBounds());
    return true;
}
} // namespace

void GetPageInfo(const UIDRef& page, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                 StringPtr documentName, int16, int16, int16, bool16* isMasterPage) {
    // The host has one page string; the name options choose among forms it does not have.
    ClearPageInfo(pageIndex, spreadIndex, pageName, documentName);
    IDataBase* database = page.GetDataBase();
    InterfacePtr<IDocument> document =
        database ? InterfacePtr<IDocument>(database, database->GetRootUID(), UseDefaultIID())
                 : InterfacePtr<IDocument>();
    if (!document)
        return;
    // Filled before the page is looked up, so an item that is on no page still reports its
    // document.
    if (documentName)
        TLWPMStringToPlatformPString(document->GetName(), documentName, 255);
    InterfacePtr<IPageList> pages(database, database->GetRootUID(), UseDefaultIID());
    if (!pages)
        return;
    // The early returns above leave this output alone, so the caller should give it a value
    // beforehand.
    if (isMasterPage) {
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        *isMasterPage = layout && layout->IsMasterPage(page) ? kTrue : kFalse;
    }
    if (pageIndex)
        *pageIndex = pages->GetPageIndex(page.GetUID());
    if (pageName) {
        PMString name;
        pages->GetPageString(page.GetUID(), &name);
        TLWPMStringToPlatformPString(name, pageName, 255);
    }
    if (spreadIndex)
        *spreadIndex = SpreadIndexOf(database, page.GetUID(), nullptr);
}

// The caller's item is overwritten with its outermost owner, so pass a copy when the original is
// still needed.
void GetPageItemPageInfo(UIDRef* item, int32* pageIndex, int32* spreadIndex, StringPtr pageName,
                         StringPtr documentName, int16 nameOption1, int16 nameOption2, int16 nameOption3,
                         bool16* isMasterPage) {
    // Cleared here too, because the next return comes before GetPageInfo would do it.
    ClearPageInfo(pageIndex, spreadIndex, pageName, documentName);
    if (!item || !item->GetDataBase() || !item->GetUID().IsValid())
        return;
    *item = TopLevelOwner(*item);
    // An item on no page gives an invalid page UID with a valid database, with which GetPageInfo
    // can still fill in the document name.
    const UIDRef page(item->GetDataBase(), OwnerPageOf(*item));
    GetPageInfo(page, pageIndex, spreadIndex, pageName, documentName, nameOption1, nameOption2, nameOption3,
                isMasterPage);
}

// Moves the caller's item up to its outermost owner, as GetPageItemPageInfo does. `out` must not
// be null.
void GetOwnerPageUID(UID* out, UIDRef* item) {
    *out = kInvalidUID;
    if (!item || !item->GetDataBase() || !item->GetUID().IsValid())
        return;
    *item = TopLevelOwner(*item);
    *out = OwnerPageOf(*item);
}

// An item without geometry leaves `out` as it was.
void GetPasteboardBounds(const UIDRef& item, PMRect* out) {
    PasteboardBounds(item.GetDataBase(), item.GetUID(), out);
}

int16 FindPageInMasterSpreads(IDocument* document, UID page, int32* masterIndex, int32* pageInMaster) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    InterfacePtr<IMasterSpreadList> masters = QueryOnRoot<IMasterSpreadList>(document);
    InterfacePtr<IPage> data(database, page, UseDefaultIID());
    const UID spreadUID = data ? data->GetSpreadUID() : kInvalidUID;
    InterfacePtr<ISpread> master(database, spreadUID, UseDefaultIID());
    // Asking for the position of the page's own spread avoids a walk over all masters. A spread
    // that is not in this list gives -1, and the function returns 0 with both outputs untouched.
    const int32 index = masters ? masters->GetMasterSpreadIndex(spreadUID) : -1;
    const int32 pageIndex = master ? master->GetPageIndex(page) : -1;
    if (index < 0 || pageIndex < 0)
        return 0;
    *masterIndex = index;
    *pageInMaster = pageIndex;
    return 1;
}

// `spreadIndex` is required; `pageInSpread` may be null, as FindSpreadOfPage passes it, and is
// written only on success.
int16 FindPageInSpreads(IDocument* document, int32 pageIndex, int32* spreadIndex, int32* pageInSpread) {
    *spreadIndex = -1;
    InterfacePtr<IPageList> pages = QueryOnRoot<IPageList>(document);
    if (!pages)
        return 0;
    *spreadIndex = SpreadIndexOf(GetDataBase(document), pages->GetNthPageUID(pageIndex), pageInSpread);
    return *spreadIndex >= 0 ? 1 : 0;
}

int16 FindSpreadOfPage(IDocument* document, int32 pageIndex, int32* spreadIndex) {
    return FindPageInSpreads(document, pageIndex, spreadIndex, nullptr);
}

// The document only has to exist and have a database: the page tested is the one shown in the
// context view. The result 0 means the question was answered; 1 means there was no view to ask,
// and `isMaster` is then 0.
int32 IsCurrentPageMaster(IDocument* document, int16* isMaster) {
    *isMaster = 0;
    if (!document || !GetDataBase(document))
        return 1;
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ILayoutUIUtils> front(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    if (!context || !front || !front->GetFrontDocument())
        return 1;
    InterfacePtr<ILayoutControlData> view(context->GetContextView(), UseDefaultIID());
    if (!view || !view->GetDocument())
        return 1;
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    const UIDRef page(GetDataBase(view->GetDocument()), view->GetPage());
    *isMaster = layout && layout->IsMasterPage(page) ? 1 : 0;
    return 0;
}

int32 GetPasteboardSidePage(const UIDRef& item, StringPtr sideText) {
    if (sideText)
        sideText[0] = 0;
    IDataBase* database = item.GetDataBase();
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return -1;
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    const UID owner = layout ? layout->GetOwnerPageUID(node.get()) : kInvalidUID;
    // The owner is tried as a spread. When it has no spread interface, the item does not count as
    // lying on the pasteboard and the answer is -1.
    InterfacePtr<ISpread> spread(database, owner, UseDefaultIID());
    if (!spread || spread->GetNumPages() < 1)
        return -1;
    const UID firstPage = spread->GetNthPageUID(0);
    // On a spread with one page this is the first page again, and both sides are measured from it.
    const UID lastPage = spread->GetNthPageUID(spread->GetNumPages() - 1);
    PMRect first, last, bounds;
    if (!PasteboardBounds(database, firstPage, &first) || !PasteboardBounds(database, lastPage, &last) ||
        !PasteboardBounds(database, item.GetUID(), &bounds))
        return -1;
    UID neighbour;
    const char* key = nullptr;
    // Only the item's left edge decides. With pages from 0 to 1200, an item starting at -300 is on
    // the left even if it reaches over the page, one at 1250 is on the right, and one at 600 is on
    // neither side. The tolerance keeps an item flush with an edge from crossing it by rounding.
    if (first.left - kEdgeTolerance > bounds.left) {
        neighbour = firstPage;
        key = "0x1B9E00kLVTRLeftPasteboardString";
    } else if (bounds.left > last.right + kEdgeTolerance) {
        neighbour = lastPage;
        key = "0x1B9E00kLVTRRightPasteboardString";
    } else {
        return -1;
    }
    // Written before the page list is asked, so the text can be filled even when the index
    // returned is -1.
    if (sideText)
        TLWGetTranslatedPString(key, sideText);
    InterfacePtr<IPageList> pages(database, database->GetRootUID(), UseDefaultIID());
    return pages ? pages->GetPageIndex(neighbour) : -1;
}
