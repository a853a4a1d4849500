// The get record reference dialog on the plug-in's real view: the reference each choice inserts, and
// nothing after Cancel.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "ui/dialogs/links/LVTRGetRecordReferenceDialog.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Opens the get record reference dialog through AskRecordReferenceTag with scripted answers, and
// checks the returned flag, the tag and the outcome kept in gRecordReference. The script is reset
// and filled before each call, because the dialog takes its answers from it while the call runs.
class RecordReferenceDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::UIScript::Reset();
    }
};

TEST_F(RecordReferenceDialog, EachChoiceInsertsItsReference) {
    struct Case {
        std::vector<DialogAction> actions;
        bool16 inserted;
        const char* tag;
    };
    // The first case selects nothing, so it shows the default, index 1: the plain reference to the
    // current record. Index 0 adds "--" to the name and index 2 adds "++". The last case selects
    // and then escapes, which must leave the tag as it was.
    const Case cases[] = {
        {{Act(DialogAction::kShow), Act(DialogAction::kPress, kOKButtonWidgetID)}, kTrue, "<$Name>"},
        {{Act(DialogAction::kSelect, kLVTRRecordReferenceWidgetID, "0"), Act(DialogAction::kReturn)},
         kTrue,
         "<$Name-->"},
        {{Act(DialogAction::kSelect, kLVTRRecordReferenceWidgetID, "2"), Act(DialogAction::kReturn)},
         kTrue,
         "<$Name++>"},
        {{Act(DialogAction::kSelect, kLVTRRecordReferenceWidgetID, "2"), Act(DialogAction::kEscape)},
         kFalse,
         "untouched"},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRGetRecordReferenceDialogRsrcID, c.actions);
        // Preset to a text that no choice produces, so a cancelled dialog can be seen to write
        // nothing.
        PMString tag("untouched", PMString::kNoTranslate);
        EXPECT_EQ(AskRecordReferenceTag(PMString("Name", PMString::kNoTranslate), &tag), c.inserted) << c.tag;
        EXPECT_EQ(tag.GetUTF8String(), c.tag);
        EXPECT_EQ(gRecordReference.outcome, c.inserted ? 0 : -1) << c.tag;
        EXPECT_TRUE(host::UIScript::Failures().empty()) << c.tag;
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0) << c.tag;
    }
    // The dialog opens on the current record whatever was chosen last.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRGetRecordReferenceDialogRsrcID,
                                 {Act(DialogAction::kShow), Act(DialogAction::kEscape)});
    // The tag pointer may be null here, as the dialog is cancelled and only its opening state
    // matters.
    AskRecordReferenceTag(PMString("Name", PMString::kNoTranslate), nullptr);
    bool shown = false;
    for (const std::string& event : host::UIScript::Events())
        shown = shown || event.find("drop-down \"the current record\" (1 of 3)") != std::string::npos;
    EXPECT_TRUE(shown);
}
} // namespace
