// The edit data string dialog (view 305) as another plug-in opens it: the caller's string and title,
// templates that replace the string, a file name appended, link tokens for the previous, current or
// next record (the selection removed only when the record reference was given), the check of the tokens'
// variable links (OK keeps the string, Cancel keeps the dialog), typed em dashes stored as "--", and a Cancel
// that leaves the caller's string alone.
#include "DefinitionDialogsFixture.h"
#include "IDialog.h"
#include "TempFolder.h"
#include "data/DefinitionFixture.h"
#include "ui/dialogs/links/LVTREditDataStringDialog.h"
#include "ui/dialogs/links/LVTREditDataStringDialogIDs.h"
#include "widgets/TLWWidgetHelpers.h"

#include <fstream>
#include <string>

namespace {
using host::DialogAction;

// The typed text takes the place of the box's whole content rather than adding to it: "old" with
// Type("TEL:<$City>") ends as "TEL:<$City>".
DialogAction Type(const std::string& text) {
    return Act(DialogAction::kSet, kLVTRDataStringTextWidgetID, text);
}

// Tests reach the dialog in two ways. Run makes the caller's blocking call with every answer
// scripted beforehand. Open leaves the dialog standing, so a test can work single widgets through
// fController and read them back with Text.
class EditDataString : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        // A fatal failure here skips the test body but still runs TearDown, which must therefore
        // cope with no dialog.
        ASSERT_NE(AddDefinition("People"), nullptr);
        MakeCurrent("People");
        // These two names are the known ones for every test. A token such as <$Nope> has no link
        // behind it and brings up the warning.
        StoreVariableLinks({"Name", "City"});
    }
    void TearDown() override {
        // Tests that only use Run, or that closed the dialog themselves, leave this null.
        // Otherwise the dialog is closed while still held, then the controller got from it is
        // released, then the dialog, before the base fixture ends.
        if (fDialog)
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        DefinitionDialogsFixture::TearDown();
    }

    // The dialog run on `text` with the answers; the caller's string afterwards and whether the dialog
    // was cancelled.
    static std::pair<std::string, bool> Run(const std::string& text, std::vector<DialogAction> answers,
                                            const std::string& title = "") {
        // The answers have to be queued before the call, which comes back only once the dialog has
        // been answered.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDataStringDialogRsrcID, std::move(answers));
        PMString value = PMString::FromUTF8(text, PMString::kNoTranslate);
        const PMString caption = PMString::FromUTF8(title, PMString::kNoTranslate);
        bool16 cancelled = kFalse;
        // The call returns 0 for Cancel as well as for OK, so the only sign of a cancel is the
        // third argument.
        EXPECT_EQ(EditDataStringInDialog(&value, caption, &cancelled), 0);
        return {value.GetUTF8String(), cancelled != kFalse};
    }

    IDialogController* Open(const std::string& text) {
        // Nothing goes through EditDataStringInDialog here, so the text and title it would
        // otherwise be given are put in the globals by hand, before the dialog opens and reads
        // them.
        gEditDataStringText = PMString::FromUTF8(text, PMString::kNoTranslate);
        gEditDataStringTitle = PMString();
        fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTREditDataStringDialogRsrcID));
        if (fDialog)
            fController.reset(fDialog->QueryDialogController());
        // The pointer is borrowed: fController keeps the reference. It is null when the dialog did
        // not open, which callers assert on.
        return fController.get();
    }
    std::string Text() const {
        return TLWGetWidgetText(fController.get(), kLVTRDataStringTextWidgetID).GetUTF8String();
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

TEST_F(EditDataString, OKCopiesTheEditedStringBackAndCancelLeavesIt) {
    // No alert is queued for any of these cases, so each OK has to pass without the warning. The
    // 3000 character string checks that Cancel also gives a long text back whole.
    const struct {
        const char* what;
        std::string text;
        std::vector<DialogAction> answers;
        std::string result;
        bool cancelled;
    } cases[] = {
        {"typed over, OK", "old", {Type("TEL:<$City>"), kOK}, "TEL:<$City>", false},
        {"a typed em dash is stored as two hyphens", "", {Type("<$Name\u2014>"), kOK}, "<$Name-->", false},
        {"no tokens, no warning", "", {Type("plain text"), kOK}, "plain text", false},
        {"edited, Cancel", std::string(3000, 'x'), {Type("changed"), kCancel}, std::string(3000, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.text, c.answers), std::make_pair(c.result, c.cancelled));
        ExpectScriptDone();
    }
}

TEST_F(EditDataString, ATokenNamingNoVariableLinkIsWarnedAbout) {
    // OK on the warning keeps the string; Cancel keeps the dialog open for the user to mend it.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDataStringDialogRsrcID,
                                 {Type("<$Nope> <$Name>"), kOK});
    // The alert is recognised by a part of its message, and the second argument is the button that
    // answers it.
    host::UIScript::ExpectAlert("does not have", "OK");
    PMString value("", PMString::kNoTranslate);
    // The cancelled argument may be null, and an empty title is accepted.
    EXPECT_EQ(EditDataStringInDialog(&value, PMString(), nullptr), 0);
    EXPECT_EQ(value.GetUTF8String(), "<$Nope> <$Name>");
    ExpectScriptDone();

    // Cancel on the warning leaves the same dialog running, so the third and fourth answers belong
    // to it and need no second ExpectDialog. With only one alert queued, <$Name++> must pass: the
    // ++ is not taken as part of the link's name.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDataStringDialogRsrcID,
                                 {Type("<$Nope++>"), kOK, Type("<$Name++>"), kOK});
    host::UIScript::ExpectAlert("does not have", "Cancel");
    value = PMString("old", PMString::kNoTranslate);
    EXPECT_EQ(EditDataStringInDialog(&value, PMString(), nullptr), 0);
    EXPECT_EQ(value.GetUTF8String(), "<$Name++>");
    ExpectScriptDone();
}

TEST_F(EditDataString, TitleTemplatesAndFileNames) {
    EXPECT_TRUE(Run("x", {kShow, kCancel}, "Barcode \"A\"").second);
    EXPECT_TRUE(HasEvent("view 305: shows \"Barcode \\\"A\\\"\""));
    // Clears the logged events, so the next title check cannot be met by the first run.
    host::UIScript::Reset();
    EXPECT_TRUE(Run("x", {kShow, kCancel}).second);
    EXPECT_TRUE(HasEvent("view 305: shows \"Edit Data String\""));
    host::UIScript::Reset();

    ASSERT_NE(Open("typed so far"), nullptr);
    // Entry 0 and the two links stored in SetUp.
    EXPECT_EQ(TLWGetListItemCount(fController.get(), kLVTRDataStringLinkPopupWidgetID), 3);
    TLWSelectDropDownItem(fController.get(), kLVTRDataStringTemplatePopupWidgetID, 6, kTrue, 1);
    EXPECT_EQ(Text(), "https://<$URL>") << "the template replaces everything";
    // The popup works like a menu: it falls back to entry 0 after each pick, which is why picking
    // entry 0 must do nothing.
    EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRDataStringTemplatePopupWidgetID), 0);
    TLWSelectDropDownItem(fController.get(), kLVTRDataStringTemplatePopupWidgetID, 0, kTrue, 1);
    EXPECT_EQ(Text(), "https://<$URL>") << "entry 0 changes nothing";

    TempFolder folder{"lumivare-datastring"};
    const std::string path = folder.Path() + "/logo \xc3\xa9.png";
    // The temporary stream is destroyed at the end of this statement, so the file exists and is
    // closed before the chooser names it.
    std::ofstream(path) << "x";
    host::ExpectFileOpen(path, "whose name to insert");
    // Chooser answers are used in the order queued; the empty path stands for a cancelled chooser
    // and serves the second insertion.
    host::ExpectFileOpen("", "whose name to insert");
    TLWSetWidgetText(fController.get(), kLVTRDataStringTextWidgetID,
                     PMString("FILE:", PMString::kNoTranslate));
    InsertFileNameIntoDataString(fController.get());
    EXPECT_EQ(Text(), "FILE:logo \xc3\xa9.png") << "the name without its folder, appended";
    InsertFileNameIntoDataString(fController.get());
    EXPECT_EQ(Text(), "FILE:logo \xc3\xa9.png") << "a cancelled chooser adds nothing";
    ExpectScriptDone();
}
TEST_F(EditDataString, ALinkTokenGoesToTheEndAndTakesTheSelectionOnlyAfterOK) {
    // Entry 1 is the definition's first link, City.
    const struct {
        const char* what;
        std::vector<DialogAction> answers;
        std::string text;
    } cases[] = {
        {"previous record", {Act(DialogAction::kSelect, WidgetID{0x1B9D8B}, "0"), kOK}, "ab ef<$City-->"},
        {"current record", {kOK}, "ab ef<$City>"},
        {"next record", {Act(DialogAction::kSelect, WidgetID{0x1B9D8B}, "2"), kOK}, "ab ef<$City++>"},
        {"cancelled: the selection stays", {kCancel}, "ab cd ef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open("ab cd ef"), nullptr);
        // Positions 3 to 6, the end not included, cover "cd " in "ab cd ef". Removing them leaves
        // "ab ef", and the token then goes to the end, not to where the selection was: "ab
        // ef<$City>".
        TLWSetEditSelection(fController.get(), kLVTRDataStringTextWidgetID, 3, 6);
        // Picking a link runs this second dialog at once, so its answers must be queued before the
        // pick. OK without choosing an entry gives the current record.
        host::UIScript::ExpectDialog(kLVTRPluginID, 310, c.answers);
        TLWSelectDropDownItem(fController.get(), kLVTRDataStringLinkPopupWidgetID, 1, kTrue, 1);
        ExpectScriptDone();
        EXPECT_EQ(Text(), c.text);
        // The popup returns to entry 0 after a cancel too.
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRDataStringLinkPopupWidgetID), 0);
        // Same order as in TearDown; the next round's Open then starts with both pointers empty.
        fDialog->Close();
        fController.reset();
        fDialog.reset();
    }
    // Entry 0 asks nothing and changes nothing.
    ASSERT_NE(Open("ab cd ef"), nullptr);
    TLWSelectDropDownItem(fController.get(), kLVTRDataStringLinkPopupWidgetID, 0, kTrue, 1);
    EXPECT_EQ(Text(), "ab cd ef");
    ExpectScriptDone();
}
} // namespace
