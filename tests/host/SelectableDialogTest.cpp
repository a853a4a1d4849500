// Selectable dialogs: a creator builds the dialog's tab panel from its ordered panel creators, and the
// observer hears each switch; drop-down items a user cannot choose (separators, disabled items).
#include "HostFixture.h"

#include "CreateObject.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogCreator.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITestDialogs.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UserActions.h"

namespace {
// Opens a tabbed test dialog and acts on its widgets as a user would, then compares the shown
// panel, the error texts and a log kept by the test module. The log hangs on the session and is
// cleared once the dialog is open, so it holds just what the test caused. Other tests build a
// second dialog through the dialog manager and work on a drop-down, checking which items can be
// chosen, how marks move with the list, and what a script is told when an item is missing.
class SelectableDialogs : public HostFixture {
protected:
    void SetUp() override {
        // The module goes in before the host starts, and the creator's boss class comes from it.
        InstallModule(TestModulePath("TestDialogs"));
        StartHost();
        InterfacePtr<IDialogCreator> creator(CreateObject2<IDialogCreator>(kTestTabbedDialogCreatorBoss));
        ASSERT_TRUE(creator);
        fDialog.reset(creator->CreateDialog());
        ASSERT_TRUE(fDialog);
        fDialog->Open();
        Log()->ClearLog();
    }
    // The dialog is closed and released while the host still runs; the base class takes the host
    // down last. The null check covers a SetUp that stopped before there was a dialog.
    void TearDown() override {
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        fDialog.reset();
        HostFixture::TearDown();
    }
    static InterfacePtr<ITestDialogs> Log() {
        return InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID());
    }
    // The panel data is held just for the lookup, so the pointer handed back is not owned by the
    // caller and should not be kept past the dialog.
    IControlView* Widget(WidgetID id) const {
        return InterfacePtr<IPanelControlData>(fDialog.get(), UseDefaultIID())->FindWidget(id);
    }
    // Asks the tab widget's switcher and not the panels' visibility, so tests can check the two
    // against each other.
    WidgetID Shown() const {
        return InterfacePtr<ISelectableDialogSwitcher>(Widget(kTestTabbedTabsWidget), UseDefaultIID())
            ->GetSelectedPanel();
    }

    // Holds the reference that keeps the dialog alive between SetUp and TearDown.
    InterfacePtr<IDialog> fDialog;
};

TEST_F(SelectableDialogs, TheTabPanelHoldsTheListedPanelsInOrderAndTheObserverHearsEachSwitch) {
    InterfacePtr<IPanelControlData> tabs(Widget(kTestTabbedTabsWidget), UseDefaultIID());
    ASSERT_EQ(tabs->Length(), 2);
    EXPECT_EQ(tabs->GetWidget(0)->GetWidgetID(), kTestFirstPanel);
    EXPECT_EQ(tabs->GetWidget(1)->GetWidgetID(), kTestSecondPanel);
    EXPECT_EQ(Shown(), kTestFirstPanel);
    // The panel that is not selected still exists and can be found; it is just hidden.
    EXPECT_FALSE(Widget(kTestSecondPanel)->IsVisible());

    std::string problem;
    ASSERT_TRUE(host::UserSelect(Widget(kTestTabbedTabsWidget), 1, &problem)) << problem;
    EXPECT_EQ(Shown(), kTestSecondPanel);
    ASSERT_TRUE(host::UserSelect(Widget(kTestTabbedTabsWidget), 0, &problem)) << problem;
    // The log names panels by widget ID: 0x7F0341 is the first and 0x7F0342 the second.
    EXPECT_EQ(Log()->GetLog(),
              (std::vector<std::string>{"switch 0x7F0341 to 0x7F0342", "switch 0x7F0342 to 0x7F0341"}));
}

TEST_F(SelectableDialogs, GoingBackToTheLeftPanelIsNotHeardAsASwitch) {
    std::string problem;
    // With this box ticked, choosing the second tab ends with the first panel shown again. The log
    // has the way there but not the way back.
    ASSERT_TRUE(host::UserSetState(Widget(kTestStayWidget), ITriStateControlData::kSelected, &problem));
    ASSERT_TRUE(host::UserSelect(Widget(kTestTabbedTabsWidget), 1, &problem)) << problem;
    EXPECT_EQ(Shown(), kTestFirstPanel);
    EXPECT_TRUE(Widget(kTestFirstPanel)->IsVisible());
    EXPECT_EQ(Log()->GetLog(), (std::vector<std::string>{"switch 0x7F0341 to 0x7F0342"}));
    // The observer knows it is back: the next switch leaves the first panel again.
    ASSERT_TRUE(host::UserSetState(Widget(kTestStayWidget), ITriStateControlData::kUnselected, &problem));
    ASSERT_TRUE(host::UserSelect(Widget(kTestTabbedTabsWidget), 1, &problem)) << problem;
    // Had the observer still believed the second panel was shown, this line would not start from
    // 0x7F0341.
    EXPECT_EQ(Log()->GetLog().back(), "switch 0x7F0341 to 0x7F0342");
}

// A dialog asked for by its boss class, as a plug-in opens its tabbed dialogs, is its creator's: it
// comes with the panels of the panel list.
TEST_F(SelectableDialogs, TheDialogManagerBuildsADialogThroughTheCreatorItsViewNames) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    // This is a dialog of its own beside the fixture's, asked for by the dialog's boss class where
    // SetUp uses the creator's.
    InterfacePtr<IDialog> dialog(
        manager->CreateNewDialogOfClass(kTestTabbedDialogBoss, IDialog::kMovableModal));
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> widgets(dialog.get(), UseDefaultIID());
    InterfacePtr<IPanelControlData> tabs(widgets->FindWidget(kTestTabbedTabsWidget), UseDefaultIID());
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->Length(), 2);
    EXPECT_EQ(tabs->GetWidget(1)->GetWidgetID(), kTestSecondPanel);
}

TEST_F(SelectableDialogs, SeparatorsAndDisabledItemsCannotBeChosenAndFollowTheirItems) {
    IControlView* number = Widget(kTestNumberWidget);
    InterfacePtr<IDropDownListController> dropDown(number, UseDefaultIID());
    InterfacePtr<IStringListControlData> items(number, UseDefaultIID());
    // The list is One, a separator, Two, Three, so index 3 is Three.
    dropDown->DisableItem(3);
    dropDown->DisableItem(9); // outside the list: nothing
    EXPECT_FALSE(dropDown->IsItemEnabled(3));
    // An index outside the list counts as not enabled, the same answer as for a disabled item.
    EXPECT_FALSE(dropDown->IsItemEnabled(9));
    EXPECT_EQ(host::DescribeWidget(number),
              "widget 0x7F0344 drop-down \"One\" (0 of 4) separators 1 disabled items 3");

    std::string problem;
    EXPECT_FALSE(host::UserSelect(number, 1, &problem));
    EXPECT_EQ(problem, "widget 0x7F0344 (drop-down) item 1 is a separator");
    // Choosing by text finds the index first and then meets the same check as choosing by index,
    // so the message speaks of item 3.
    EXPECT_FALSE(host::UserSelectText(number, "Three", &problem));
    EXPECT_EQ(problem, "widget 0x7F0344 (drop-down) item 3 is disabled");
    EXPECT_TRUE(host::UserSelect(number, 2, &problem)) << problem;
    // Code may select what a user cannot.
    dropDown->Select(3);
    EXPECT_EQ(dropDown->GetSelected(), 3);

    // Putting Zero in front moves everything up by one: Three, still disabled, is now 4, and index
    // 3 is Two.
    items->AddString(PMString("Zero", PMString::kNoTranslate), 0);
    EXPECT_FALSE(dropDown->IsItemEnabled(4));
    EXPECT_TRUE(dropDown->IsItemEnabled(3));
    // Taking One out moves Three back to 3, and its mark comes along.
    items->RemoveString(1);
    EXPECT_FALSE(dropDown->IsItemEnabled(3));
    dropDown->EnableItem(3);
    EXPECT_TRUE(dropDown->IsItemEnabled(3));
    // Three leaves the list and Four is added at the end, which is index 3 again; a new item
    // starts out enabled.
    items->RemoveString(3);
    items->AddString(PMString("Four", PMString::kNoTranslate));
    EXPECT_TRUE(dropDown->IsItemEnabled(3));
}

// A script that names an item the drop-down lacks learns the ones it has, so it need not read the
// resources; `show` lists them under the drop-down.
TEST_F(SelectableDialogs, AnItemTheDropDownLacksNamesTheItemsItHasAndShowListsThem) {
    IControlView* number = Widget(kTestNumberWidget);
    // The same list ends both messages, and the separator is in it because it takes up index 1.
    const std::string has = "; it has 0 \"One\", 1 \"-\", 2 \"Two\", 3 \"Three\"";
    std::string problem;
    EXPECT_FALSE(host::UserSelectText(number, "Four", &problem));
    EXPECT_EQ(problem, "widget 0x7F0344 (drop-down) has no item \"Four\"" + has);
    // The last index is 3, so 4 is the first one outside the list.
    EXPECT_FALSE(host::UserSelect(number, 4, &problem));
    EXPECT_EQ(problem, "widget 0x7F0344 (drop-down) has no item 4" + has);
    InterfacePtr<IStringListControlData>(number, UseDefaultIID())->Clear();
    EXPECT_FALSE(host::UserSelectText(number, "One", &problem));
    EXPECT_EQ(problem, "widget 0x7F0344 (drop-down) has no item \"One\"; it has no items");

    // Clears the recorded events so that the comparison below sees just this tree.
    host::UIScript::Reset();
    InterfacePtr<IStringListControlData>(number, UseDefaultIID())
        ->AddString(PMString("Only", PMString::kNoTranslate));
    // Depth 1 indents the panel's widgets by two spaces and a drop-down's items by two more. The
    // panel itself is not recorded, just what it holds.
    host::RecordWidgetTree(InterfacePtr<IPanelControlData>(Widget(kTestFirstPanel), UseDefaultIID()).get(), 1,
                           "panel");
    // Adding an item to the emptied list selects nothing, so the drop-down reads none, with index
    // -1 of 1.
    EXPECT_EQ(host::UIScript::Events(), (std::vector<std::string>{
                                            "panel:   widget 0x7F0343 check-box \"Stay\" off",
                                            "panel:   widget 0x7F0344 drop-down none (-1 of 1)",
                                            "panel:     item 0: \"Only\"",
                                        }));
}
} // namespace
