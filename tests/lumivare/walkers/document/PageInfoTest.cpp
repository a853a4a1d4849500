// Where items and pages lie: page and spread indexes and names, master pages, the pasteboard beside a
// spread, and the front view's current page.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "TextBuilding.h"
#include "foundation/commands/LVTRPageInfo.h"

#include <string>

namespace {
// Three spreads: one page, two pages, two pages; a two-page master "A-Master" applied to them.
class PageInfo : public InProgramLumivare {
protected:
    // The five pages are spread as 0, then 1 and 2, then 3 and 4, counted from 0 through the
    // document. Page names count from 1, so page 4 is called "5".
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Pages", PMString::kNoTranslate);
        settings.pages = 1;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        host::AddSpread(fDocument, 2, kInvalidUID);
        host::AddSpread(fDocument, 2, kInvalidUID);
        // The new document already has a master spread of its own, so this one comes second, at
        // index 1.
        fMaster = host::AddMasterSpread(fDocument, PMString("B-Master", PMString::kNoTranslate), 2);
        ASSERT_TRUE(fMaster.IsValid());
    }

    // Instantiate hands over a reference, which the InterfacePtr releases when it goes out of
    // scope.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID Spread(int32 index) const {
        return InterfacePtr<ISpreadList>(fDocument, UseDefaultIID())->GetNthSpreadUID(index);
    }
    // The index counts from 0 within the spread, not through the document.
    UID PageOf(UID spread, int32 index) const { return At<ISpread>(spread)->GetNthPageUID(index); }
    UID Item(UID spread, const PMRect& bounds) const {
        return host::AddPageItem(Ref(spread), kSplineItemBoss, bounds, kInvalidUID);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fMaster;
};
} // namespace

TEST_F(PageInfo, AnItemGivesItsPageSpreadNamesAndMasterState) {
    const struct {
        const char* label;
        int32 spread; // index in the spread list; -1 the new master spread
        PMRect bounds;
        int32 pageIndex;
        int32 spreadIndex;
        const char* pageName;
        bool16 master;
    } cases[] = {
        {"the first page", 0, {10, 10, 50, 50}, 0, 0, "1", kFalse},
        {"the second page of the last spread", 2, {700, 10, 750, 50}, 4, 2, "5", kFalse},
        {"the pasteboard beside the second spread", 1, {-300, 10, -200, 50}, -1, -1, "", kFalse},
        {"a master page", -1, {10, 10, 50, 50}, -1, -1, "", kTrue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Pages are 612 wide, so a left edge at 700 falls on the second page of a two-page spread.
        // On the last spread that is page 4 of the document, named "5".
        UIDRef item = Ref(Item(c.spread < 0 ? fMaster : Spread(c.spread), c.bounds));
        // The call takes the address of the reference and may replace it by the item's owner, so
        // the original is kept for the comparison.
        const UIDRef given = item;
        // The outputs start with values that no case expects, so a -1 or an empty name must have
        // been written by the call.
        int32 pageIndex = 99, spreadIndex = 99;
        unsigned char pageName[256] = {3, 'x', 'y', 'z'};
        unsigned char documentName[256] = {1, 'q'};
        bool16 master = kFalse;
        GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, pageName, documentName, 1, 0, 1, &master);
        EXPECT_EQ(item, given) << "an item anchored nowhere is its own owner";
        EXPECT_EQ(pageIndex, c.pageIndex);
        EXPECT_EQ(spreadIndex, c.spreadIndex);
        EXPECT_EQ(FromPString(pageName), c.pageName);
        EXPECT_EQ(FromPString(documentName), "Pages");
        EXPECT_EQ(master, c.master);
    }
    // Every output may be left out.
    UIDRef item = Ref(Item(Spread(0), {10, 10, 50, 50}));
    // Nothing is checked after this call: it only has to come back with all its outputs null.
    GetPageItemPageInfo(&item, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
}

TEST_F(PageInfo, AnAnchoredItemCountsForThePageOfTheFrameThatShowsItsAnchor) {
    CmdUtils::SequenceContext sequence;
    // From 700 to 900 the frame lies wholly on the second page of the last spread, so its anchored
    // item must report page 4 as well.
    const UID frame = host::AddTextFrame(Ref(Spread(2)), {700, 10, 900, 200});
    ASSERT_TRUE(frame.IsValid());
    InterfacePtr<ITextModel> story =
        text_building::Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
    // The bounds of the anchored frame start at 0, 0, so the expected page cannot come from them;
    // it comes from the frame that shows the anchor.
    const UID anchored = host::AnchorNewFrame(story.get(), 0, {0, 0, 10, 10});
    ASSERT_TRUE(anchored.IsValid());
    UIDRef item = Ref(anchored);
    int32 pageIndex = -1, spreadIndex = -1;
    unsigned char pageName[256] = {};
    GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, pageName, nullptr, 0, 0, 0, nullptr);
    // The caller's reference now names the text frame instead of the anchored item.
    EXPECT_EQ(item, Ref(frame));
    EXPECT_EQ(pageIndex, 4);
    EXPECT_EQ(spreadIndex, 2);
    EXPECT_EQ(FromPString(pageName), "5");
    // The first call replaced the reference, so it is set to the anchored item again. Otherwise
    // the second call would start from the frame and prove nothing about anchors.
    item = Ref(anchored);
    UID owner;
    GetOwnerPageUID(&owner, &item);
    EXPECT_EQ(item, Ref(frame));
    EXPECT_EQ(owner, PageOf(Spread(2), 1));
}

TEST_F(PageInfo, AnInvalidItemLeavesTheClearedOutputs) {
    // Two kinds of invalid reference: one without a database, and one with a database but no valid
    // UID.
    for (UIDRef item : {UIDRef(), UIDRef(fDataBase, kInvalidUID)}) {
        int32 pageIndex = 5, spreadIndex = 5;
        unsigned char pageName[256] = {1, 'x'};
        unsigned char documentName[256] = {1, 'y'};
        GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, pageName, documentName, 0, 0, 0, nullptr);
        EXPECT_EQ(pageIndex, -1);
        EXPECT_EQ(spreadIndex, -1);
        EXPECT_EQ(pageName[0], 0);
        EXPECT_EQ(documentName[0], 0);
        // An owner left from earlier use must not survive, so it starts with a value other than
        // the invalid UID expected below.
        UID owner = UID(7);
        GetOwnerPageUID(&owner, &item);
        EXPECT_EQ(owner, kInvalidUID);
    }
}

TEST_F(PageInfo, TheOwnerPageIsAPageOrTheSpreadOfAPasteboardItem) {
    UIDRef onPage = Ref(Item(Spread(1), {700, 10, 750, 50}));
    UIDRef onPasteboard = Ref(Item(Spread(1), {-300, 10, -200, 50}));
    UID owner;
    GetOwnerPageUID(&owner, &onPage);
    EXPECT_EQ(owner, PageOf(Spread(1), 1));
    GetOwnerPageUID(&owner, &onPasteboard);
    // The result may be a page or a spread, so a caller has to find out which it got before
    // treating it as a page.
    EXPECT_EQ(owner, Spread(1));
}

TEST_F(PageInfo, PagesAreFoundInTheirSpreadsAndMasterSpreads) {
    int32 spreadIndex = 0, pageInSpread = 0;
    // The last page of the document lies second on the last spread.
    ASSERT_EQ(FindPageInSpreads(fDocument, 4, &spreadIndex, &pageInSpread), 1);
    EXPECT_EQ(spreadIndex, 2);
    EXPECT_EQ(pageInSpread, 1);
    ASSERT_EQ(FindSpreadOfPage(fDocument, 1, &spreadIndex), 1);
    EXPECT_EQ(spreadIndex, 1);
    // Valid indexes run from 0 to 4, and these two lie just outside. The spread index is set to -1
    // over the value found before.
    for (const int32 outside : {-1, 5}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(FindPageInSpreads(fDocument, outside, &spreadIndex, &pageInSpread), 0);
        EXPECT_EQ(spreadIndex, -1);
    }
    EXPECT_EQ(FindSpreadOfPage(nullptr, 0, &spreadIndex), 0);
    EXPECT_EQ(spreadIndex, -1);

    int32 masterIndex = -1, pageInMaster = -1;
    ASSERT_EQ(FindPageInMasterSpreads(fDocument, PageOf(fMaster, 1), &masterIndex, &pageInMaster), 1);
    EXPECT_EQ(masterIndex, 1) << "after the document's own A-Master";
    EXPECT_EQ(pageInMaster, 1);
    // A page of an ordinary spread is not found among the master spreads, although its UID is
    // valid.
    EXPECT_EQ(FindPageInMasterSpreads(fDocument, PageOf(Spread(0), 0), &masterIndex, &pageInMaster), 0);
    EXPECT_EQ(FindPageInMasterSpreads(nullptr, PageOf(fMaster, 0), &masterIndex, &pageInMaster), 0);
}

TEST_F(PageInfo, PasteboardBoundsTakeTheSpreadsPlace) {
    const UID item = Item(Spread(1), {10, 20, 30, 40});
    PMRect bounds{1, 2, 3, 4};
    GetPasteboardBounds(Ref(item), &bounds);
    // The second spread lies 828 down the pasteboard, so 20 and 40 become 848 and 868 while left
    // and right stay.
    EXPECT_EQ(bounds, (PMRect{10, 848, 30, 868}));
    PMRect untouched{1, 2, 3, 4};
    // A spread is no item lying on a spread, and the caller's rectangle keeps its values.
    GetPasteboardBounds(Ref(Spread(0)), &untouched);
    EXPECT_EQ(untouched, (PMRect{1, 2, 3, 4}));
}

// The second spread has its pages at 0..612 and 612..1224.
TEST_F(PageInfo, APasteboardItemCountsForThePageBesideIt) {
    // The expected page is the index in the document, so the two pages of this spread are 1 and 2.
    // An item counts as left when its left edge is below 0: -10 does and 0 does not. The item from
    // -10 to 1300 passes both outer edges, and the left side wins.
    const struct {
        const char* label;
        PMRect bounds;
        int32 page;
        const char* side;
    } cases[] = {
        {"left of the first page", {-200, 10, -100, 50}, 1, "Left Pasteboard"},
        {"wider than the spread, starting left of it", {-10, 900, 1300, 950}, 1, "Left Pasteboard"},
        {"right of the last page", {1300, 10, 1400, 50}, 2, "Right Pasteboard"},
        {"exactly on the first page's left edge, below the pages", {0, 900, 100, 950}, -1, ""},
        {"below the pages, between their outer edges", {500, 900, 600, 950}, -1, ""},
        {"on a page", {100, 100, 200, 200}, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const UID item = Item(Spread(1), c.bounds);
        // The name starts filled, so the cases that expect an empty side show that the call clears
        // it.
        unsigned char side[256] = {3, 'x', 'y', 'z'};
        EXPECT_EQ(GetPasteboardSidePage(Ref(item), side), c.page);
        EXPECT_EQ(FromPString(side), c.side);
    }
    unsigned char side[256] = {1, 'x'};
    EXPECT_EQ(GetPasteboardSidePage(Ref(Spread(1)), side), -1) << "a spread has no owner spread";
    EXPECT_EQ(side[0], 0);
    // The name of the side may be left out.
    EXPECT_EQ(GetPasteboardSidePage(UIDRef(), nullptr), -1);
}

TEST_F(PageInfo, TheCurrentPageOfTheFrontViewIsTestedForMaster) {
    int16 master = 7;
    // An answer of 1 means that no page could be tested. The output is 0 then too, so a caller
    // must look at the answer before it takes 0 for "not a master page".
    EXPECT_EQ(IsCurrentPageMaster(nullptr, &master), 1);
    EXPECT_EQ(master, 0);
    master = 7;
    EXPECT_EQ(IsCurrentPageMaster(fDocument, &master), 0);
    EXPECT_EQ(master, 0);

    // The document stays open without its window, which takes away the front view that the current
    // page is read from.
    host::CloseDocumentWindows(fDocument);
    master = 7;
    EXPECT_EQ(IsCurrentPageMaster(fDocument, &master), 1) << "no front layout view";
    EXPECT_EQ(master, 0);
}
