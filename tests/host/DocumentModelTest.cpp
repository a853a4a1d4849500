// The document model: documents and their UID databases, spreads, pages and masters, the layout tree,
// the document list and the front document.
#include "HostFixture.h"

#include "DocumentText.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUIUtils.h"
#include "IHierarchy.h"
#include "ILayoutUIUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IObserver.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <vector>

namespace {
// The host is started before each test body runs, so a test can create documents at once. At and
// Front keep the interface queries out of the assertions.
class Documents : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // The utility interface is held only for the length of the call, while the document pointer
    // goes out bare. Null means that no document is in front, which the tests compare against
    // directly.
    static IDocument* Front() {
        InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
        return layout->GetFrontDocument();
    }

    // The object is instantiated through T's default interface ID and then cast without a check,
    // so the UID must belong to an object that carries that interface.
    template <class T> static InterfacePtr<T> At(IDataBase* database, UID uid) {
        return InterfacePtr<T>(static_cast<T*>(database->Instantiate(uid, T::kDefaultIID)));
    }
};

// Only the name, the page counts and the window flag are set. The master name keeps the default of
// NewDocumentSettings, so a document made from these settings gets its "A-Master".
host::NewDocumentSettings Settings(const char* name, int32 pages, int32 perSpread = 1, bool window = true) {
    host::NewDocumentSettings settings;
    settings.name = PMString(name, PMString::kNoTranslate);
    settings.pages = pages;
    settings.pagesPerSpread = perSpread;
    settings.window = window;
    return settings;
}

// The changes the document list announces, in order.
class DocumentListRecorder : public CObserver {
public:
    DocumentListRecorder() : CObserver(nullptr) {}
    // Not a boss of its own: the test holds it.
    void AddRef() const override {}
    // Reference counting does nothing because the recorder lives on the test's stack: whoever
    // drops a reference to it must not delete it.
    void Release() const override {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // One subject can announce changes under several protocols, so the others are filtered out.
    // The cast of changedBy relies on this filter, and a null pointer stays null, as when no
    // document is in front any more.
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        if (protocol == IID_IDOCUMENTLIST)
            changes.push_back({change, static_cast<IDocument*>(changedBy)});
    }
    // The documents are compared by address only, so an entry may name a document that has been
    // closed since.
    std::vector<std::pair<ClassID, IDocument*>> changes;
};

TEST_F(Documents, NewDocumentHasItsSpreadsPagesAndMaster) {
    // Five pages at two per spread make three spreads, of 2, 2 and 1 pages.
    IDocument* document = host::NewDocument(Settings("Catalogue", 5, 2));
    ASSERT_TRUE(document);
    IDataBase* database = GetDataBase(document);
    EXPECT_EQ(database->GetRootUID(), GetUID(document));
    EXPECT_EQ(document->GetName(), PMString("Catalogue"));
    // Building the document does not count as a change; the layout tree test shows that adding
    // page items does.
    EXPECT_FALSE(database->IsModified());
    EXPECT_TRUE(document->GetDocWorkSpace().ExistsInDB());
    IDFile file;
    EXPECT_FALSE(document->GetFile(&file)) << "a new document was never saved";

    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    const UID master = masters->GetNthMasterSpreadUID(0);
    EXPECT_EQ(At<IMasterSpread>(database, master)->GetName(), PMString("A-Master"));
    // The master has the pages of a full spread, 2, although the last spread of the document has
    // only one.
    EXPECT_EQ(At<ISpread>(database, master)->GetNumPages(), 2);

    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    ASSERT_EQ(spreads->GetSpreadCount(), 3);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    ASSERT_EQ(pages->GetPageCount(), 5);
    const int32 pagesPerSpread[] = {2, 2, 1};
    // The index runs on over the spreads while p starts again at 0 in each. The first page of the
    // second spread has p = 0 but index 2, and its page string is "3".
    int32 index = 0;
    for (int32 s = 0; s < 3; ++s) {
        InterfacePtr<ISpread> spread = At<ISpread>(database, spreads->GetNthSpreadUID(s));
        ASSERT_EQ(spread->GetNumPages(), pagesPerSpread[s]);
        for (int32 p = 0; p < spread->GetNumPages(); ++p, ++index) {
            const UID page = spread->GetNthPageUID(p);
            EXPECT_EQ(pages->GetNthPageUID(index), page);
            EXPECT_EQ(pages->GetPageIndex(page), index);
            PMString name;
            pages->GetPageString(page, &name);
            EXPECT_EQ(name.GetUTF8String(), std::to_string(index + 1));
            EXPECT_EQ(At<IPage>(database, page)->GetSpreadUID(), spreads->GetNthSpreadUID(s));
            EXPECT_EQ(At<IPage>(database, page)->GetMasterSpreadUID(), master);
        }
    }
    // The valid indexes are 0 to 4, so 5 is the first one past the end and gives an invalid UID.
    EXPECT_FALSE(pages->GetNthPageUID(5).IsValid());
    // The string starts out filled, so finding it empty proves that GetPageString cleared it and
    // did not just leave it alone.
    PMString none("x");
    pages->GetPageString(master, &none);
    EXPECT_TRUE(none.empty()) << "a master spread is no page of the list";
}

TEST_F(Documents, UntitledDocumentsAreNumberedAndBadSettingsMakeNone) {
    // An empty name asks for a numbered one, and the number goes up with the second such document.
    EXPECT_EQ(host::NewDocument(Settings("", 1))->GetName(), PMString("Untitled-1"));
    EXPECT_EQ(host::NewDocument(Settings("", 1))->GetName(), PMString("Untitled-2"));
    EXPECT_EQ(host::NewDocument(Settings("", 0)), nullptr);
    EXPECT_EQ(host::NewDocument(Settings("", 3, 0)), nullptr);
    EXPECT_EQ(host::NewDocument(Settings("", 3, INT32_MAX)), nullptr) << "more pages than a spread holds";
    host::NewDocumentSettings noMaster = Settings("Plain", 2);
    // An empty master name means no master spread at all, and the pages then carry an invalid
    // master UID.
    noMaster.masterName.Clear();
    IDocument* plain = host::NewDocument(noMaster);
    InterfacePtr<IMasterSpreadList> masters(plain, UseDefaultIID());
    EXPECT_EQ(masters->GetMasterSpreadCount(), 0);
    InterfacePtr<IPageList> pages(plain, UseDefaultIID());
    EXPECT_FALSE(At<IPage>(GetDataBase(plain), pages->GetNthPageUID(0))->GetMasterSpreadUID().IsValid());
}

// A merge builds documents of any length: nothing but the int32 counts bounds spreads and pages.
TEST_F(Documents, ADocumentHasAsManyPagesAsItsSettingsAsk) {
    // The count is odd on purpose: 10001 pages at two per spread fill 5000 spreads and leave one
    // page for the last.
    constexpr int32 kPages = 10001;
    IDocument* document = host::NewDocument(Settings("Long", kPages, 2, false));
    ASSERT_TRUE(document);
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    ASSERT_EQ(pages->GetPageCount(), kPages);
    // Integer division gives 5000 full spreads, plus 1 for the page left over. That last spread
    // has index 5000, which is kPages / 2 again below.
    ASSERT_EQ(spreads->GetSpreadCount(), kPages / 2 + 1);
    const UID last = pages->GetNthPageUID(kPages - 1);
    EXPECT_EQ(pages->GetPageIndex(last), kPages - 1);
    PMString name;
    pages->GetPageString(last, &name);
    EXPECT_EQ(name, PMString("10001"));
    const UID lastSpread = spreads->GetNthSpreadUID(kPages / 2);
    EXPECT_EQ(At<ISpread>(database, lastSpread)->GetNumPages(), 1);
    EXPECT_EQ(At<IPage>(database, last)->GetSpreadUID(), lastSpread);

    // A document of this length can still grow. The new spread brings one page, for 10002 in all,
    // and the page item leaves that count alone.
    EXPECT_TRUE(host::AddSpread(document, 1, kInvalidUID).IsValid());
    EXPECT_TRUE(host::AddPageItem(UIDRef(database, lastSpread), kSplineItemBoss).IsValid());
    EXPECT_EQ(pages->GetPageCount(), kPages + 1);
}

TEST_F(Documents, FrontDocumentIsTheFrontWindowsAndTheListTellsOfChanges) {
    DocumentListRecorder recorder;
    InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
    // The recorder is attached before the first document is made, so the expected list starts with
    // that document's messages.
    subject->AttachObserver(&recorder, IID_IDOCUMENTLIST, IID_IOBSERVER);
    InterfacePtr<IDocumentUIUtils> windows(UtilsBoss::QueryUtils<IDocumentUIUtils>());

    EXPECT_EQ(Front(), nullptr);
    IDocument* first = host::NewDocument(Settings("First", 1));
    IDocument* second = host::NewDocument(Settings("Second", 1));
    // Without a window the document joins the list, but the front document stays the second one.
    IDocument* hidden = host::NewDocument(Settings("Hidden", 1, 1, false));
    EXPECT_EQ(Front(), second);
    EXPECT_EQ(windows->CountWindows(hidden), 0);
    EXPECT_FALSE(host::BringDocumentToFront(hidden)) << "a document without a window is never in front";
    EXPECT_TRUE(host::BringDocumentToFront(first));
    EXPECT_EQ(Front(), first);
    EXPECT_EQ(host::CloseDocument(first), kSuccess);
    EXPECT_EQ(Front(), second);
    // The second close reports failure and announces nothing: the expected messages hold a single
    // removal of this document.
    EXPECT_EQ(host::CloseDocument(first), kFailure) << "closed already";
    // Closing the windows is not closing the document. Nothing is in front afterwards, yet the
    // list still counts two documents.
    host::CloseDocumentWindows(second);
    EXPECT_EQ(Front(), nullptr);

    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(list->GetDocCount(), 2);
    EXPECT_EQ(list->GetNthDoc(0), second);
    EXPECT_EQ(list->GetNthDoc(1), hidden);
    EXPECT_EQ(list->FindDoc(GetDataBase(hidden)), hidden);

    // An added document is announced before it comes to the front, and the hidden one has no front
    // message. The third front change for the first document comes from BringDocumentToFront.
    // Closing it announces the new front document before the removal, and the null entry comes
    // from closing the last window.
    const std::vector<std::pair<ClassID, IDocument*>> expected = {
        {kDocumentAddedMessage, first},         {kFrontDocumentChangedMessage, first},
        {kDocumentAddedMessage, second},        {kFrontDocumentChangedMessage, second},
        {kDocumentAddedMessage, hidden},        {kFrontDocumentChangedMessage, first},
        {kFrontDocumentChangedMessage, second}, {kDocumentRemovedMessage, first},
        {kFrontDocumentChangedMessage, nullptr}};
    EXPECT_EQ(recorder.changes, expected);
    // The subject must let go of the recorder before it leaves the stack, or a later change would
    // call a dead object.
    subject->DetachObserver(&recorder, IID_IDOCUMENTLIST, IID_IOBSERVER);
}

TEST_F(Documents, LayoutTreeKnowsParentsChildrenAndSpreads) {
    IDocument* document = host::NewDocument(Settings("Tree", 2));
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // Two pages at one per spread make two spreads; index 1 takes the second, so an answer that
    // always named the first spread would fail.
    const UID spread = spreads->GetNthSpreadUID(1);
    const UID group = host::AddPageItem(UIDRef(database, spread), kGroupItemBoss);
    const UID back = host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
    const UID front = host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
    ASSERT_TRUE(front.IsValid());
    EXPECT_FALSE(host::AddPageItem(UIDRef(database, GetUID(document)), kSplineItemBoss).IsValid())
        << "the document is no node of the layout tree";
    EXPECT_FALSE(host::AddPageItem(UIDRef(database, spread), kDocBoss).IsValid()) << "not a page item";

    // Children are kept in the order they were added, so the item called back has index 0 and
    // front has index 1.
    InterfacePtr<IHierarchy> node = At<IHierarchy>(database, group);
    ASSERT_EQ(node->GetChildCount(), 2);
    EXPECT_EQ(node->GetChildUID(0), back);
    EXPECT_EQ(node->GetChildUID(1), front);
    // The group was added to the spread, but its parent is the spread layer: AddPageItem put it
    // one level further down, in the part for "Layer 1".
    EXPECT_EQ(
        node->GetParentUID(),
        At<ISpread>(database, spread)->GetSpreadLayerUID(host::FindLayer(document, PMString("Layer 1"))))
        << "an item lies in its spread's part of its layer";
    InterfacePtr<IHierarchy> child(node->QueryChild(1));
    // The child's direct parent is the group, so its spread is found further up the tree. A spread
    // asked the same question answers with itself.
    EXPECT_EQ(child->GetSpreadUID(), spread);
    InterfacePtr<IHierarchy> parent(child->QueryParent());
    EXPECT_EQ(GetUID(parent.get()), group);
    EXPECT_EQ(At<IHierarchy>(database, spread)->GetSpreadUID(), spread);
    EXPECT_TRUE(database->IsModified());
}

TEST_F(Documents, AbortedTransactionBringsDeletedObjectsBackAndTakesNewOnesAway) {
    IDocument* document = host::NewDocument(Settings("Objects", 1));
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UID spread = spreads->GetNthSpreadUID(0);
    const UID group = host::AddPageItem(UIDRef(database, spread), kGroupItemBoss);
    const UID frame = host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
    // The description is taken before the transaction begins, so comparing it after the abort
    // covers the document as a whole and not just the objects checked one by one below.
    const std::string before = DescribeDocument(document);

    database->BeginTransaction();
    At<IHierarchy>(database, spread)->RemoveChild(group);
    EXPECT_TRUE(database->DeleteUID(group));
    EXPECT_FALSE(database->IsValidUID(group));
    const UID added = host::AddSpread(document, 3, kInvalidUID);
    EXPECT_TRUE(database->IsValidUID(added));
    database->AbortTransaction();

    EXPECT_EQ(DescribeDocument(document), before);
    // The group is back under its old UID and with its old class, so the UIDs held from before the
    // transaction still work, and the frame inside it finds its spread again.
    EXPECT_EQ(database->GetClass(group), kGroupItemBoss);
    EXPECT_EQ(At<IHierarchy>(database, frame)->GetSpreadUID(), spread);
    EXPECT_FALSE(database->IsValidUID(added));
    // The counter is not rolled back with the objects. If it were, a UID kept from the aborted
    // transaction could come to name a different object.
    EXPECT_GT(database->NewUID(kSplineItemBoss).Get(), added.Get())
        << "a UID handed out in the aborted transaction is never handed out again";
    EXPECT_FALSE(database->DeleteUID(database->GetRootUID())) << "the document itself stays";
}
} // namespace
