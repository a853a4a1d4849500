// The search-and-replace placeholders dialog on the plug-in's real view: the preference settings it
// shows and stores, the fields its check boxes enable, and its validation in order.
#include "DefinitionDialogsFixture.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "ui/dialogs/links/LVTRSearchReplacePhDialog.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Builds scripts for the search-and-replace dialog and checks which entries its OK accepts and
// what it then stores in gMergePrefs.changeKeys. Three small helpers turn a widget and a value
// into a script action, and Run in the fixture queues a list of them and opens the dialog. One
// test walks through a table of entries with the alert each should raise; the other follows the
// settings through an OK and a later Cancel. Both also watch gSearchReplacePending, which is 0
// after an accepted OK and 1 after Cancel.
DialogAction Check(WidgetID box, const char* state = "on") {
    return Act(DialogAction::kCheck, box, state);
}

DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}

// Entries count from 0, while the stored modification counts from 1: entry 1 is read back as 2 in
// StatesAndStoredSettings.
DialogAction Pick(WidgetID dropDown, int entry) {
    return Act(DialogAction::kSelect, dropDown, std::to_string(entry));
}

class SearchReplacePhDialog : public DefinitionDialogsFixture {
protected:
    // Queues the script first, because RunDialogById returns after the dialog has closed. The
    // table test opens the dialog with the same arguments but builds its own script, as it may
    // also expect an alert.
    void Run(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchReplacePhDialogRsrcID, std::move(actions));
        RunDialogById(kLVTRSearchReplacePhDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    }
};

TEST_F(SearchReplacePhDialog, ValidationInOrder) {
    // One character more than the 31 the alert names as the limit.
    const std::string longKey(32, 'k');
    struct Case {
        const char* label;
        std::vector<DialogAction> actions;
        std::string alert; // empty: accepted
    };
    // Each case sets up just enough to reach one check. In the first, the aux box is off again by
    // the time of OK, yet its 32 characters are still refused, so length is checked even for rows
    // that are off. In the last, the style box gives OK something to do while the wildcard sits in
    // a link row that is off, and that is accepted. A "*" pattern with an empty replacement is
    // refused, unless the chosen modification needs no replacement text.
    const std::vector<Case> cases = {
        {"a text of 32 characters, whatever the boxes",
         {Check(kLVTRSearchReplaceLinkOnWidgetID), Type(kLVTRSearchReplaceLinkFromWidgetID, "a"),
          Type(kLVTRSearchReplaceLinkToWidgetID, "b"), Check(kLVTRSearchReplaceAuxOnWidgetID),
          Type(kLVTRSearchReplaceAuxPatternWidgetID, longKey), Check(kLVTRSearchReplaceAuxOnWidgetID, "off")},
         "longer than 31"},
        {"no search key", {Check(kLVTRSearchReplaceKeyOnWidgetID)}, "key to search for"},
        {"an empty replacement that would empty keys",
         {Check(kLVTRSearchReplaceKeyOnWidgetID), Type(kLVTRSearchReplaceKeyPatternWidgetID, "*")},
         "Enter a replacement key"},
        {"lower case needs no replacement",
         {Check(kLVTRSearchReplaceKeyOnWidgetID), Type(kLVTRSearchReplaceKeyPatternWidgetID, "*"),
          Pick(kLVTRSearchReplaceKeyModificationWidgetID, 6)},
         ""},
        {"removing emptied links allows an empty replacement",
         {Check(kLVTRSearchReplaceKeyOnWidgetID), Type(kLVTRSearchReplaceKeyPatternWidgetID, "1"),
          Check(kLVTRSearchReplaceRemoveWidgetID)},
         ""},
        {"no aux search key", {Check(kLVTRSearchReplaceAuxOnWidgetID)}, "aux key to search for"},
        {"no variable link to find",
         {Check(kLVTRSearchReplaceLinkOnWidgetID)},
         "variable link to search for"},
        {"no variable link to put",
         {Check(kLVTRSearchReplaceLinkOnWidgetID), Type(kLVTRSearchReplaceLinkFromWidgetID, "City")},
         "Enter a replacement variable link"},
        {"a wildcard replacement",
         {Check(kLVTRSearchReplaceCriteriaOnWidgetID), Type(kLVTRSearchReplaceCriteriaToWidgetID, "*")},
         "cannot be a replacement"},
        {"a wildcard in a row that is off",
         {Check(kLVTRSearchReplaceStyleOnWidgetID), Check(kLVTRSearchReplaceLinkOnWidgetID),
          Type(kLVTRSearchReplaceLinkToWidgetID, "*"), Check(kLVTRSearchReplaceLinkOnWidgetID, "off")},
         ""},
    };
    // Kept because an accepted case stores its boxes and texts; without restoring them, the next
    // case would open with rows already on.
    const ChangeKeysOptions defaults = gMergePrefs.changeKeys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.changeKeys = defaults;
        host::UIScript::Reset();
        std::vector<DialogAction> actions = c.actions;
        actions.push_back(kOK);
        if (!c.alert.empty()) {
            // A refused OK leaves the dialog open, so the script needs a Cancel to end it. An
            // accepted OK closes the dialog, and a further action would have nothing to act on.
            actions.push_back(kCancel);
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchReplacePhDialogRsrcID, actions);
            host::UIScript::ExpectAlert(c.alert);
        } else {
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchReplacePhDialogRsrcID, actions);
        }
        RunDialogById(kLVTRSearchReplacePhDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
        ExpectScriptDone();
        // In the refused cases the 1 is the result of the closing Cancel.
        EXPECT_EQ(gSearchReplacePending, c.alert.empty() ? 0 : 1);
    }
}

// Entry 7 is picked first to see the replacement field close, then entry 1 to open it again so
// that "X-" can be typed.
TEST_F(SearchReplacePhDialog, StatesAndStoredSettings) {
    // Nothing on: OK is off, and so are the fields; upper case turns the replacement off.
    Run({kShow, Check(kLVTRSearchReplaceKeyOnWidgetID), Pick(kLVTRSearchReplaceKeyModificationWidgetID, 7),
         kShow, Type(kLVTRSearchReplaceKeyPatternWidgetID, "A*"),
         Pick(kLVTRSearchReplaceKeyModificationWidgetID, 1), Type(kLVTRSearchReplaceKeyOperandWidgetID, "X-"),
         Check(kLVTRSearchReplaceCaseWidgetID, "off"), kOK});
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0xFE0101 button \"OK\" disabled"));
    EXPECT_TRUE(HasEvent("widget 0x1B9E05 edit-text \"\" disabled"));
    // A reference into the live preferences, not a copy, so the checks below read what OK has just
    // stored.
    const ChangeKeysOptions& options = gMergePrefs.changeKeys;
    EXPECT_EQ(options.modifyKey, 1);
    EXPECT_EQ(FromPString(options.keyPattern), "A*");
    EXPECT_EQ(static_cast<int16>(options.keyModification), 2);
    EXPECT_EQ(FromPString(options.keyOperand), "X-");
    EXPECT_EQ(options.caseSensitive, 0);
    EXPECT_EQ(gSearchReplacePending, 0);

    // Cancel leaves the preferences as they were and the pass pending.
    host::UIScript::Reset();
    // The first run stored the key row as on, so the field can be typed into without checking its
    // box again. The "B" must not replace the stored "A*".
    Run({Type(kLVTRSearchReplaceKeyPatternWidgetID, "B"), kCancel});
    EXPECT_EQ(FromPString(gMergePrefs.changeKeys.keyPattern), "A*");
    EXPECT_EQ(gSearchReplacePending, 1);
}
} // namespace
