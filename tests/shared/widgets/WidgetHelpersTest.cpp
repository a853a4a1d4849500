// The widget getters and setters over a dialog's controller, and the palette helpers, on host widgets
// of the dialog test module: values typed and chosen as a user would are read back, values set are
// what the user then sees, and the dialog's observer hears each change.
#include "HostFixture.h"

#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITestDialogs.h"
#include "InterfacePtr.h"
#include "UserActions.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <boost/filesystem.hpp>

namespace {
// These numbers are matched by hand with the id strings in the JSON below, so a change on one side
// needs the same change on the other. kMissingWidget has to stay unused there, as the tests take
// it for a widget that cannot be found.
constexpr WidgetID kRealWidget{0x7F0340};
constexpr WidgetID kNumbersWidget{0x7F0341};
constexpr WidgetID kEmptyListWidget{0x7F0342};
constexpr WidgetID kMixedWidget{0x7F0343};
constexpr WidgetID kRowsWidget{0x7F0344};
constexpr WidgetID kNestedEditWidget{0x7F0346};
constexpr WidgetID kMissingWidget{0x7F03FF};
// Open() passes this as the resource number, so it has to equal the "number" of the JSON view.
constexpr int32 kHelpersView = 3;

// The module's own resources with one more dialog, of the kinds its name dialog lacks.
const char* const kHelpersViewJSON = R"({ "number": 3, "kind": "dialog", "title": "Helpers", "widgets": [
    { "id": "0x7F0340", "kind": "real-edit", "value": 0 },
    { "id": "0x7F0341", "kind": "drop-down", "items": ["One", "Two", "Three"], "value": 1 },
    { "id": "0x7F0342", "kind": "drop-down" },
    { "id": "0x7F0343", "kind": "tri-state-box", "text": "Mixed", "value": "mixed" },
    { "id": "0x7F0344", "kind": "list-box", "cell": 11 },
    { "id": "0x7F0345", "kind": "panel", "children": [ { "id": "0x7F0346", "kind": "edit-text" } ] },
    { "id": "0xFE0101", "kind": "button", "text": "OK" } ] },
)";

// Adds the extra view to the test module, starts the host and holds the one dialog a test opens.
// Tests call Open() before Widget() or Type(), since both look widgets up through fController,
// which is empty until then.
class WidgetHelpers : public HostFixture {
protected:
    void SetUp() override {
        std::string resources = ReadWholeFile(
            boost::filesystem::path(TestModulePath("TestDialogs")).replace_extension(".json").string());
        // The view goes in right after the opening bracket of the array, in front of the module's
        // own views; that is why kHelpersViewJSON ends in a comma.
        const std::string views = "\"views\": [";
        resources.insert(resources.find(views) + views.size(), kHelpersViewJSON);
        InstallModule(TestModulePath("TestDialogs"), resources);
        StartHost();
    }

    void TearDown() override {
        // A test that opens no dialog leaves fDialog empty. Both pointers are let go here because,
        // as members, they would otherwise hold on until the fixture is destroyed, which is after
        // HostFixture::TearDown() has run.
        if (fDialog)
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        HostFixture::TearDown();
    }

    // Opens the view without waiting, as a palette or a dialog under test stays open.
    IDialogController* Open(int32 view) {
        // The returned pointer is borrowed: fController holds the controller, so use it only until
        // TearDown() or another Open().
        InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
        RsrcSpec spec;
        spec.plugin = kTestDialogsPluginID;
        spec.number = view;
        fDialog.reset(manager->CreateNewDialog(spec, IDialog::kMovableModal));
        fDialog->Open();
        fController.reset(fDialog->QueryDialogController());
        return fController.get();
    }

    IControlView* Widget(WidgetID id) const { return TLWFindWidget(fController.get(), id); }

    void Type(WidgetID id, const std::string& text) {
        std::string problem;
        // In GoogleTest a fatal assertion leaves only the function it stands in: on failure Type()
        // returns and the calling test goes on.
        ASSERT_TRUE(host::UserTypeText(Widget(id), text, &problem)) << problem;
    }

    static std::vector<std::string> ObserverLog() {
        InterfacePtr<ITestDialogs> test(GetExecutionContextSession(), UseDefaultIID());
        return test->GetLog();
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

TEST_F(WidgetHelpers, TextsAreReadAndSetWithNotification) {
    IDialogController* controller = Open(kTestNameDialogView);
    Type(kTestNameWidget, "Anna");
    EXPECT_EQ(TLWGetWidgetText(controller, kTestNameWidget).GetUTF8String(), "Anna");

    // Opening and typing may leave entries of their own. With the log emptied, the exact
    // comparison below shows that the setter causes one update and no more.
    InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID())->ClearLog();
    TLWSetWidgetText(controller, kTestNameWidget, PMString("Bo", PMString::kNoTranslate));
    EXPECT_EQ(host::ShownText(Widget(kTestNameWidget)), "Bo");
    EXPECT_EQ(ObserverLog(), (std::vector<std::string>{"update 0x7F0311 change 0xFE0103 protocol 0x603"}));

    // A title is a key only when it says so.
    TLWSetWidgetTitle(controller, kTestBrowseWidget, PMString("kTestRedKey"), kTrue);
    EXPECT_EQ(host::ShownText(Widget(kTestBrowseWidget)), "Red");
    TLWSetWidgetTitle(controller, kTestBrowseWidget, PMString("kTestRedKey"), kFalse);
    EXPECT_EQ(host::ShownText(Widget(kTestBrowseWidget)), "kTestRedKey");

    // A widget that cannot be found and a null controller both read as empty text; the setter on
    // the last line only has to return.
    EXPECT_EQ(TLWGetWidgetText(controller, kMissingWidget).GetUTF8String(), "");
    EXPECT_EQ(TLWGetWidgetText(nullptr, kTestNameWidget).GetUTF8String(), "");
    TLWSetWidgetText(controller, kMissingWidget, PMString("ignored"));
}

TEST_F(WidgetHelpers, NumbersAreFixedPointRoundedOrTruncated) {
    IDialogController* controller = Open(kHelpersView);
    struct Case {
        std::string typed;
        TLWFixed fixed;
        int32 integer;
    };
    // Fixed values are the number times 65536: 12.5 gives 819200 and -2.75 gives -180224. They
    // round to the nearest unit, so 0.00001 (about 0.66 units) becomes 1 and 0.000007 (about 0.46)
    // becomes 0. 40000 is beyond the largest fixed value, just under 32768, and is held at the end
    // of the 32-bit range, while the integer getter still returns 40000. Integers drop the
    // fraction towards zero, so -2.75 gives -2, not -3.
    const Case cases[] = {
        {"12.5", 819200, 12},         {"1.5", 98304, 1},
        {"-2.75", -180224, -2},       {"0.00001", 1, 0},
        {"0.000007", 0, 0},           {"not a number", 0, 0},
        {"40000", 0x7FFFFFFF, 40000}, {"-40000", -0x7FFFFFFF - 1, -40000},
    };
    for (const Case& c : cases) {
        Type(kRealWidget, c.typed);
        EXPECT_EQ(TLWGetWidgetFixedValue(controller, kRealWidget), c.fixed) << c.typed;
        EXPECT_EQ(TLWGetWidgetIntValue(controller, kRealWidget), c.integer) << c.typed;
    }
    // The way back divides by 65536: 98304 shows as 1.5 and -819200 as -12.5, without trailing
    // zeros.
    TLWSetWidgetFixedValue(controller, kRealWidget, 98304);
    EXPECT_EQ(host::ShownText(Widget(kRealWidget)), "1.5");
    TLWSetWidgetFixedValue(controller, kRealWidget, -819200);
    EXPECT_EQ(host::ShownText(Widget(kRealWidget)), "-12.5");

    // A failed lookup gives the same 0 as text that is not a number, so a caller cannot tell them
    // from a real zero.
    EXPECT_EQ(TLWGetWidgetFixedValue(nullptr, kRealWidget), 0);
    EXPECT_EQ(TLWGetWidgetIntValue(controller, kMissingWidget), 0);
}

TEST_F(WidgetHelpers, TriStatesKeepTheirThreeValues) {
    IDialogController* controller = Open(kHelpersView);
    // The helper's codes are 0 for mixed, 1 for unselected and 2 for selected; the view starts
    // this box as mixed.
    EXPECT_EQ(TLWGetTriState(controller, kMixedWidget), 0);
    std::string problem;
    ASSERT_TRUE(host::UserSetState(Widget(kMixedWidget), ITriStateControlData::kSelected, &problem))
        << problem;
    EXPECT_EQ(TLWGetTriState(controller, kMixedWidget), 2);
    // The box stands at 2 here, and each state in this order differs from the one before, so a
    // setter that did nothing would fail at every step.
    for (int32 state : {1, 0, 2}) {
        TLWSetTriState(controller, kMixedWidget, state);
        EXPECT_EQ(TLWGetTriState(controller, kMixedWidget), state);
    }
    // 3 is not one of the codes; the box still reads 2, where the loop left it.
    TLWSetTriState(controller, kMixedWidget, 3);
    EXPECT_EQ(TLWGetTriState(controller, kMixedWidget), 2);
    // Callers test for 2, so a missing box reads as unselected.
    EXPECT_EQ(TLWGetTriState(nullptr, kMixedWidget), 1);
    EXPECT_EQ(TLWGetTriState(controller, kMissingWidget), 1);
}

TEST_F(WidgetHelpers, DropDownItemsFollowTheIndexRules) {
    IDialogController* controller = Open(kHelpersView);
    EXPECT_EQ(TLWGetListItemCount(controller, kNumbersWidget), 3);
    EXPECT_EQ(TLWGetListItemCount(controller, kEmptyListWidget), 0);
    // -1 marks a widget that is no list, which keeps it apart from a list without items, whose
    // count is 0.
    EXPECT_EQ(TLWGetListItemCount(controller, kRealWidget), -1);
    // Indexes start at 0, so the view's value 1 is "Two". Both an empty list and a widget that
    // cannot be found give -1.
    EXPECT_EQ(TLWGetDropDownSelection(controller, kNumbersWidget), 1);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kEmptyListWidget), -1);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kMissingWidget), -1);

    struct Case {
        WidgetID widget;
        int32 index;
        const char* text;
        int32 indexAfter;
    };
    // An index of -1 asks for the selected item and is replaced by its index, here 1. An index
    // past the end, such as 3 with three items, gives empty text and comes back as -1. When the
    // widget is not found the index stays as passed, so 1 remains 1.
    const Case cases[] = {
        {kNumbersWidget, -1, "Two", 1}, {kNumbersWidget, 2, "Three", 2}, {kNumbersWidget, 3, "", -1},
        {kNumbersWidget, 5, "", -1},    {kEmptyListWidget, -1, "", -1},  {kEmptyListWidget, 0, "", -1},
        {kMissingWidget, 1, "", 1},
    };
    for (const Case& c : cases) {
        // The helper writes to the index it is given, so each case passes a copy and then compares
        // it with indexAfter.
        int32 index = c.index;
        EXPECT_EQ(TLWGetDropDownItemText(controller, c.widget, index).GetUTF8String(), c.text) << c.index;
        EXPECT_EQ(index, c.indexAfter) << c.index;
    }
}

TEST_F(WidgetHelpers, DropDownSelectionsNotifyAsAsked) {
    IDialogController* controller = Open(kTestNameDialogView);
    // Counts the log lines that begin with this widget's update; rfind with position 0 can match
    // only at the start of the line. The log is not emptied between calls, so the counts below add
    // up.
    const auto updates = [] {
        int32 count = 0;
        for (const std::string& line : ObserverLog())
            count += line.rfind("update 0x7F0314", 0) == 0 ? 1 : 0;
        return count;
    };
    InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID())->ClearLog();
    // Item 0 is selected already: only the forced call tells the observer.
    TLWSelectDropDownItem(controller, kTestColorWidget, 0, kFalse, 1);
    EXPECT_EQ(updates(), 0);
    TLWSelectDropDownItem(controller, kTestColorWidget, 0, kTrue, 1);
    EXPECT_EQ(updates(), 1);
    // A real change, from item 0 to item 2, notifies without being forced.
    TLWSelectDropDownItem(controller, kTestColorWidget, 2, kFalse, 1);
    EXPECT_EQ(updates(), 2);
    // The last argument decides about notification: with 0 even a forced call is silent, so the
    // count stays at 2 although the selection moves to 1.
    TLWSelectDropDownItem(controller, kTestColorWidget, 1, kTrue, 0);
    EXPECT_EQ(updates(), 2);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kTestColorWidget), 1);

    // Something is selected: nothing changes.
    TLWSelectIfNoneSelected(controller, kTestColorWidget, 2);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kTestColorWidget), 1);
    // Unlike TLWSelectIfNoneSelected, this one replaces an existing selection; it only needs the
    // list to have items.
    TLWSelectListItemIfAny(controller, kTestColorWidget, 2);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kTestColorWidget), 2);
}

TEST_F(WidgetHelpers, SelectingOnlyWhereItMakesSense) {
    IDialogController* controller = Open(kHelpersView);
    // With no items there is nothing at index 0 to select, so the list stays at -1.
    TLWSelectListItemIfAny(controller, kEmptyListWidget, 0);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kEmptyListWidget), -1);
    TLWSelectIfNoneSelected(controller, kNumbersWidget, 0);
    EXPECT_EQ(TLWGetDropDownSelection(controller, kNumbersWidget), 1);
}

TEST_F(WidgetHelpers, EditSelectionsStateFramesAndFlags) {
    IDialogController* controller = Open(kHelpersView);
    // Widgets are found inside nested panels too.
    Type(kNestedEditWidget, "abcdef");
    // An end beyond the text is cut to its length: 0x7FFF becomes 6 for "abcdef", which makes this
    // a way to select everything.
    TLWSetEditSelection(controller, kNestedEditWidget, 0, 0x7FFF);
    // Starting from -1 shows that the getter really writes both values.
    int32 start = -1, end = -1;
    TLWGetEditSelection(controller, kNestedEditWidget, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    TLWSetEditSelection(controller, kNestedEditWidget, 2, 4);
    TLWGetEditSelection(controller, kNestedEditWidget, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // When the widget is not found both ends are set to 0, instead of keeping the 2 and 4 from the
    // call before.
    TLWGetEditSelection(controller, kMissingWidget, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    EXPECT_TRUE(TLWIsWidgetEnabled(controller, kRealWidget));
    // The flag is not a plain boolean: 2 disables and 1 enables. TLWShowWidget below takes 0 to
    // hide and 1 to show.
    TLWEnableWidget(controller, kRealWidget, 2);
    EXPECT_FALSE(TLWIsWidgetEnabled(controller, kRealWidget));
    TLWEnableWidget(controller, kRealWidget, 1);
    EXPECT_TRUE(TLWIsWidgetEnabled(controller, kRealWidget));
    EXPECT_FALSE(TLWIsWidgetEnabled(nullptr, kRealWidget));
    TLWShowWidget(controller, kRealWidget, 0);
    EXPECT_FALSE(Widget(kRealWidget)->IsVisible());
    TLWShowWidget(controller, kRealWidget, 1);
    EXPECT_TRUE(Widget(kRealWidget)->IsVisible());

    const PMRect frame{10, 20, 110, 40};
    TLWSetWidgetFrame(controller, kRealWidget, frame);
    PMRect read{1, 2, 3, 4};
    TLWGetWidgetFrame(controller, kRealWidget, read);
    EXPECT_EQ(read, frame);
    // The frame getter behaves differently from the selection getter: when the widget is not
    // found, the caller's rectangle is left untouched.
    read = PMRect{1, 2, 3, 4};
    TLWGetWidgetFrame(controller, kMissingWidget, read);
    EXPECT_EQ(read, (PMRect{1, 2, 3, 4}));
    // The result tells whether the widget was found: 1 when the binding was set, 0 when there was
    // no widget to set it on.
    EXPECT_EQ(TLWSetWidgetFrameBinding(controller, kRealWidget, kBindLeft | kBindRight), 1);
    EXPECT_EQ(Widget(kRealWidget)->GetFrameBinding(), kBindLeft | kBindRight);
    EXPECT_EQ(TLWSetWidgetFrameBinding(controller, kMissingWidget, kBindLeft), 0);

    // The count is taken before the change, because setting the icon must also invalidate the
    // widget, not just store the new resource ID.
    const int32 redraws = Widget(kRealWidget)->CountInvalidations();
    TLWSetWidgetIcon(controller, kRealWidget, 20004);
    EXPECT_EQ(Widget(kRealWidget)->GetRsrcID(), 20004);
    EXPECT_GT(Widget(kRealWidget)->CountInvalidations(), redraws);

    InterfacePtr<ISubject> rows(Widget(kRowsWidget), UseDefaultIID());
    TLWSetListSelectionFlag(controller, kRowsWidget, 1);
    EXPECT_EQ(rows->GetSelectionFlag(), 1);
    TLWSetListSelectionFlag(controller, kRowsWidget, 0);
    EXPECT_EQ(rows->GetSelectionFlag(), 0);
}

TEST_F(WidgetHelpers, PalettesAreFoundAndTheirResizingSet) {
    // A holder names its palette by widget ID, so this test opens no dialog and does not use
    // Widget().
    const TLWPaletteHolder palette{kTestPaletteWidget};
    IControlView* showTags = TLWFindPanelWidget(&palette, kTestShowTagsWidget);
    ASSERT_NE(showTags, nullptr);
    EXPECT_EQ(showTags->GetWidgetID(), kTestShowTagsWidget);
    EXPECT_EQ(TLWFindPanelWidget(&palette, kMissingWidget), nullptr);
    const TLWPaletteHolder missing{kMissingWidget};
    EXPECT_EQ(TLWFindPanelWidget(&missing, kTestShowTagsWidget), nullptr);
    EXPECT_EQ(TLWFindPanelWidget(nullptr, kTestShowTagsWidget), nullptr);

    // The flag is the palette's resizing: a collapsing palette that passes 0 stays where the user had it.
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    // The palette has to be showing first, so that the later check can tell that passing 0 did not
    // hide it.
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kTestPaletteWidget));
    TLWShowPanel(kTestPaletteWidget, 1);
    EXPECT_TRUE(panels->IsPanelResizable(kTestPaletteWidget));
    TLWShowPanel(kTestPaletteWidget, 0);
    EXPECT_FALSE(panels->IsPanelResizable(kTestPaletteWidget));
    EXPECT_TRUE(panels->IsPanelWithWidgetIDShown(kTestPaletteWidget));
    // The opposite case: passing 1 to a hidden palette does not bring it back.
    panels->HidePanelByWidgetID(kTestPaletteWidget);
    TLWShowPanel(kTestPaletteWidget, 1);
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(kTestPaletteWidget));
}

// A plain TEST without the fixture, so it starts no host of its own.
TEST(FrontDocument, WithoutDocumentsThereIsNone) {
    EXPECT_EQ(GetFrontDocument(), nullptr);
    EXPECT_EQ(TLWGetPageCount(nullptr), -1);
    // The name starts filled to show that a null document empties it rather than leaving the old
    // text.
    PMString name("kept?");
    TLWGetPageName(name, nullptr, 0);
    EXPECT_TRUE(name.empty());
}
} // namespace
