// The sequence page items dialog and its grid size dialog on the plug-in's real views: the scope that
// follows the selection, the kind that keeps groups whole, what OK stores byte for byte, numbers that do
// not read as whole numbers, and a grid size applied under a sequence dialog that is then cancelled.
#include "DefinitionDialogsFixture.h"
#include "PlatformControls.h"
#include "UIScript.h"
#include "ui/dialogs/numbering/LVTRSequenceGridSizeDialog.h"
#include "ui/dialogs/numbering/LVTRSequencePageItemsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Checks the sequence dialog and the grid size dialog it opens, from the shown widgets down to the
// stored bytes. SetUp seeds the whole group of settings from offset 24612 to 24634, so each test
// starts from known values and changes just those it is about. Run covers the sequence dialog
// alone; tests that press the grid button queue one script per opening, in the order the dialogs
// appear. Results are read from the return value, the cancelled flag, the beep count and a
// comparison of the record.
class SequencePageItemsDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        // The tests below tie these offsets to widgets: order at 24612, kind at 24614, scope at
        // 24616, first number at 24620, step at 24624, grid size at 24628, then the proof, restart
        // and keep-groups boxes from 24632 on. The three pop-ups are stored one above their entry
        // number.
        SetPrefsInt16(gMergePrefs, 24612, 1);
        SetPrefsInt16(gMergePrefs, 24614, 1);
        SetPrefsInt16(gMergePrefs, 24616, 1);
        SetPrefsInt32(gMergePrefs, 24620, 1);
        SetPrefsInt32(gMergePrefs, 24624, 1);
        SetPrefsInt32(gMergePrefs, 24628, 72);
        SetPrefsByte(gMergePrefs, 24632, 0);
        SetPrefsByte(gMergePrefs, 24633, 0);
        SetPrefsByte(gMergePrefs, 24634, 1);
    }
    static uint8 Run(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID, std::move(actions));
        // Returns 1 for OK and 0 for Cancel, the reverse of the flag from
        // SequencePageItemsCancelled.
        return RunSequencePageItemsDialog(nullptr);
    }
    // Matches the end of an event line, so the dialog and view prefix need not be given. Since the
    // text must reach the end of the line, "on" does not match "on disabled". The size check comes
    // first because the subtraction would wrap around for a shorter event.
    static bool Showed(const std::string& line) {
        for (const std::string& event : host::UIScript::Events())
            if (event.size() >= line.size() &&
                event.compare(event.size() - line.size(), line.size(), line) == 0)
                return true;
        return false;
    }
    static DialogAction Check(WidgetID widget, const char* state) {
        return Act(DialogAction::kCheck, widget, state);
    }
    static DialogAction Pick(WidgetID widget, const char* item) {
        return Act(DialogAction::kSelect, widget, item);
    }
    static DialogAction Type(WidgetID widget, const char* text) {
        return Act(DialogAction::kSet, widget, text);
    }
};

TEST_F(SequencePageItemsDialog, WithNothingSelectedTheScopeIsTheCurrentPageAndOKStoresEachSetting) {
    SetPrefsInt16(gMergePrefs, 24612, 9); // outside the pop-up: its first entry
    // Stored scope 1 is entry 0, which is disabled when nothing is selected. The dialog moves to
    // entry 1 by itself, and OK stores 2 although the script never touches the scope.
    SetPrefsInt16(gMergePrefs, 24616, 1);
    MergePrefsRecord expected = gMergePrefs;
    // The blanks around the 5 are accepted and a negative first number is allowed, so -20 and 5
    // are stored.
    EXPECT_EQ(Run({kShow, Pick(kLVTRSequenceOrderWidgetID, "5"), Pick(kLVTRSequenceKindWidgetID, "1"),
                   Type(kLVTRSequenceFirstWidgetID, "-20"), Type(kLVTRSequenceStepWidgetID, " 5 "),
                   Check(kLVTRSequenceProofWidgetID, "on"), Check(kLVTRSequenceRestartWidgetID, "on"),
                   Check(kLVTRSequenceKeepGroupsWidgetID, "off"), kOK}),
              1);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9EC7 drop-down \"Rows: top to bottom, left to right\" (0 of 8)"));
    EXPECT_TRUE(Showed("widget 0x1B9ECB drop-down \"Current page\" (1 of 3) disabled items 0"));
    EXPECT_EQ(SequencePageItemsCancelled(), 0);
    // Picking entry 5 stores 6 and replaces the 9 that was out of range.
    SetPrefsInt16(expected, 24612, 6);
    SetPrefsInt16(expected, 24614, 2);
    SetPrefsInt16(expected, 24616, 2);
    SetPrefsInt32(expected, 24620, -20);
    SetPrefsInt32(expected, 24624, 5);
    SetPrefsByte(expected, 24632, 1);
    SetPrefsByte(expected, 24633, 1);
    SetPrefsByte(expected, 24634, 0);
    // The grid size at 24628 is not among the changes, so this also checks that OK leaves it at
    // 72.
    EXPECT_EQ(std::memcmp(&expected, &gMergePrefs, sizeof expected), 0);
}

// Entry 3 checks the box and closes it. Going back to entry 0 opens the box but does not restore
// the stored 0, so it stays on until the user changes it.
TEST_F(SequencePageItemsDialog, TheGroupsKindKeepsGroupsWholeAndTheOtherKindsLeaveTheBoxAsItWas) {
    SetPrefsByte(gMergePrefs, 24634, 0);
    const MergePrefsRecord before = gMergePrefs;
    EXPECT_EQ(Run({Pick(kLVTRSequenceKindWidgetID, "3"), kShow, Pick(kLVTRSequenceKindWidgetID, "0"), kShow,
                   kCancel}),
              0);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9ECC check-box \"Keep groups whole\" on disabled"));
    EXPECT_TRUE(Showed("widget 0x1B9ECC check-box \"Keep groups whole\" on"));
    EXPECT_EQ(SequencePageItemsCancelled(), 1);
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0) << "Cancel stores nothing";
}

// A number that does not read as a whole number, and a grid size below 1, keep their dialog open on
// that field with a beep; every other entry stays as typed.
TEST_F(SequencePageItemsDialog, NumbersThatAreNotWholeKeepTheDialogOpen) {
    struct Case {
        const char* name;
        WidgetID field;
        const char* wrong;
    };
    // The last value is 2 to the power of 32, which would become 0 if it were cut to 32 bits. It
    // has to be refused like text that is no number.
    for (const Case& c :
         {Case{"first", kLVTRSequenceFirstWidgetID, "1.5"}, Case{"step", kLVTRSequenceStepWidgetID, "x"},
          Case{"first beyond int32", kLVTRSequenceFirstWidgetID, "4294967296"}}) {
        SCOPED_TRACE(c.name);
        host::UIScript::Reset();
        host::ResetBeepCount();
        // The proof box is set once, before the refused OK, and not again. Its stored 1 shows that
        // the refusal did not reset the other entries.
        EXPECT_EQ(Run({Check(kLVTRSequenceProofWidgetID, "on"), Type(c.field, c.wrong), kOK,
                       Type(c.field, "3"), kOK}),
                  1);
        ExpectScriptDone();
        // One beep for two presses of OK: the first is refused, the second goes through.
        EXPECT_EQ(host::BeepCount(), 1);
        EXPECT_EQ(PrefsByte(gMergePrefs, 24632), 1);
        EXPECT_EQ(PrefsInt32(gMergePrefs, c.field == kLVTRSequenceStepWidgetID ? 24624 : 24620), 3);
    }
    // Two different reasons for refusal: "x" is not a number, while "0" is one but lies below the
    // smallest grid size of 1.
    for (const char* wrong : {"x", "0"}) {
        SCOPED_TRACE(wrong);
        host::UIScript::Reset();
        host::ResetBeepCount();
        // The sequence dialog gives way to the grid size dialog and opens anew afterwards, hence
        // three scripts for a single call. The 36 reaches the record with the final OK of the
        // sequence dialog.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID,
                                     {Press(kLVTRSequenceGridButtonWidgetID)});
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequenceGridSizeDialogRsrcID,
                                     {Type(kLVTRSequenceGridSizeWidgetID, wrong), kOK,
                                      Type(kLVTRSequenceGridSizeWidgetID, "36"), kOK});
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID, {kOK});
        EXPECT_EQ(RunSequencePageItemsDialog(nullptr), 1);
        ExpectScriptDone();
        EXPECT_EQ(host::BeepCount(), 1);
        EXPECT_EQ(PrefsInt32(gMergePrefs, 24628), 36);
    }
}

TEST_F(SequencePageItemsDialog, AGridSizeAppliedUnderACancelledSequenceDialogIsNotStored) {
    // A value other than the default 72, so the log can tell the stored size from the one the
    // default button fills in.
    SetPrefsInt32(gMergePrefs, 24628, 10);
    const MergePrefsRecord before = gMergePrefs;
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID,
                                 {Press(kLVTRSequenceGridButtonWidgetID)});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequenceGridSizeDialogRsrcID,
                                 {kShow, Press(kLVTRSequenceGridDefaultWidgetID), kShow, kOK});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID,
                                 {Press(kLVTRSequenceGridButtonWidgetID)});
    // The second opening shows 72 without pressing the default button: the applied size is carried
    // along while the sequence dialog is still undecided. Cancelling here ends the grid size
    // dialog alone.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequenceGridSizeDialogRsrcID, {kShow, kCancel});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSequencePageItemsDialogRsrcID, {kCancel});
    EXPECT_EQ(RunSequencePageItemsDialog(nullptr), 0);
    ExpectScriptDone();
    EXPECT_TRUE(Showed("widget 0x1B9ED8 edit-text \"10\""));
    EXPECT_TRUE(Showed("widget 0x1B9ED8 edit-text \"72\"")) << "the default button, and the next opening";
    // The record still holds 10, because the sequence dialog's own OK is what stores an applied
    // grid size.
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
