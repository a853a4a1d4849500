// The variable link options dialog (view 302) over a variable link's request: what OK stores and Cancel
// keeps, the states that follow the mode, the key type and the PDF export mode, values the lists lack,
// and the insertion pop-ups that put text or a link token into the file-name template's selection.
#include "DefinitionDialogsFixture.h"
#include "IDialog.h"
#include "data/DefinitionFixture.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "ui/dialogs/links/LVTRVariableLinkOptionsDialog.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>
#include <string>

namespace {
using host::DialogAction;

// The script action carries its value as text, so the index goes in as decimal digits. Entries
// count from 0: Select(widget, 4) picks the fifth one.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}

// Holds one request that each test drives in one of two ways. A scripted run queues its actions
// first and then calls RunVariableLinkOptionsDialog, which is over when the dialog is dismissed;
// Open() leaves the dialog standing so that a test can read and use its widgets, until Close() or
// TearDown takes it down.
class VariableLinkOptions : public DefinitionDialogsFixture {
protected:
    // The link names stored here are what the insertion pop-up later offers. "Old key" and
    // "old.pdf" give the record contents that an edit or a wrong store would visibly replace.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        ASSERT_NE(AddDefinition("People"), nullptr);
        MakeCurrent("People");
        StoreVariableLinks({"Name", "City"});
        SetPString(fRequest.name, sizeof(Str31), "Name");
        SetPString(fRequest.record.name, sizeof(Str31), "Name");
        SetPString(fRequest.record.magicKeyText, sizeof(Str255), "Old key");
        SetPString(fRequest.record.notes, sizeof(Str255), "old.pdf");
        // The Catalog mode is set because the VDP mode disables the dialog's three groups;
        // TearDown puts the VDP mode back for the tests that follow.
        gOperatingMode = kOperatingModeCatalog;
    }
    // Also cleans up after a test that ended with its dialog open, be it by design or by a failed
    // ASSERT. The controller is released before the dialog it came from, and the global pointer is
    // cleared because it points into this fixture object, which goes away after the test.
    void TearDown() override {
        if (fDialog)
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        gVariableLinkOptionsRequest = nullptr;
        gOperatingMode = kOperatingModeVDP;
        DefinitionDialogsFixture::TearDown();
    }

    // Opens the dialog on the request without waiting, so that its widgets can be read and used.
    IDialogController* Open() {
        // The open call takes only the plug-in and resource IDs, so the request reaches the dialog
        // through this global, which has to be set first.
        gVariableLinkOptionsRequest = &fRequest;
        fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTRVariableLinkOptionsDialogRsrcID));
        // A dialog that fails to open leaves fController empty, so Open() returns null and callers
        // check for that before they touch a widget.
        if (fDialog)
            fController.reset(fDialog->QueryDialogController());
        return fController.get();
    }
    // Unlike TearDown this has no null check: it may be called only after Open() succeeded.
    // Emptying both pointers lets the next table row open a new dialog and keeps TearDown from
    // closing this one twice.
    void Close() {
        fDialog->Close();
        fController.reset();
        fDialog.reset();
    }
    bool Enabled(WidgetID widget) const { return TLWIsWidgetEnabled(fController.get(), widget) != kFalse; }
    std::string Text(WidgetID widget) const {
        return TLWGetWidgetText(fController.get(), widget).GetUTF8String();
    }

    // Value-initialised, so the key type, the shared flag and the PDF mode start at 0 unless a
    // test sets them.
    ExtractionRecordRequest fRequest{};
    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

TEST_F(VariableLinkOptions, OKStoresTheFieldsAndCancelKeepsTheRecordAndTheFlag) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkOptionsDialogRsrcID,
                                 {Select(kLVTRLinkOptionsKeyTypeWidgetID, 4),
                                  Act(DialogAction::kSet, kLVTRLinkOptionsKeyTextWidgetID, "Code"),
                                  Act(DialogAction::kCheck, kLVTRLinkOptionsSharedWidgetID, "on"),
                                  Select(kLVTRLinkOptionsPDFModeWidgetID, 2),
                                  Act(DialogAction::kSet, kLVTRLinkOptionsPDFTemplateWidgetID, "<$City>.pdf"),
                                  kOK});
    // Starts at 0 so that the 1 expected below can come only from the dialog.
    int16 changed = 0;
    EXPECT_TRUE(RunVariableLinkOptionsDialog(&fRequest, &changed));
    ExpectScriptDone();
    const ExtractionRecord& record = fRequest.record;
    // A key type's place in the list is not its stored number: entry 4 is stored as 6. The PDF
    // mode has no such gap, entry 2 being stored as 2.
    EXPECT_EQ(record.magicKey[0], 6);
    EXPECT_EQ(FromPString(record.magicKeyText), "Code");
    EXPECT_EQ(record.shared, 1);
    EXPECT_EQ(record.pdfExportType, 2);
    // The link token is stored as typed, without being replaced by the link's value.
    EXPECT_EQ(FromPString(record.notes), "<$City>.pdf");
    EXPECT_EQ(changed, 1);

    const ExtractionRecordRequest before = fRequest;
    // Both starting values are needed: with 0 alone, a Cancel that reset the flag would pass
    // unnoticed, and with 1 alone, a Cancel that raised it would.
    for (int16 flag : {0, 1}) {
        SCOPED_TRACE(flag);
        // Every edit differs from what the first run stored ("Code", key type 6, PDF mode 2), so a
        // value written before Cancel would show up in the byte comparison.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkOptionsDialogRsrcID,
                                     {Act(DialogAction::kSet, kLVTRLinkOptionsKeyTextWidgetID, "Other"),
                                      Select(kLVTRLinkOptionsKeyTypeWidgetID, 0),
                                      Select(kLVTRLinkOptionsPDFModeWidgetID, 0), kCancel});
        changed = flag;
        // The result is true after Cancel as well, so a caller cannot tell OK from Cancel by it;
        // the flag is what reports a change.
        EXPECT_TRUE(RunVariableLinkOptionsDialog(&fRequest, &changed));
        ExpectScriptDone();
        EXPECT_EQ(std::memcmp(&fRequest, &before, sizeof before), 0) << "the record as it was";
        EXPECT_EQ(changed, flag);
    }
}

TEST_F(VariableLinkOptions, StatesAndStoredValuesTheListsLack) {
    // Read row by row, the stored key types 0, 1, 3, 5 and 6 show as entries 0 to 4, and an
    // unlisted 2 falls back to entry 0. The key text is enabled for 1, 3 and 6. PDF modes 1 and 2
    // enable the template, while 3 and -1 show as entry 0 and leave it disabled.
    const struct {
        const char* what;
        int16 mode, keyType, pdfMode;
        int32 keyEntry, pdfEntry;
        bool keyText, templateText;
    } cases[] = {
        {"Catalog, direct key", kOperatingModeCatalog, 0, 1, 0, 1, false, true},
        {"Catalog, previous key", kOperatingModeCatalog, 6, 0, 4, 0, true, false},
        {"Catalog, current text", kOperatingModeCatalog, 5, 2, 3, 2, false, true},
        {"Catalog, link on page", kOperatingModeCatalog, 1, 0, 1, 0, true, false},
        {"a key type the list lacks, a PDF mode of 3", kOperatingModeCatalog, 2, 3, 0, 0, false, false},
        {"a negative PDF mode", kOperatingModeCatalog, 3, -1, 2, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gOperatingMode = c.mode;
        fRequest.record.magicKey[0] = c.keyType;
        fRequest.record.pdfExportType = c.pdfMode;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRLinkOptionsKeyTypeWidgetID), c.keyEntry);
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), kLVTRLinkOptionsPDFModeWidgetID), c.pdfEntry);
        EXPECT_EQ(Enabled(kLVTRLinkOptionsKeyTextWidgetID), c.keyText);
        EXPECT_TRUE(Enabled(kLVTRLinkOptionsSharedWidgetID));
        // The template and its two insertion pop-ups share one state, since the pop-ups have
        // nothing to insert into when the template is disabled.
        for (WidgetID widget : {kLVTRLinkOptionsPDFTemplateWidgetID, kLVTRLinkOptionsInsertTextWidgetID,
                                kLVTRLinkOptionsInsertLinkWidgetID})
            EXPECT_EQ(Enabled(widget), c.templateText);
        Close();
    }

    // OK without picking a key type keeps a stored type the list lacks; picking one stores it.
    fRequest.record.magicKey[0] = 2;
    // Type 2 is displayed as entry 0, so storing the displayed entry on OK would silently turn 2
    // into 0.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkOptionsDialogRsrcID, {kOK});
    // A null flag pointer is accepted by the call, for callers with no interest in whether
    // something changed.
    EXPECT_TRUE(RunVariableLinkOptionsDialog(&fRequest, nullptr));
    EXPECT_EQ(fRequest.record.magicKey[0], 2);
    // Entry 0 is already the one displayed, so the pick has to count even though the selected
    // index stays the same.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkOptionsDialogRsrcID,
                                 {Select(kLVTRLinkOptionsKeyTypeWidgetID, 0), kOK});
    EXPECT_TRUE(RunVariableLinkOptionsDialog(&fRequest, nullptr));
    EXPECT_EQ(fRequest.record.magicKey[0], 0);
    ExpectScriptDone();

    // The VDP mode disables the three groups.
    gOperatingMode = kOperatingModeVDP;
    // This dialog stays open at the end of the test, and TearDown closes it.
    ASSERT_NE(Open(), nullptr);
    for (WidgetID widget : {kLVTRLinkOptionsKeyGroupWidgetID, kLVTRLinkOptionsOptionGroupWidgetID,
                            kLVTRLinkOptionsPDFGroupWidgetID})
        EXPECT_FALSE(Enabled(widget));
}

TEST_F(VariableLinkOptions, InsertionPopupsReplaceTheSelectionAndSelectWhatTheyInserted) {
    // Positions count characters of "ab. old.pdf", which has 11. Selecting 4 to 7 covers "old";
    // the seven characters of "<$Name>" take its place and end up selected from 4 to 11. A
    // selection of 40 to 50 is brought back to the end, so "<$City>" lands at 11 to 18.
    const struct {
        const char* what;
        WidgetID popup;
        int32 entry, start, end;
        std::string text;
        int32 selectedStart, selectedEnd;
    } cases[] = {
        {"a link replaces the selection", kLVTRLinkOptionsInsertLinkWidgetID, 2, 4, 7, "ab. <$Name>.pdf", 4,
         11},
        {"a text at the caret", kLVTRLinkOptionsInsertTextWidgetID, 1, 2, 2, "ab-. old.pdf", 2, 3},
        {"past the end appends", kLVTRLinkOptionsInsertLinkWidgetID, 1, 40, 50, "ab. old.pdf<$City>", 11, 18},
        {"entry 0 changes nothing", kLVTRLinkOptionsInsertLinkWidgetID, 0, 4, 7, "ab. old.pdf", 4, 7},
    };
    // PDF mode 1 is one of the two modes that enable the template and the pop-ups.
    fRequest.record.pdfExportType = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPString(fRequest.record.notes, sizeof(Str255), "ab. old.pdf");
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(TLWGetListItemCount(fController.get(), kLVTRLinkOptionsInsertLinkWidgetID), 3)
            << "entry 0 and the definition's two links, City before Name";
        // The selection has to be in place before the pick, because the pick itself inserts the
        // text, without waiting for OK.
        TLWSetEditSelection(fController.get(), kLVTRLinkOptionsPDFTemplateWidgetID, c.start, c.end);
        TLWSelectDropDownItem(fController.get(), c.popup, c.entry, kTrue, 1);
        EXPECT_EQ(Text(kLVTRLinkOptionsPDFTemplateWidgetID), c.text);
        // -1 is no valid position, so a call that filled in nothing would fail the checks below.
        int32 start = -1;
        int32 end = -1;
        TLWGetEditSelection(fController.get(), kLVTRLinkOptionsPDFTemplateWidgetID, start, end);
        // For entry 0 only the unchanged text and the pop-up's state are checked, not the
        // selection.
        if (c.entry > 0) {
            EXPECT_EQ(start, c.selectedStart);
            EXPECT_EQ(end, c.selectedEnd);
        }
        // The pop-up falls back to entry 0 after each pick, so it works as a menu of insertions
        // and not as a stored choice.
        EXPECT_EQ(TLWGetDropDownSelection(fController.get(), c.popup), 0);
        Close();
    }
}
} // namespace
