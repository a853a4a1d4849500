// Building a document's layout: spreads with their pages, master spreads, page items.
#include "HostDocuments.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPage.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

namespace host {
namespace {
// More pages than a spread of any real layout holds.
constexpr int32 kMaxPagesPerSpread = 100;

// A null database gives a null pointer, so callers test only the result. The UID is passed on
// unchecked.
template <class T> InterfacePtr<T> Instantiate(IDataBase* database, UID uid) {
    return InterfacePtr<T>(database ? static_cast<T*>(database->Instantiate(uid, T::kDefaultIID)) : nullptr);
}

// `pages` new pages on the spread, each with `master` applied.
bool AddPages(IDataBase* database, ISpread* spread, int32 pages, UID master) {
    // Stops with false at the first page that cannot be opened; the callers then return
    // kInvalidUID and leave the spread out of the document's list.
    for (int32 i = 0; i < pages; ++i) {
        const UID uid = database->NewUID(kPageBoss);
        InterfacePtr<IPage> page = Instantiate<IPage>(database, uid);
        if (!page)
            return false;
        // The master is set before the page joins the spread. An invalid UID is passed on as it is
        // and stands for no master.
        page->SetMasterSpreadUID(master);
        spread->InsertPage(uid, -1);
    }
    return true;
}

// A document without a master list has no masters, so the answer is false. An index of 0 is a real
// hit, hence the test against 0 and not for nonzero.
bool IsMasterOf(IDocument* document, UID master) {
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    return masters && masters->GetMasterSpreadIndex(master) >= 0;
}
} // namespace

UID AddSpread(IDocument* document, int32 pages, UID master, int32 position) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // These checks come before NewUID, so a refused call creates nothing in the database. Counts
    // from 1 to 100 pass and 101 is refused. An invalid master is accepted as no master, but a
    // valid UID has to be in this document's master list.
    if (!database || !spreads || pages < 1 || pages > kMaxPagesPerSpread ||
        (master.IsValid() && !IsMasterOf(document, master)))
        return kInvalidUID;
    const UID uid = database->NewUID(kSpreadBoss);
    InterfacePtr<ISpread> spread = Instantiate<ISpread>(database, uid);
    if (!spread || !AddPages(database, spread.get(), pages, master))
        return kInvalidUID;
    // The spread enters the list last, once its pages are in place, so the list is never given a
    // half-built spread.
    spreads->InsertSpread(uid, position);
    return uid;
}

UID AddMasterSpread(IDocument* document, const PMString& name, int32 pages, UID basedOn) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    // As in AddSpread, nothing is created until the arguments pass. The base has to be in the list
    // already, which the new master is not yet, so it cannot be based on itself. A name already in
    // use is not refused.
    if (!database || !masters || name.empty() || pages < 1 || pages > kMaxPagesPerSpread ||
        (basedOn.IsValid() && !IsMasterOf(document, basedOn)))
        return kInvalidUID;
    const UID uid = database->NewUID(kMasterSpreadBoss);
    // Two interfaces of one object under the same UID: IMasterSpread takes the name and the base,
    // ISpread takes the pages.
    InterfacePtr<IMasterSpread> master = Instantiate<IMasterSpread>(database, uid);
    InterfacePtr<ISpread> spread = Instantiate<ISpread>(database, uid);
    if (!master || !spread)
        return kInvalidUID;
    master->SetName(name);
    master->SetBasedOn(basedOn);
    // A master's pages show the master it is based on.
    if (!AddPages(database, spread.get(), pages, basedOn))
        return kInvalidUID;
    masters->InsertMasterSpread(uid, -1);
    return uid;
}

UID AddPageItem(const UIDRef& parent, ClassID cls) {
    IDataBase* database = parent.GetDataBase();
    // This also covers a null database in the parent reference: the node is then null and the
    // function returns before the database is used.
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(database, parent.GetUID());
    if (!node)
        return kInvalidUID;
    const UID uid = database->NewUID(cls);
    // The new object must itself have a hierarchy to become a child. One of a class without it is
    // deleted again before the parent ever refers to it.
    if (!Instantiate<IHierarchy>(database, uid)) {
        database->DeleteUID(uid);
        return kInvalidUID;
    }
    node->AddChild(uid, -1);
    return uid;
}

UID FindMasterSpread(IDocument* document, const PMString& name) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    if (!masters)
        return kInvalidUID;
    // Goes through the list in order, so of two masters with the same name the one listed first is
    // returned. An entry that does not open as a master is passed over.
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i) {
        const UID uid = masters->GetNthMasterSpreadUID(i);
        InterfacePtr<IMasterSpread> master = Instantiate<IMasterSpread>(database, uid);
        if (master && master->GetName() == name)
            return uid;
    }
    return kInvalidUID;
}
} // namespace host
