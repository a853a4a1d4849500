// The routines the rules dialogs share: drop-down lists by text, names from the front document, and
// showing items and pages in its layout view.
#include "ui/common/RulesDialogSupport.h"
#include "CreateObject.h"
#include "HostDocuments.h"
#include "HostStyles.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "ILayoutControlData.h"
#include "ILayoutScrolling.h"
#include "ILayoutView.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IStringListControlData.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "engine/RulesSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Drives the shared dialog helpers against real host objects: a hand-built panel holding one
// drop-down list, and documents made on the spot with their layout view. Gavelin is started before
// each test, because the helpers work inside the running host. The list helpers get their panel
// passed in, while others, such as CountParentSpreads and RefreshActiveLayoutView, take no
// arguments and depend on the document or view that is in front. The tests therefore have to
// create a document before asking for names or views.
constexpr WidgetID kList{7};

// Byte 0 of a Pascal string is its length and the characters start at byte 1, so "\x03old" becomes
// "old". The length is passed on explicitly because no terminator is relied on.
std::string Text(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class RulesDialogSupport : public InProgramGavelin {
protected:
    void SetUp() override { StartWithGavelin(); }

    // Each document starts with one parent spread called "A-Parent", which the name tests count
    // and read as index 0.
    IDocument* NewDocument(int32 pages = 1) {
        host::NewDocumentSettings settings;
        settings.pages = pages;
        settings.masterName = PMString("A-Parent", PMString::kNoTranslate);
        return host::NewDocument(settings);
    }
};

TEST_F(RulesDialogSupport, DropDownsAreFoundFilledAndReadByText) {
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(host::WidgetKindClass(WidgetKind::kPanel)));
    InterfacePtr<IControlView> list(
        CreateObject2<IControlView>(host::WidgetKindClass(WidgetKind::kDropDownList)));
    // The helpers take a panel and a widget ID, so the list needs its ID and must be added to the
    // panel before they can reach it.
    list->SetWidgetID(kList);
    list->SetWidgetKind(WidgetKind::kDropDownList);
    InterfacePtr<IPanelControlData> panelData(panel.get(), UseDefaultIID());
    panelData->AddWidget(list.get());

    for (const char* text : {"Leeds", "York", "leeds"})
        InsertDropDownItemPString(panelData.get(), kList, -1, PStr(text));
    // Index -1 appended the three items above; index 0 inserts in front, so the list now reads
    // Leeds, Leeds, York, leeds.
    InsertDropDownItemPString(panelData.get(), kList, 0, PStr("Leeds"));
    // The last argument 1 compares with case. Items 0 and 1 both match and the higher index wins;
    // with 0, "leeds" at 3 matches too and is the answer.
    EXPECT_EQ(FindDropDownItemByPString(panelData.get(), kList, PStr("Leeds"), 0, 1), 1) << "the later one";
    EXPECT_EQ(FindDropDownItemByPString(panelData.get(), kList, PStr("Leeds"), 0, 0), 3) << "without case";
    EXPECT_EQ(FindDropDownItemByPString(panelData.get(), kList, PStr("Hull"), 0, 1), -1);
    // A widget that is not on the panel gives the same -1 as a text that is not in the list.
    EXPECT_EQ(FindDropDownItemByPString(panelData.get(), WidgetID(99), PStr("Leeds"), 0, 1), -1);

    // The buffer starts out filled, so the empty result shows that the call clears it when nothing
    // is selected.
    Str255 text = "\x03old";
    EXPECT_EQ(GetSelectedDropDownPString(panelData.get(), kList, text, 0), -1);
    EXPECT_EQ(Text(text), "");
    InterfacePtr<IDropDownListController>(list.get(), UseDefaultIID())->Select(2);
    EXPECT_EQ(GetSelectedDropDownPString(panelData.get(), kList, text, 0), 2);
    EXPECT_EQ(Text(text), "York");
    ClearDropDownList(panelData.get(), kList);
    EXPECT_EQ(InterfacePtr<IStringListControlData>(list.get(), UseDefaultIID())->Length(), 0);
}

TEST_F(RulesDialogSupport, NamesOfStylesSwatchesAndParentSpreads) {
    EXPECT_EQ(CountParentSpreads(), -1) << "no document";
    IDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    host::AddStyle(document, host::StyleGroup::kCharacter, PMString("Bold", PMString::kNoTranslate));
    host::AddMasterSpread(document, PMString("B-Plain", PMString::kNoTranslate), 1);
    host::AddMasterSpread(document, PMString("Cover", PMString::kNoTranslate), 1);
    // The document's own A-Parent plus the two spreads added above.
    EXPECT_EQ(CountParentSpreads(), 3);

    Str255 name, full;
    const int32 styles = CountCharacterStyles();
    // Indexes start at 0 and the added style is the last one, so it sits at count - 1; the count
    // itself is already past the end and gives an empty name.
    GetCharStyleNameAt(styles - 1, name, sizeof name);
    EXPECT_EQ(Text(name), "Bold");
    GetCharStyleNameAt(styles, name, sizeof name);
    EXPECT_EQ(Text(name), "") << "past the last style";
    GetSwatchNameAt(CountSwatches() - 1, name, sizeof name);
    EXPECT_EQ(Text(name), "Yellow");
    GetSwatchNameAt(CountSwatches(), name, sizeof name);
    EXPECT_EQ(Text(name), "");
    // The size covers the length byte as well: 4 bytes leave room for three characters.
    GetSwatchNameAt(2, name, 4);
    EXPECT_EQ(Text(name), "Bla") << "held to the buffer";

    // With strip set, the prefix up to the hyphen goes: "A-Parent" gives "Parent", while "Cover"
    // has none and stays whole. The full name keeps its prefix either way. With three parent
    // spreads, 3 and -1 are both out of range and must empty both buffers.
    const struct {
        int32 index;
        int16 strip;
        const char* name;
        const char* full;
    } cases[] = {{0, 1, "Parent", "A-Parent"},
                 {0, 0, "A-Parent", "A-Parent"},
                 {2, 1, "Cover", "Cover"},
                 {3, 1, "", ""},
                 {-1, 1, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        GetParentPageNameAt(document, c.index, name, sizeof name, c.strip, full, sizeof full);
        EXPECT_EQ(Text(name), c.name);
        EXPECT_EQ(Text(full), c.full);
    }
}

TEST_F(RulesDialogSupport, ItemsAndPagesAreShownInTheFrontView) {
    IDocument* document = NewDocument(3);
    ASSERT_NE(document, nullptr);
    IDataBase* database = GetDataBase(document);
    ILayoutView* view = GetActiveContextView();
    ASSERT_NE(view, nullptr);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UIDRef spread(database, spreads->GetNthSpreadUID(2));
    // The left top corner, 40 and 50, is the scroll position expected below.
    const UIDRef frame(database, host::AddPageItem(spread, kSplineItemBoss, PMRect{40, 50, 90, 90}));

    InterfacePtr<ILayoutScrolling> scrolling(view, UseDefaultIID());
    // Taken as a base, so the check counts just the scroll made by the next call.
    const int32 scrolls = scrolling->GetScrollCount();
    EXPECT_TRUE(ScrollToPageItem(view, frame));
    EXPECT_EQ(scrolling->GetScrollCount(), scrolls + 1);
    EXPECT_EQ(scrolling->GetScrollPosition(), (PMPoint{40, 50}));
    // A UID with no object behind it and a null view must both be refused with false.
    EXPECT_FALSE(ScrollToPageItem(view, UIDRef(database, UID(999999))));
    EXPECT_FALSE(ScrollToPageItem(nullptr, frame));

    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const UIDRef third(database, pages->GetNthPageUID(2));
    EXPECT_TRUE(ShowPageInLayout(third, spread));
    InterfacePtr<ILayoutControlData> shown(view, UseDefaultIID());
    EXPECT_EQ(shown->GetPage(), third.GetUID());

    // Read right before the refresh, since showing the page may already have invalidated the view.
    const int32 redraws = host::GetViewInvalidationCount(document);
    RefreshActiveLayoutView();
    EXPECT_EQ(host::GetViewInvalidationCount(document), redraws + 1);
}
} // namespace
