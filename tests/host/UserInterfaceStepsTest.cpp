// The host-script steps of the user interface: how they are written and what they refuse.
#include "HostFixture.h"

#include "HostScript.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TaskProgressBar.h"
#include "UIScript.h"

#include <algorithm>
#include <sstream>

namespace {
// Each test starts a host with the TestDialogs module and hands script text to Run, then compares
// the status and the text of the two streams. Run returns 0 for a script that went through, 1 for
// one that a line stopped, and 2 where an expected chooser never came.
class UserInterfaceSteps : public HostFixture {
protected:
    void SetUp() override {
        // The module is installed before the host starts, because its dialogs and panels have to
        // be there once the scripts name them.
        InstallModule(TestModulePath("TestDialogs"));
        StartHost();
    }
    int Run(const std::string& text) {
        // Both streams start empty, because the tests compare their whole text and a second Run in
        // one test would otherwise add to the first.
        fOut.str("");
        fErr.str("");
        host::HostScript script(fOut, fErr);
        const int status = script.Run(text);
        // The reset comes after the status is taken. A progress cancel request outlives it, which
        // the progress bar test needs, as its bar is made after Run has returned.
        host::UIScript::Reset();
        return status;
    }
    std::ostringstream fOut;
    std::ostringstream fErr;
};

TEST_F(UserInterfaceSteps, ALineThatDoesNotFitItsStepStopsTheScript) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"expect dialog \"x\" 1\n", "line 1: expect dialog: \"x\" is not a plug-in ID\n"},
        {"expect dialog \"0x7F0300\" one\n", "line 1: expect dialog: \"one\" is not a view number\n"},
        {"expect dialog\n",
         "line 1: expect dialog: usage: expect dialog PLUGIN VIEW | expect dialog \"TITLE\"\n"},
        {"expect dialog \"T\"\nset here \"x\"\n",
         "line 2: set: \"here\" is not a widget ID (\"0x…\", ok or cancel)\n"},
        {"expect dialog \"T\"\ncheck \"0x1\" yes\n", "line 2: check: usage: check WIDGET on|off|mixed\n"},
        {"expect dialog \"T\"\nselect \"0x1\" -1\n",
         "line 2: select: \"-1\" is not an item number (0 or more)\n"},
        {"expect dialog \"T\"\nkey tab\n", "line 2: key: usage: key return|escape\n"},
        {"show\n", "line 1: show: an answer to a dialog follows an \"expect dialog\" line\n"},
        {"expect file-open \"T\" answer\n",
         "line 1: expect file-open: usage: expect file-open \"TITLE\" [answer \"PATH\" …]\n"},
        {"expect file-save \"T\" answer \"/tmp/x\" filter one\n",
         "line 1: expect file-save: usage: expect file-save \"TITLE\" [answer \"PATH\" [filter N]]\n"},
        {"open dialog \"0x7F0300\" 10\n", "line 1: open dialog: plug-in 0x7F0300 has no dialog view 10\n"},
        {"panel show \"0x7F0999\"\n", "line 1: panel show: there is no panel 0x7F0999\n"},
        {"dialog \"0x7F0300\" 1 show\n", "line 1: dialog: dialog 0x7F0300 view 1 is not open\n"},
        {"dialog \"0x7F0300\" 1 key tab\n",
         "line 1: dialog: usage: dialog PLUGIN VIEW set|check|select|press WIDGET … | dialog PLUGIN VIEW key "
         "return|escape | dialog PLUGIN VIEW show\n"},
        {"dialog \"0x7F0300\" 1 press here\n",
         "line 1: dialog: \"here\" is not a widget ID (\"0x…\", ok or cancel)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), 1) << c.script;
        // The comparison takes the text up to and including the first newline, so later messages
        // do not count. With no newline, find gives npos, npos + 1 wraps to 0, and the empty
        // string fails the comparison.
        EXPECT_EQ(fErr.str().substr(0, fErr.str().find('\n') + 1), c.error) << c.script;
    }
}

// A modeless dialog stays open beside the script: each `dialog` line answers it at once.
TEST_F(UserInterfaceSteps, AnOpenModelessDialogTakesOneAnswerALine) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = PluginID(0x7F0300);
    spec.number = 1;
    // The dialog is modeless, so Open returns and the test can run scripts while the dialog stays
    // open.
    InterfacePtr<IDialog> dialog(manager->CreateNewDialog(spec, IDialog::kModeless));
    ASSERT_TRUE(dialog);
    dialog->Open();
    fOut.str("");
    host::HostScript script(fOut, fErr);
    // An alert is expected on the line before the key press that raises it. The last line names a
    // widget the dialog lacks, which gives status 1, yet the five lines before it have taken
    // effect.
    EXPECT_EQ(script.Run("dialog \"0x7F0300\" 1 set \"0x7F0311\" \"\"\n"
                         "expect alert \"A name is required.\"\n"
                         "dialog \"0x7F0300\" 1 key return\n"
                         "dialog \"0x7F0300\" 1 check \"0x7F0313\" on\n"
                         "dialog \"0x7F0300\" 1 select \"0x7F0314\" 2\n"
                         "dialog \"0x7F0300\" 1 press \"0x7F0399\"\n"),
              1);
    // An answer is written before what it causes: "key return" comes first, then the alert, then
    // the widget found invalid. The press on the missing widget is written too, although it then
    // fails.
    EXPECT_EQ(fOut.str(), "dialog 0x7F0300 view 1: set 0x7F0311 \"\"\n"
                          "dialog 0x7F0300 view 1: key return\n"
                          "alert error \"A name is required.\" -> OK\n"
                          "dialog 0x7F0300 view 1: invalid 0x7F0311\n"
                          "dialog 0x7F0300 view 1: check 0x7F0313 on\n"
                          "dialog 0x7F0300 view 1: select 0x7F0314 2\n"
                          "dialog 0x7F0300 view 1: press 0x7F0399\n");
    EXPECT_EQ(fErr.str(), "line 6: dialog: dialog 0x7F0300 view 1: it has no widget 0x7F0399\n");
    // Neither the refused empty name nor the failed script closes the dialog, so the next script
    // can go on with it.
    ASSERT_TRUE(dialog->IsOpen());

    fOut.str("");
    fErr.str("");
    // With a name filled in, ok closes the dialog. The third line then finds it closed, and that
    // is why this script, too, ends with 1.
    EXPECT_EQ(Run("dialog \"0x7F0300\" 1 set \"0x7F0311\" \"Anna\"\n"
                  "dialog \"0x7F0300\" 1 press ok\n"
                  "dialog \"0x7F0300\" 1 show\n"),
              1);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByOK);
    EXPECT_EQ(fErr.str(), "line 3: dialog: dialog 0x7F0300 view 1 is not open\n");
}

TEST_F(UserInterfaceSteps, PanelsAreShownAndHiddenByTheirWidgetID) {
    // Both steps name the panel by its widget ID; its title appears in the output alone.
    EXPECT_EQ(Run("panel show \"0x7F0320\"\npanel hide \"0x7F0320\"\n"), 0) << fErr.str();
    EXPECT_EQ(fOut.str(), "panel 0x7F0320 \"Test Palette\" shown\npanel 0x7F0320 \"Test Palette\" hidden\n");
}

TEST_F(UserInterfaceSteps, ChoosersTakeTheirAnswersInOrder) {
    const std::string folder = fRoaming.Make("out");
    // Both lines are well formed, but no chooser opens while the script runs. That gives status 2,
    // not the 1 of a line that is refused.
    EXPECT_EQ(Run("expect file-save \"Export\" answer \"" + folder +
                  "/list.txt\" filter 2\n"
                  "expect folder \"\" answer \"" +
                  folder + "\"\n"),
              2);
    // The expectations left over are reported in script order, each with the line that set it; an
    // empty title is shown as "".
    EXPECT_EQ(fErr.str(), "ui script: expected file-save chooser \"Export\" (line 1) never came\n"
                          "ui script: expected folder chooser \"\" (line 2) never came\n");
}

// The user presses Cancel on the next task progress bar at the step a script names; that bar alone.
TEST_F(UserInterfaceSteps, AProgressBarIsCancelledAtTheStepTheScriptNames) {
    // Step 0 is refused with the usage text.
    EXPECT_EQ(Run("progress cancel at 0\n"), 1);
    EXPECT_EQ(fErr.str(), "line 1: progress: usage: progress cancel at N\n");
    EXPECT_EQ(Run("progress cancel at 3\n"), 0) << fErr.str();
    {
        // The bar lives in its own block so that it is closed before the events are read below.
        TaskProgressBar bar(PMString("Fitting", PMString::kNoTranslate), 0, 10);
        bar.SetPosition(4);
        // This is the second call. The step in the script counts calls of SetPosition and not
        // positions: 4 and 40 are calls one and two, so the bar is not yet cancelled although both
        // values lie above 3.
        bar.SetPosition(40);
        EXPECT_FALSE(bar.WasCancelled());
        EXPECT_EQ(bar.GetPosition(), 10) << "held within its range";
        // The third call meets "cancel at 3", and the event names the position set by it, 5. Going
        // back from 10 to 5 is allowed.
        bar.SetPosition(5);
        EXPECT_TRUE(bar.WasCancelled());
        bar.SetPosition(6);
        EXPECT_TRUE(bar.WasCancelled()) << "a cancel stays";
    }
    TaskProgressBar next(PMString("Next", PMString::kNoTranslate), 0, 100);
    // Five calls go past the third, so a request still pending would cancel this bar.
    for (int32 step = 0; step < 5; ++step)
        next.SetPosition(step);
    EXPECT_FALSE(next.WasCancelled()) << "the request was the first bar's";
    const std::vector<std::string> events = host::UIScript::Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "progress \"Fitting\" cancelled at 5"), events.end());
    // The closing event carries the last position, 6, and comes when the block above ends.
    EXPECT_NE(std::find(events.begin(), events.end(), "progress \"Fitting\" closed at 6"), events.end());
}
} // namespace
