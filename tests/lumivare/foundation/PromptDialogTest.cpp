// The four-button prompts through the modal alert (dialog 306), answered from the UI script as a
// user's clicks would: every button, the Return and Escape keys, and the fourth button's file chooser.
#include "DialogActions.h"
#include "InProgramLumivare.h"

#include "CAlert.h"
#include "FileChooser.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"

namespace {
// Runs the plug-in's modal prompt against a script of button presses and keys, and checks the
// answer, the chosen path and the text the dialog displayed. PromptDialogFields carries the state
// both ways: titles, message, file name and default button go in, and the answer and chosen path
// come out. It is global and outlives a prompt, so the fixture resets it. The dialog and any file
// chooser must be queued in the UI script before the prompt is called, because the call returns
// only once the dialog has closed.
constexpr int32 kModalAlertView = 306;
constexpr WidgetID kContinueButton{0x1B9CC0};
constexpr WidgetID kAbortButton{0x1B9CC1};
constexpr WidgetID kNoPromptButton{0x1B9CC2};
// This ID does not follow the other three, so the fourth button cannot be reached by counting up
// from the first.
constexpr WidgetID kChooseFileButton{0x1B9D16};

host::DialogAction Press(WidgetID widget) {
    return Act(host::DialogAction::kPress, widget);
}
// Makes the script record the title and the widgets. It belongs before the press that closes the
// dialog.
const host::DialogAction kShow = Act(host::DialogAction::kShow);

// Starts the plug-in inside the host program and stops the test at once if that start reported
// problems.
class Prompt : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        // Clears whatever titles, path or answer an earlier prompt left in the global record.
        PromptDialogFields = PromptDialogRecord();
    }

    // The missing-file prompt as its callers show it.
    static int16 AskForMissingFile() {
        // Taken literally and not looked up as a string key, so the message shows exactly this
        // name.
        const PMString file("a.tif", PMString::kNoTranslate);
        // A Pascal string: 5 is the length of "Photo". The hex escape ends at the P, which is not
        // a hex digit.
        const unsigned char link[] = "\x05Photo";
        PromptRecordReference record;
        record.number = 12;
        // The message takes its "[Record 12]" from this label.
        record.label = PMString("Record 12", PMString::kNoTranslate);
        return ShowMultiChoicePrompt(PMString("0x1B9B00kLVTRMsgStr90Key"), &file, link, &record);
    }

    static std::vector<std::string> EventsFrom(const std::string& start) {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test that does not scan the line.
        for (const std::string& line : host::UIScript::Events())
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

// Each case lists what the user does, how the choosers reply, and the answer and path that must
// result. Cancelling a chooser is not an answer by itself, so those cases need a further action to
// end the dialog.
TEST_F(Prompt, EveryAnswerOfTheFourButtons) {
    const std::string data = fRoaming.Make("data") + "/a.tif";
    // The file must exist for the chooser to return it; its contents do not matter.
    WriteWholeFile(data, "");
    struct Case {
        std::vector<host::DialogAction> actions;
        std::vector<std::string> chooserAnswers; // one chooser each, "" cancels
        int16 expected;
        std::string chosen;
    };
    const Case cases[] = {
        {{Press(kContinueButton)}, {}, kPromptContinue, ""},
        {{Press(kAbortButton)}, {}, kPromptAbort, ""},
        {{Press(kNoPromptButton)}, {}, kPromptNoPrompt, ""},
        {{Press(kChooseFileButton)}, {data}, kPromptChooseFile, data},
        {{Act(host::DialogAction::kReturn)}, {}, kPromptContinue, ""},
        // A chooser cancelled keeps the prompt open for another answer.
        {{Press(kChooseFileButton), Press(kAbortButton)}, {""}, kPromptAbort, ""},
        {{Press(kChooseFileButton), Press(kChooseFileButton)}, {"", data}, kPromptChooseFile, data},
        // Escape leaves no answer, not the fourth button's.
        {{Press(kChooseFileButton), Act(host::DialogAction::kEscape)}, {""}, kPromptNoAnswer, ""},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        // The path outlives the prompt: the case that picks the file leaves it set, and the Return
        // case after it expects none.
        PromptDialogFields.chosenFilePath.Clear();
        host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView, c.actions);
        // Adds one chooser per answer, in the order of the presses. For "" and then the file, the
        // first press comes back to the prompt and the second ends it.
        for (const std::string& answer : c.chooserAnswers)
            host::ExpectFileOpen(answer, "Locate the missing file");
        EXPECT_EQ(AskForMissingFile(), c.expected) << c.expected;
        EXPECT_EQ(PromptDialogFields.chosenFilePath.GetUTF8String(), c.chosen);
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
        // Nothing may be left over: a chooser that was announced but did not open would still be
        // pending.
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
}

TEST_F(Prompt, ShowsTheProductTitleTheFilledMessageAndFourButtons) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView, {kShow, Press(kContinueButton)});
    EXPECT_EQ(AskForMissingFile(), kPromptContinue);
    const std::string dialog = "dialog 0x1B9B00 view 306";
    // Compares the whole sequence, so the order of the widgets counts as well as their texts, and
    // an extra widget would fail. Pressing a button ends with "closed", unlike the Return key,
    // which ends with "OK".
    EXPECT_EQ(
        EventsFrom(dialog),
        (std::vector<std::string>{
            dialog + " \"Lumivare\" opened",
            dialog + ": shows \"Lumivare\"",
            dialog +
                ":   widget 0x1B9CC3 static-text \"The file \\\"a.tif\\\" of the variable link \\\"Photo\\\" "
                "could not be found [Record 12]. Choose File to point to it, Continue to go on without it, "
                "or "
                "Abort to stop.\"",
            dialog + ":   widget 0x1B9CC0 button \"Continue\"",
            dialog + ":   widget 0x1B9CC1 button \"Abort\"",
            dialog + ":   widget 0x1B9CC2 button \"No Prompt\"",
            dialog + ":   widget 0x1B9D16 button \"Choose File\"",
            dialog + ": press 0x1B9CC0 \"Continue\"",
            dialog + " \"Lumivare\" closed -> closed",
        }));
}

// The prompt has to set its own button titles on each call and not rely on those left in the
// global record.
TEST_F(Prompt, TheContinueAbortPromptShowsTheSameFourButtonsEveryTime) {
    const PMString folder("/tmp/x", PMString::kNoTranslate);
    // The first round ends by clearing the fourth title, and the second shows that the prompt
    // fills it in again.
    for (int32 round = 0; round < 2; ++round) {
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView, {kShow, Press(kNoPromptButton)});
        EXPECT_EQ(
            ShowContinueAbortPrompt("0x1B9D00kLVTRUnableToDeleteFolderError", &folder, nullptr, nullptr),
            kPromptNoPrompt);
        // The prefix keeps only the widget lines and drops the opening, the title and the press.
        const std::vector<std::string> lines = EventsFrom("dialog 0x1B9B00 view 306:   widget");
        // Fatal on failure, because the lines are indexed below: one text and four buttons.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0],
                  "dialog 0x1B9B00 view 306:   widget 0x1B9CC3 static-text \"The folder \\\"/tmp/x\\\" "
                  "could not be deleted.\"");
        EXPECT_EQ(lines[4], "dialog 0x1B9B00 view 306:   widget 0x1B9D16 button \"Choose File\"");
        // Whatever the prompt before it left.
        PromptDialogFields.buttonTitles[3].Clear();
    }
}

// Calls RunDialogById directly with its own titles, since ShowContinueAbortPrompt would fill in
// the usual four.
TEST_F(Prompt, AnUntitledButtonIsHiddenAndReturnChoosesTheDefault) {
    PromptDialogFields.title = PMString("Quick Setup", PMString::kNoTranslate);
    const char* titles[4] = {"Index", "Database", "Cancel", ""};
    for (int32 i = 0; i < 4; ++i)
        PromptDialogFields.buttonTitles[i] = PMString(titles[i], PMString::kNoTranslate);
    // Counted from 1, so 2 means "Database", and Return must give 2 as the answer.
    PromptDialogFields.defaultButton = 2;
    PromptDialogFields.message = PMString("How is the data reached?", PMString::kNoTranslate);
    // The press on the hidden button must fail and leave the dialog open, so that Return can still
    // end it.
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                 {kShow, Press(kChooseFileButton), Act(host::DialogAction::kReturn)});
    ASSERT_TRUE(RunDialogById(kModalAlertView, kLVTRModalDialogKind, 1, -1, -1, 0));
    EXPECT_EQ(PromptDialogFields.answer, 2);
    EXPECT_EQ(EventsFrom("dialog 0x1B9B00 view 306:   widget 0x1B9D16"),
              std::vector<std::string>{
                  "dialog 0x1B9B00 view 306:   widget 0x1B9D16 button \"Choose File\" disabled hidden"});
    // This failure is wanted: it shows the script could not press the button.
    EXPECT_EQ(host::UIScript::Failures(),
              std::vector<std::string>{"dialog 0x1B9B00 view 306: widget 0x1B9D16 (button) is hidden"});
    // The space after 306 selects the opening and closing lines, as the others have a colon there.
    // The last one is the closing line.
    EXPECT_EQ(EventsFrom("dialog 0x1B9B00 view 306 ").back(),
              "dialog 0x1B9B00 view 306 \"Quick Setup\" closed -> OK");
    // Drops the failure provoked on purpose before the fixture is torn down.
    host::UIScript::Reset();
}

TEST_F(Prompt, TheChooserNamesTheFileAskedFor) {
    const std::string data = fRoaming.Make("data") + "/prices.txt";
    WriteWholeFile(data, "");
    // The name reaches the chooser's title through the global record; the call below passes null
    // for all its arguments after the key.
    PromptDialogFields.fileName = PMString("prices.txt", PMString::kNoTranslate);
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView, {Press(kChooseFileButton)});
    host::ExpectFileOpen(data, "Locate the missing file \"prices.txt\"");
    EXPECT_EQ(ShowContinueAbortPrompt("0x1B9B00kLVTRMsgStr91Key", nullptr, nullptr, nullptr),
              kPromptChooseFile);
    EXPECT_EQ(PromptDialogFields.chosenFilePath.GetUTF8String(), data);
}

// The prompt needs an answer from the user, so it must appear whatever the alert switch says.
TEST_F(Prompt, ThePromptIsShownWhileAlertsAreSwitchedOffAndSoIsItsChooser) {
    CAlert::SetShowAlerts(kFalse);
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                 {Press(kChooseFileButton), Press(kAbortButton)});
    host::ExpectFileOpen("", "Locate");
    EXPECT_EQ(AskForMissingFile(), kPromptAbort);
    // Showing the prompt must not leave the switch turned on behind the caller's back.
    EXPECT_FALSE(CAlert::GetShowAlerts());
    // Both the dialog and the chooser were really opened, not skipped with a default answer.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}
} // namespace
