// The numbering utility and the consecutive numbering dialog on the plug-in's real views: the checks
// that keep them open on a field (with or without a message), what OK stores byte for byte, and that
// Cancel stores nothing.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "ui/dialogs/numbering/LVTRConsecutiveNumberingDialog.h"
#include "ui/dialogs/numbering/LVTRNumberingFields.h"
#include "ui/dialogs/numbering/LVTRNumberingUtilityDialog.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);

DialogAction Set(WidgetID widget, const char* text) {
    return Act(DialogAction::kSet, widget, text);
}

// Both dialogs are driven by scripts alone, and their widgets come from a table per dialog, so one
// shape of case serves both. SetUp leaves the numbering preferences as they are: a test sets the
// fields it depends on or starts from a copy of the record.
class NumberingDialogs : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::UIScript::Reset();
    }

    // Checks that the script ran without failures and to its end, then clears the log. HasEvent
    // has to be asked before this call.
    static void ExpectScriptDone() {
        const std::vector<std::string> failures = host::UIScript::Failures();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        host::UIScript::Reset();
    }
    // Finds the text anywhere in a logged line, among the events since the last reset.
    static bool HasEvent(const std::string& text) {
        for (const std::string& event : host::UIScript::Events())
            if (event.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Builds the end of the log line that marks a refused field, with the widget id in upper case
    // hex as the log writes it. The view number ties the refusal to the dialog under test.
    static std::string Invalid(int32 view, WidgetID widget) {
        char text[64];
        std::snprintf(text, sizeof text, "view %d: invalid 0x%X", view, static_cast<unsigned>(widget.Get()));
        return text;
    }
};

// One OK to be refused: the entries are typed in order and the test adds the OK itself. Fields not
// listed keep what the dialog took from the record.
struct RefusalCase {
    const char* name;
    std::vector<DialogAction> entries;
    const char* alert;  // "" when the field is refused without a message
    const char* answer; // the alert's button
    WidgetID invalid;   // kInvalidWidgetID when OK goes through
};

// Every refusal keeps the dialog open with that field marked; Cancel then leaves the record alone.
TEST_F(NumberingDialogs, TheUtilityRefusesIncompleteSettings) {
    const NumberingWidgets& w = kNumberingUtilityWidgets;
    // Each case is valid except for one field, so only the check in question can refuse it. A
    // digit count of 0 keeps the length and pad checks out of the first cases. 3000000000 is above
    // the int32 limit of 2147483647; 100 has three digits and is too long for 2, while with 3
    // digits it fits and the check reaches the empty pad.
    const std::vector<RefusalCase> cases = {
        {"no first number", {Set(w.first, ""), Set(w.last, "5"), Set(w.digits, "0")}, "", "", w.first},
        {"no last number", {Set(w.first, "1"), Set(w.last, ""), Set(w.digits, "0")}, "", "", w.last},
        {"no digit count", {Set(w.first, "1"), Set(w.last, "5"), Set(w.digits, "")}, "", "", w.digits},
        {"a letter in the first number",
         {Set(w.first, "1a"), Set(w.last, "5"), Set(w.digits, "0")},
         "",
         "",
         w.first},
        {"a last number beyond int32",
         {Set(w.first, "1"), Set(w.last, "3000000000"), Set(w.digits, "0")},
         "",
         "",
         w.last},
        {"numbers longer than the digits, Abort",
         {Set(w.first, "1"), Set(w.last, "100"), Set(w.digits, "2"), Set(w.pad, "0")},
         "more digits",
         "Abort",
         w.digits},
        {"no pad character",
         {Set(w.first, "1"), Set(w.last, "100"), Set(w.digits, "3"), Set(w.pad, "")},
         "(error 343)",
         "",
         w.pad},
    };
    std::memset(gMergePrefs.numberingStart, 0, 64);
    const MergePrefsRecord before = gMergePrefs;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogAction> actions = c.entries;
        actions.push_back(kOK);
        // Both scripts belong to one run: the refused OK leaves the dialog open, and the second
        // script cancels it. If the OK went through, the second script would stay pending and
        // ExpectScriptDone would fail.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRNumberingUtilityDialogRsrcID, actions);
        if (*c.alert)
            host::UIScript::ExpectAlert(c.alert, c.answer);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRNumberingUtilityDialogRsrcID, {kCancel});
        // Gives true even though the dialog is cancelled. Whether it was cancelled has to be asked
        // separately, as is done at the end of the round.
        ASSERT_TRUE(RunDialogById(kLVTRNumberingUtilityDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0));
        EXPECT_TRUE(HasEvent(Invalid(kLVTRNumberingUtilityDialogRsrcID, c.invalid)));
        EXPECT_EQ(HasEvent("alert"), *c.alert != 0) << "a refusal without a message shows none";
        ExpectScriptDone();
        EXPECT_EQ(NumberingUtilityDialogWasCancelled(), 1);
    }
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}

// Compares the whole record with a copy in which only the expected bytes are changed, so a value
// written to a wrong place or past its field shows up as well.
TEST_F(NumberingDialogs, TheUtilityStoresEachSettingAtItsPlace) {
    const NumberingWidgets& w = kNumberingUtilityWidgets;
    // Longer than its field of 64 bytes, so only the first 63 characters may be kept, followed by
    // the closing zero.
    const std::string longPrefix(70, 'p');
    MergePrefsRecord expected = gMergePrefs;
    // Continue accepts numbers longer than the digit count; the pad keeps its first byte.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRNumberingUtilityDialogRsrcID,
                                 {Set(w.first, "-5"), Set(w.last, "1000"), Set(w.prefix, longPrefix.c_str()),
                                  Set(w.suffix, "/x"), Set(w.digits, "3"), Set(w.pad, "*#"), kOK});
    host::UIScript::ExpectAlert("more digits", "Continue");
    ASSERT_TRUE(RunDialogById(kLVTRNumberingUtilityDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0));
    ExpectScriptDone();
    EXPECT_EQ(NumberingUtilityDialogWasCancelled(), 0);
    // Clears the whole 64-byte field before copying the text, as leftovers of a longer earlier
    // text would count as a difference.
    auto field = [&](int32 offset, const std::string& text) {
        uint8* bytes = reinterpret_cast<uint8*>(&expected) + offset;
        std::memset(bytes, 0, 64);
        std::memcpy(bytes, text.data(), text.size());
    };
    // The four texts lie one after the other, 64 bytes apart, from 25924 to 26180. There the digit
    // count follows in four bytes, low byte first, and at 26184 the single pad byte. These offsets
    // are the stored layout, so moving a member of the record breaks this test.
    field(25924, "-5");
    field(25988, "1000");
    field(26052, longPrefix.substr(0, 63));
    field(26116, "/x");
    const uint8 digits[4] = {3, 0, 0, 0};
    std::memcpy(reinterpret_cast<uint8*>(&expected) + 26180, digits, 4);
    reinterpret_cast<uint8*>(&expected)[26184] = '*';
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0);

    // Digit count 0 needs no pad and asks nothing.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRNumberingUtilityDialogRsrcID,
                                 {Set(w.digits, "0"), Set(w.pad, ""), kOK});
    // The entries not in the script are still those stored by the first run. The last number 1000
    // would be too long for most digit counts, but 0 sets no limit, so no alert is queued; the
    // emptied pad is stored as 0.
    ASSERT_TRUE(RunDialogById(kLVTRNumberingUtilityDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0));
    ExpectScriptDone();
    EXPECT_EQ(gMergePrefs.numberingPadChar, 0);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.numberingWidth), 0);
}

// The consecutive numbering dialog checks only the digit count and the pad, against the first number
// alone, and answers the merge start.
TEST_F(NumberingDialogs, TheConsecutiveNumberingDialogChecksDigitsAndPadOnly) {
    const NumberingWidgets& w = kConsecutiveNumberingWidgets;
    // Six digits, longer than each digit count used below. If the dialog took the last number into
    // account, the final OK with 2 digits would bring up a question that the script does not
    // expect.
    std::strcpy(gMergePrefs.numberingEnd, "123456");
    // 1000 has four digits against a count of 3. In the second case 7 fits, so the missing pad is
    // the only thing left to refuse.
    const std::vector<RefusalCase> cases = {
        {"first number longer than the digits, Abort",
         {Set(w.first, "1000"), Set(w.digits, "3"), Set(w.pad, "0")},
         "more digits",
         "Abort",
         w.digits},
        {"no pad character",
         {Set(w.first, "7"), Set(w.digits, "3"), Set(w.pad, "")},
         "(error 343)",
         "",
         w.pad},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogAction> actions = c.entries;
        actions.push_back(kOK);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRConsecutiveNumberingDialogRsrcID, actions);
        host::UIScript::ExpectAlert(c.alert, c.answer);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRConsecutiveNumberingDialogRsrcID, {kCancel});
        // This function answers 0 for a cancelled dialog and 1 when the merge may go on, the
        // reverse of RunMergeDialog.
        EXPECT_EQ(RunConsecutiveNumberingDialog(), 0);
        EXPECT_TRUE(HasEvent(Invalid(kLVTRConsecutiveNumberingDialogRsrcID, c.invalid)));
        ExpectScriptDone();
        EXPECT_EQ(ConsecutiveNumberingDialogWasCancelled(), 1);
    }
    // A letter in the first number is the keyword's business, not the dialog's; the last number
    // (not shown) and the last number's length play no part.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRConsecutiveNumberingDialogRsrcID,
                                 {Set(w.first, "7a"), Set(w.digits, "2"), Set(w.pad, "0"), kOK});
    EXPECT_EQ(RunConsecutiveNumberingDialog(), 1);
    ExpectScriptDone();
    // The text is stored as typed, letter included, and its two characters fit the digit count of
    // 2. The last number must come through unchanged.
    EXPECT_STREQ(gMergePrefs.numberingStart, "7a");
    EXPECT_STREQ(gMergePrefs.numberingEnd, "123456");
    EXPECT_EQ(static_cast<int32>(gMergePrefs.numberingWidth), 2);
}

TEST_F(NumberingDialogs, WithoutItsWorkingCopyTheDialogBeepsAndStoresNothing) {
    // The live value that the dialog has to show when it has no copy. The script shows the dialog
    // before typing 9, so the log still holds 42.
    std::strcpy(gMergePrefs.numberingStart, "42");
    const MergePrefsRecord before = gMergePrefs;
    host::ResetBeepCount();
    // Hits the first allocation after this line, which must be the dialog's working copy; nothing
    // that allocates through the memory service may come in between.
    host::MemoryServiceControl::FailNthAllocation(1);
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRConsecutiveNumberingDialogRsrcID,
        {Act(DialogAction::kShow), Set(kConsecutiveNumberingWidgets.first, "9"), kOK});
    EXPECT_EQ(RunConsecutiveNumberingDialog(), 1) << "the merge goes on with the live settings";
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_TRUE(HasEvent("widget 0x1B9EB6 edit-text \"42\""));
    ExpectScriptDone();
    // One beep for the copy that failed and one for the OK that could not store.
    EXPECT_EQ(host::BeepCount(), 2);
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
