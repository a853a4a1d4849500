// Panels: built hidden from the modules' panel views at start-up, shown and hidden through the panel
// manager, found through the palette utilities, with list-box rows made from cell views.
#include "HostFixture.h"

#include "IControlView.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISelectableDialogSwitcher.h"
#include "ISession.h"
#include "ITestDialogs.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"
#include "UIScript.h"
#include "UserActions.h"
#include "UtilsBoss.h"

namespace {
// Works the test module's one panel through the panel manager, the palette utilities and helpers
// that act as the user. The panel exists from start-up but is hidden, and user actions on its
// widgets are refused until it is shown. Log gives what the module recorded, and UIScript::Events
// gives what the host noted about showing and hiding. The last test goes further in: it selects a
// tab to bring up the list box, then fills the list with rows built from a view resource.
class Panels : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDialogs"));
        StartHost();
    }
    static InterfacePtr<IPanelMgr> Manager() {
        return InterfacePtr<IPanelMgr>(GetExecutionContextSession(), UseDefaultIID());
    }
    // Returned by value, so the entries outlive the temporary interface pointer they are read
    // through.
    static std::vector<std::string> Log() {
        return InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID())->GetLog();
    }
};

TEST_F(Panels, APanelIsShownAndHiddenWithItsObserverAttachedOnlyWhileShown) {
    ASSERT_EQ(Manager()->CountPanels(), 1);
    EXPECT_FALSE(Manager()->IsPanelWithWidgetIDShown(kTestPaletteWidget));
    IControlView* panel = Manager()->GetPanelFromWidgetID(kTestPaletteWidget);
    ASSERT_TRUE(panel);
    // Widgets can be found while the panel is hidden; it is acting on them as the user that fails.
    IControlView* showTags =
        InterfacePtr<IPanelControlData>(panel, UseDefaultIID())->FindWidget(kTestShowTagsWidget);
    ASSERT_TRUE(showTags);

    std::string problem;
    // This refused attempt must also leave no trace with the observer: the log below holds a
    // single update, from the attempt made while the panel is shown.
    EXPECT_FALSE(host::UserSetState(showTags, ITriStateControlData::kSelected, &problem));
    EXPECT_EQ(problem, "widget 0x7F0323 (check-box) is hidden");

    EXPECT_TRUE(Manager()->ShowPanelByWidgetID(kTestPaletteWidget));
    EXPECT_TRUE(host::UserSetState(showTags, ITriStateControlData::kSelected, &problem)) << problem;
    EXPECT_TRUE(Manager()->HidePanelByWidgetID(kTestPaletteWidget));
    // An unknown widget ID is refused and adds nothing to the log or the events checked below.
    EXPECT_FALSE(Manager()->ShowPanelByWidgetID(WidgetID(0x7F0999)));
    // Showing attaches the observer, the one accepted state change reaches it, and hiding detaches
    // it, in that order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"palette attach", "palette update 0x7F0323 change 0x768",
                                               "palette detach"}));
    EXPECT_EQ(host::UIScript::Events(), (std::vector<std::string>{"panel 0x7F0320 \"Test Palette\" shown",
                                                                  "panel 0x7F0320 \"Test Palette\" hidden"}));
}

TEST_F(Panels, ThePaletteUtilitiesFindPanelsAndKeepTheirTitles) {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    ASSERT_TRUE(palettes);
    EXPECT_EQ(palettes->CountPalettes(), 1);
    EXPECT_EQ(palettes->GetNthPalettePanel(0), kTestPaletteWidget);
    // There is one palette, so index 1 is already past the end and gives the invalid ID.
    EXPECT_EQ(palettes->GetNthPalettePanel(1), kInvalidWidgetID);
    EXPECT_EQ(palettes->GetPaletteMenuName(kTestPaletteWidget).GetUTF8String(), "kTestPaletteMenuKey");
    InterfacePtr<IControlView> panel(palettes->QueryPanelByWidgetID(kTestPaletteWidget));
    // Both routes lead to the same view object. The query result is held in an InterfacePtr, while
    // the manager's plain pointer is used without a release.
    EXPECT_EQ(panel.get(), Manager()->GetPanelFromWidgetID(kTestPaletteWidget));
    EXPECT_FALSE(palettes->QueryPanelByWidgetID(WidgetID(0x7F0999)));
    // Marked as not to be translated, so that the title is taken as it stands and can be compared
    // word for word.
    EXPECT_TRUE(palettes->SetPaletteTitle(kTestPaletteWidget, PMString("Records", PMString::kNoTranslate)));
    EXPECT_EQ(palettes->GetPaletteTitle(kTestPaletteWidget).GetUTF8String(), "Records");
    EXPECT_FALSE(palettes->SetPaletteTitle(WidgetID(0x7F0999), PMString("x")));
    EXPECT_TRUE(palettes->ShowPalette(kTestPaletteWidget, kTrue));
    EXPECT_TRUE(palettes->IsPaletteVisible(kTestPaletteWidget));
    // Shown through the palette utilities and confirmed through the panel manager: the two must
    // share one state.
    EXPECT_TRUE(Manager()->IsPanelWithWidgetIDShown(kTestPaletteWidget));
}

TEST_F(Panels, ATabPanelShowsOnePanelAndAListBoxTakesRowsMadeFromItsCellView) {
    // Needed first, because the user actions below are refused on widgets of a hidden panel.
    ASSERT_TRUE(Manager()->ShowPanelByWidgetID(kTestPaletteWidget));
    InterfacePtr<IPanelControlData> palette(Manager()->GetPanelFromWidgetID(kTestPaletteWidget),
                                            UseDefaultIID());
    IControlView* tabs = palette->FindWidget(kTestTabsWidget);
    IControlView* list = palette->FindWidget(kTestRecordListWidget);
    ASSERT_TRUE(tabs && list);
    InterfacePtr<ISelectableDialogSwitcher> switcher(tabs, UseDefaultIID());
    EXPECT_EQ(switcher->GetSelectedPanel(), kTestOptionsPanel);
    // The palette is shown, but the list sits on the tab panel that is not selected, so the user
    // cannot see it yet.
    EXPECT_FALSE(list->IsShownToUser());

    std::string problem;
    // Tab indexes start at 0, so 1 moves from the options panel to the records panel.
    EXPECT_TRUE(host::UserSelect(tabs, 1, &problem)) << problem;
    EXPECT_EQ(switcher->GetSelectedPanel(), kTestRecordsPanel);
    EXPECT_TRUE(list->IsShownToUser());
    EXPECT_FALSE(switcher->SwitchDialogPanelByID(WidgetID(0x7F0999)));

    // Rows are cells built from the list box's cell view, each with a text widget per column.
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    // The list box itself tells which plug-in and resource its rows are built from, so the
    // specification is filled from it and not from constants.
    spec.plugin = list->GetRsrcPluginID();
    spec.number = list->GetRsrcID();
    EXPECT_EQ(spec.number, kTestCellView);
    InterfacePtr<IPanelControlData> rows(list, UseDefaultIID());
    for (const char* name : {"Ada", "Bea"}) {
        InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
        ASSERT_TRUE(cell);
        // The search starts at the new cell, so the same widget ID can be used in each row without
        // finding another row's text.
        InterfacePtr<ITextControlData> text(
            InterfacePtr<IPanelControlData>(cell.get(), UseDefaultIID())->FindWidget(kTestCellNameWidget),
            UseDefaultIID());
        text->SetString(PMString(name, PMString::kNoTranslate));
        // Must come before AddWidget: the length is then the index the row is about to get, 0 for
        // "Ada" and 1 for "Bea". Read afterwards it would be one too high.
        InterfacePtr<IIntData>(cell.get(), UseDefaultIID())->Set(rows->Length());
        rows->AddWidget(cell.get());
    }
    EXPECT_TRUE(host::UserSelect(list, 1, &problem)) << problem;
    EXPECT_EQ(InterfacePtr<IListBoxController>(list, UseDefaultIID())->GetSelected(), 1);
    // Rows are counted from 0 in the description too, so "row 1 of 2" is the second and last row.
    EXPECT_EQ(host::DescribeWidget(list), "widget 0x7F0325 list-box (row 1 of 2)");
    EXPECT_EQ(InterfacePtr<IIntData>(rows->GetWidget(1), UseDefaultIID())->Get(), 1);
    // The plug-in and locale stay valid and just the number changes, so the null result is due to
    // the resource that is not there.
    spec.number = 99;
    EXPECT_FALSE(CreateViewFromResource(spec));
}
} // namespace
