// Opening the main plug-in's dialogs by view number: where they open, whether they wait, the timed run
// and the tabbed dialog switched to a panel.
#include "InProgramLumivare.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "HostTimer.h"
#include "HostTimerControl.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace {
// The tests open view 253 and an added tabbed view 900 through the plug-in's dialog openers, then
// check them through the host's dialog manager, clock, timers and event log. SetUp puts the tabbed
// dialog into the plug-in's resource text before installing the module, starts the host and only
// then fixes the clock, so that elapsed time can be compared exactly. A waiting call returns only
// once its dialog is closed, so whatever closes it (a timer, a scripted action or the timed run's
// own limit) has to be in place before the call.
constexpr int64 kStart = 1767225600000; // 2026-01-01T00:00:00Z
constexpr int32 kGetNameView = 253;     // 360 x 130, at 0, 0
constexpr ClassID kTabbedDialogBoss{0x1B9BF0};
constexpr WidgetID kTabs{0x1B9BF1};
constexpr WidgetID kSecondPanel{0x1B9BF3};

// A tabbed dialog beside the plug-in's own resources.
const char* const kTabbedBoss =
    R"({ "class": "0x1B9BF0", "name": "kTabbedTestDialogBoss", "parent": "0xFE0110", "interfaces": [] },)";
const char* const kTabbedView = R"({ "number": 900, "kind": "dialog", "title": "Tabs", "class": "0x1B9BF0",
    "widgets": [ { "id": "0x1B9BF1", "kind": "tab-panel", "children": [
        { "id": "0x1B9BF2", "kind": "panel" }, { "id": "0x1B9BF3", "kind": "panel" } ] },
      { "id": "0xFE0101", "kind": "button", "text": "OK" } ] },)";

class DialogOpeners : public InProgramLumivare {
protected:
    void SetUp() override {
        std::string resources = ReadWholeFile(
            boost::filesystem::path(PluginModulePath("Lumivare")).replace_extension(".json").string());
        // Each entry goes directly behind its list's opening bracket, and both texts end in a
        // comma because the list's existing entries follow. The search text has to match the
        // file's spelling exactly, including the single space after the colon.
        for (const auto& [list, entry] : {std::pair<std::string, const char*>{"\"bosses\": [", kTabbedBoss},
                                          std::pair<std::string, const char*>{"\"views\": [", kTabbedView}})
            resources.insert(resources.find(list) + list.size(), entry);
        InstallModule(TestModulePath("in-program/Lumivare"), resources);
        StartHost();
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        host::ClockControl::Fix(kStart);
    }

    static InterfacePtr<IDialogMgr> Manager() {
        return InterfacePtr<IDialogMgr>(GetExecutionContextSession(), UseDefaultIID());
    }
};

TEST_F(DialogOpeners, PositionedDialogsAreCentredWhereACoordinateIsMissing) {
    struct Case {
        int32 x, y;
        PMPoint expected;
    };
    // Centred on the 1920 x 1080 screen: 780, 475.
    const Case cases[] = {
        {-1, -1, {780, 475}}, {100, -1, {100, 475}}, {-1, 200, {780, 200}}, {100, 200, {100, 200}}};
    // The centre comes from the view's size: (1920 - 360) / 2 = 780 and (1080 - 130) / 2 = 475.
    // Each axis is decided by itself, so 100, -1 keeps x at 100 and centres only y, giving 100,
    // 475.
    for (const Case& c : cases) {
        InterfacePtr<IDialog> dialog(
            OpenDialogPositioned(kGetNameView, kLVTRModelessDialogKind, c.x, c.y, 1));
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->IsOpen());
        EXPECT_EQ(dialog->GetDialogType(), IDialog::kModeless);
        EXPECT_EQ(dialog->GetPosition(), c.expected) << c.x << ", " << c.y;
        dialog->Close();
    }
    EXPECT_EQ(OpenDialogPositioned(999, kLVTRModalDialogKind, -1, -1, 1), nullptr);
}

TEST_F(DialogOpeners, ARunDialogMovesOnlyTheCoordinatesGiven) {
    struct Case {
        int32 x, y;
        PMPoint expected;
    };
    // Here -1 keeps the view's own coordinate instead of centring: 40, -1 gives 40, 0 because the
    // view lies at 0, 0.
    const Case cases[] = {{-1, -1, {0, 0}}, {-1, 150, {0, 150}}, {40, -1, {40, 0}}, {40, 150, {40, 150}}};
    for (const Case& c : cases) {
        // Seen from inside the modal run, as a timer sees it, which then ends the run.
        PMPoint seen{-9, -9};
        // The dialog is gone when RunDialogById returns, so its position has to be read during the
        // run. The starting value -9, -9 matches no expected point, so a callback that never ran
        // would fail the comparison.
        HostTimer look([&] {
            IDialog* front = Manager()->GetFrontDialog();
            seen = front->GetPosition();
            front->Close();
        });
        // Started before the run, because the next statement does not return until this callback
        // has closed the dialog.
        look.Start(0);
        EXPECT_TRUE(RunDialogById(kGetNameView, kLVTRModalDialogKind, 1, c.x, c.y, 0));
        EXPECT_EQ(seen, c.expected) << c.x << ", " << c.y;
    }
    EXPECT_FALSE(RunDialogById(999, kLVTRModalDialogKind, 1, -1, -1, 0));
}

TEST_F(DialogOpeners, OpeningWithoutWaitingAndTheTimedRun) {
    // Even a modal kind returns at once here, so the dialog is still open for the count and the
    // test has to close it.
    EXPECT_TRUE(OpenDialogById(kGetNameView, kLVTRModalDialogKind, 1));
    ASSERT_EQ(Manager()->CountOpenDialogs(), 1);
    Manager()->GetFrontDialog()->Close();
    EXPECT_FALSE(OpenDialogById(999, kLVTRModalDialogKind, 1));

    // Nobody answers a timed dialog: it closes itself after its seconds.
    EXPECT_TRUE(RunTimedDialog(kGetNameView, kLVTRModalDialogKind, 0, 3));
    // The clock was fixed at kStart, and the 3 seconds of the run add 3 x 1000 milliseconds to it.
    EXPECT_EQ(host::NowMilliseconds(), kStart + 3000);
    EXPECT_EQ(host::UIScript::Events().back(), "dialog 0x1B9B00 view 253 \"Name\" closed -> closed");
    EXPECT_EQ(host::HostTimers::CountRunning(), 0);

    // Closed before its time, it stops its timer.
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kGetNameView,
        {host::DialogAction{host::DialogAction::kPress, kCancelButton_WidgetID, ""}});
    // The scripted Cancel ends this run without using any of its 3 seconds, so the clock still
    // reads kStart + 3000 from the first run and not kStart + 6000.
    EXPECT_TRUE(RunTimedDialog(kGetNameView, kLVTRModalDialogKind, 0, 3));
    EXPECT_EQ(host::NowMilliseconds(), kStart + 3000);
    EXPECT_EQ(host::HostTimers::CountRunning(), 0);
    EXPECT_EQ(gGetNameDialogState.result, -1);
}

TEST_F(DialogOpeners, ATabbedDialogOpensOnThePanelAskedFor) {
    // The last argument chooses the kind: 0 opens modeless and leaves the dialog for the test to
    // close, 1 waits for it.
    EXPECT_EQ(OpenTabbedDialog(kTabbedDialogBoss, kTabs, kLVTRPluginID, kSecondPanel, 0), 1);
    IDialog* dialog = Manager()->GetFrontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDialogType(), IDialog::kModeless);
    InterfacePtr<IPanelControlData> widgets(dialog, UseDefaultIID());
    InterfacePtr<ISelectableDialogSwitcher> tabs(widgets->FindWidget(kTabs), UseDefaultIID());
    EXPECT_EQ(tabs->GetSelectedPanel(), kSecondPanel);
    dialog->Close();

    // Modal: it is waited for.
    host::UIScript::ExpectDialogTitled("Tabs",
                                       {host::DialogAction{host::DialogAction::kShow, WidgetID(), ""},
                                        host::DialogAction{host::DialogAction::kReturn, WidgetID(), ""}});
    EXPECT_EQ(OpenTabbedDialog(kTabbedDialogBoss, kTabs, kLVTRPluginID, kSecondPanel, 1), 1);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
    // The modal dialog no longer exists here, so its selected panel is read from the event log.
    // Keeping one local vector makes begin and end belong to the same sequence.
    const std::vector<std::string> events = host::UIScript::Events();
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "dialog 0x1B9B00 view 900:   widget 0x1B9BF1 tab-panel on 0x1B9BF3"),
              events.end());

    // No dialog script is set up for this call: a class that gives no dialog has to return 0
    // without waiting, even when modal is asked for.
    EXPECT_EQ(OpenTabbedDialog(ClassID(0x1B9BFE), kTabs, kLVTRPluginID, kSecondPanel, 1), 0);
}
} // namespace
