// The get-name dialog (view 253), answered from the UI script: its title line and name, OK and Cancel,
// and the length and character checks that keep it open.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"

#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"

namespace {
constexpr int32 kGetNameView = 253;
constexpr WidgetID kNameWidget{0x1B9B67};
// Too short and forbidden characters share one message, so an alert alone does not tell which
// check refused the name.
const std::string kTooShortOrForbidden =
    "The name is too short, or it holds a character that names may not hold: a return, ! / : ; < > ^ or &.";
const std::string kTooLong = "The name is too long.";

host::DialogAction TypeName(std::string name) {
    return Act(host::DialogAction::kSet, kNameWidget, std::move(name));
}
const host::DialogAction kOK = Act(host::DialogAction::kPress, kOKButtonWidgetID);
const host::DialogAction kCancel = Act(host::DialogAction::kPress, kCancelButton_WidgetID);

// The dialog is driven through gGetNameDialogState alone: SetUp puts the title, the name buffer
// and the limits there, Run opens the view, and the outcome comes back in result and in the
// buffer.
class GetName : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        SetName("Old");
        // Starts from defaults, since the tests change the minimum, the limit and the buffer size
        // in this global.
        gGetNameDialogState = GetNameDialogState();
        gGetNameDialogState.title = PMString("Name of the new record:", PMString::kNoTranslate);
        // The state refers to fName's own bytes, so an accepted name lands in the fixture and
        // Name() reads it from there.
        gGetNameDialogState.name = fName;
        gGetNameDialogState.nameSize = sizeof fName.bytes;
        gGetNameDialogState.lengthLimit = 33;
    }

    // Overwrites fName in place, so the state set up in SetUp keeps referring to the right buffer.
    void SetName(const std::string& name) { fName = PStr(name); }
    std::string Name() const { return fName.Text(); }

    static int16 Run() {
        // Running the dialog succeeds even when the user cancels; result tells the two apart, 0
        // for OK and -1 for Cancel.
        EXPECT_TRUE(RunDialogById(kGetNameView, kLVTRModalDialogKind, 1, -1, -1, 0));
        return gGetNameDialogState.result;
    }

    PStr fName;
};

TEST_F(GetName, OKKeepsTheNameAndCancelLeavesTheBufferAlone) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView,
                                 {Act(host::DialogAction::kShow), TypeName("New name"), kOK});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Name(), "New name");
    const std::vector<std::string> events = host::UIScript::Events();
    // Compares only what was logged up to kShow: the opening, the title, the title line and the
    // old name. The events that follow from typing and OK are left out.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{
                  "dialog 0x1B9B00 view 253 \"Name\" opened",
                  "dialog 0x1B9B00 view 253: shows \"Name\"",
                  "dialog 0x1B9B00 view 253:   widget 0x1B9B66 static-text \"Name of the new record:\"",
                  "dialog 0x1B9B00 view 253:   widget 0x1B9B67 edit-text \"Old\"",
              }));

    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {TypeName("Other"), kCancel});
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Name(), "New name");

    // A title that is a key is shown translated; the buffer's size cuts the name.
    gGetNameDialogState.title = PMString("0x1B9B00kLVTRGetNameDialogTitleKey");
    // Four bytes hold the length byte and three characters, so "abcdef" is kept as "abc" although
    // lengthLimit would let it through.
    gGetNameDialogState.nameSize = 4;
    // Empties the log, so that index 2 below is the title line of this run and not of the first.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView,
                                 {Act(host::DialogAction::kShow), TypeName("abcdef"), kOK});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Name(), "abc");
    EXPECT_EQ(host::UIScript::Events()[2],
              "dialog 0x1B9B00 view 253:   widget 0x1B9B66 static-text \"Name\"");
}

TEST_F(GetName, LengthAndCharacterChecks) {
    struct Case {
        int16 minimum;
        int16 limit;
        // Nonzero lifts the character check: "a:b" is refused with 0 and kept with 1.
        uint8 anyCharacters;
        std::string typed;
        std::vector<std::string> alerts; // each shown on OK; the dialog then stays open
        std::string kept;                // after OK, when no alert came
    };
    // A minimum of 0 lets an empty name through. A limit of 1 leaves room for no characters, so
    // "a" is refused as too long. Forbidden characters are reported one by one: "<a&b>" holds
    // three and brings three alerts for a single OK. The two UTF-8 bytes of the accented letter
    // are kept as the single byte E9.
    const Case cases[] = {
        {1, 33, 0, "", {kTooShortOrForbidden}, ""},
        {3, 33, 0, "ab", {kTooShortOrForbidden}, ""},
        {0, 33, 0, "", {}, ""},
        // The field holds at most limit - 1 characters.
        {0, 6, 0, "abcdef", {}, "abcde"},
        {0, 6, 0, "abcde", {}, "abcde"},
        {0, 1, 0, "a", {kTooLong}, ""},
        {0, 33, 0, "a:b", {kTooShortOrForbidden}, ""},
        {0, 33, 1, "a:b", {}, "a:b"},
        {0, 33, 0, "<a&b>", {kTooShortOrForbidden, kTooShortOrForbidden, kTooShortOrForbidden}, ""},
        {0, 33, 0, "Caf\xc3\xa9 No 1", {}, "Caf\xe9 No 1"},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        // Put back for each case, so that a refused name can be shown to have left the buffer
        // untouched.
        SetName("Old");
        gGetNameDialogState.minimumLength = c.minimum;
        gGetNameDialogState.lengthLimit = c.limit;
        gGetNameDialogState.anyCharacters = c.anyCharacters;
        host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {TypeName(c.typed), kOK});
        for (const std::string& alert : c.alerts)
            host::UIScript::ExpectAlert(alert, "OK");
        // After an alert the dialog is still open and needs another answer before Run can return;
        // this Cancel is also where the -1 below comes from.
        if (!c.alerts.empty())
            host::UIScript::ExpectDialog(kLVTRPluginID, kGetNameView, {kCancel});
        const int16 result = Run();
        EXPECT_TRUE(host::UIScript::Failures().empty()) << c.typed;
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0) << c.typed;
        if (c.alerts.empty()) {
            EXPECT_EQ(result, 0) << c.typed;
            EXPECT_EQ(Name(), c.kept) << c.typed;
        } else {
            EXPECT_EQ(result, -1) << c.typed;
            EXPECT_EQ(Name(), "Old") << c.typed;
            // The name box is marked invalid once for each refused OK, however many alerts that OK
            // brought: one mark for the three alerts of "<a&b>".
            int32 invalid = 0;
            for (const std::string& line : host::UIScript::Events())
                invalid += line == "dialog 0x1B9B00 view 253: invalid 0x1B9B67" ? 1 : 0;
            EXPECT_EQ(invalid, 1) << c.typed;
        }
    }
}

} // namespace
