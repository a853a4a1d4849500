// The variable links dialog (view 257 with its five panels) over the current definition's links: the
// list's letters, the barcode and text panels, apply to all, new and new from current, the prefix cut
// with its warning, the preference default and a new link made from it, the substitute file name kept
// whole in its field, and the openers that lead to it.
#include "DefinitionDialogsFixture.h"
#include "IDialog.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/PrefsVarLinkRecord.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/common/LVTRGetVlNameDialog.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/menus/LVTRMenuActions.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "ui/palettes/LVTRVarLinkPaletteWidgets.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Serves for the panel tabs as well as for pop-ups. In these tests tab 0 is the text panel, 1 the
// picture panel, 2 the barcode panel, and 3 the panel that stores type 2 with isafile set.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}

// Byte 0 of a Pascal string is its length and the characters start at byte 1. There is no
// terminating zero to rely on, so the length has to be passed to the constructor.
std::string Name(ConstStringPtr name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The text that stands for "no field" is looked up and not written out here, so comparisons hold
// for whatever translation is loaded.
std::string NoneText() {
    Str255 none;
    TLWGetTranslatedPString("0x1B9E00kLVTRDefaultNoneString", none);
    return Name(none);
}

// Sets up a definition with four fields and no links; each test stores the links it needs with
// StoreLink. Run() plays a queued script through the dialog and returns the opener's flag, Open()
// leaves the dialog standing for direct widget access, and Link() looks up what was stored
// afterwards.
class VariableLinksDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        RecordDefinition* people = AddDefinition("People");
        ASSERT_NE(people, nullptr);
        int16 number = 1;
        for (const char* field : {"Name", "Street", "City", "Zip"})
            ASSERT_TRUE(InsertFieldNameEntry(people, number++, PStr(field)));
        MakeCurrent("People");
    }
    // Tests that call Open() do not close the dialog themselves, so it is closed here. The
    // controller goes before the dialog, and both go before the base fixture takes down what they
    // work on.
    void TearDown() override {
        if (fDialog)
            fDialog->Close();
        fController.reset();
        fDialog.reset();
        DefinitionDialogsFixture::TearDown();
    }

    // A link of the current definition made by `edit` from an empty record named `name`.
    template <class Edit> static void StoreLink(const char* name, Edit edit) {
        // The request is value-initialised on the heap: a record is large, its substitute file
        // name alone taking 1024 bytes, and whatever `edit` leaves alone stays empty.
        auto link = std::make_unique<ExtractionRecordRequest>();
        TLWCopyPString(link->name, PStr(name));
        TLWCopyPString(link->record.name, PStr(name));
        edit(link->record);
        // Set after `edit` has run, so the request that is sent holds the finished record. The
        // ASSERT below leaves only this helper when it fails; the calling test goes on.
        link->operation = kRequestStore;
        ASSERT_EQ(AccessCurrentExtractionRecord(link.get(), noErr), noErr);
    }
    // Shorthand for a link that differs from an empty record only in its name and field. The field
    // name is not checked here, which lets a test store a link to a field the definition lacks.
    static void StoreLink(const char* name, const char* field) {
        StoreLink(name, [field](ExtractionRecord& record) { TLWCopyPString(record.field, PStr(field)); });
    }
    // Returns the definition's own record and not a copy, or null if no link has that name. Tests
    // keep the pointer across later runs and read the newly stored values through it.
    static const ExtractionRecord* Link(const char* name) {
        ExtractionRecord* record = nullptr;
        FindExtractionRecordByName(FindCurrentDefinition(), PStr(name), &record, noErr);
        return record;
    }

    IDialogController* Open(const char* name) {
        // The request is a global that outlives each dialog, so it is cleared first; otherwise
        // values of an earlier run could reach this one. Only the name is then filled in, and the
        // dialog finds the link by it.
        std::memset(&gVariableLinksDialog.request, 0, sizeof gVariableLinksDialog.request);
        TLWCopyPString(gVariableLinksDialog.request.name, PStr(name));
        fDialog.reset(OpenDialogWithoutWaiting(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID));
        if (fDialog)
            fController.reset(fDialog->QueryDialogController());
        return fController.get();
    }
    // `column` is the ID of the text widget within the row, and rows count from 0.
    std::string Row(WidgetID column, int32 row) {
        TLXListBoxHelper list(fController.get(), kLVTRPluginID, kVarLinksListWidgetID);
        return list.GetListItemText(column, row).GetUTF8String();
    }
    std::string Text(WidgetID widget) { return TLWGetWidgetText(fController.get(), widget).GetUTF8String(); }
    bool Enabled(WidgetID widget) { return TLWIsWidgetEnabled(fController.get(), widget) != kFalse; }

    // The dialog run as its openers run it, answered by `actions`, `then` queuing what it opens in
    // turn; the opener's flag afterwards.
    int16 Run(const char* name, std::vector<DialogAction> actions, const std::function<void()>& then = {}) {
        // Everything has to be queued before the dialog runs, because RunVariableLinksDialog
        // returns only after the dialog is dismissed. The dialog's own script goes in first, then
        // whatever `then` adds for the alerts and dialogs that open on top of it.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID, std::move(actions));
        if (then)
            then();
        // Starts at 0, so a returned 1 means that the dialog reported a change and 0 that it left
        // the flag alone.
        int16 flag = 0;
        RunVariableLinksDialog(PStr(name), &flag);
        // Catches queued answers nobody asked for, such as an alert that never appeared.
        ExpectScriptDone();
        return flag;
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
};

TEST_F(VariableLinksDialog, TheListMarksFunctionsAffixesLocksAndMissingFields) {
    // A link with a function needs no field, so its empty field gets no "!". Function, prefix and
    // lock give "[FP*]".
    StoreLink("Counter", [](ExtractionRecord& record) {
        TLWCopyPString(record.dataFunction, PStr("_SIDENUM"));
        record.prefix.on = 1;
        record.locked = 1;
    });
    // "Phone" is not among the four fields SetUp inserts, which is what the "!" reports. The
    // "none" text below is no field name either, yet it counts as a link without a field and gets
    // no mark.
    StoreLink("Gone", "Phone");
    StoreLink("Name", "Name");
    StoreLink("Nothing", NoneText().c_str());
    ASSERT_NE(Open("Name"), nullptr);
    const std::vector<std::vector<std::string>> rows = {
        {"Counter", "[FP*]"}, {"Gone", "[!]"}, {"Name", ""}, {"Nothing", ""}};
    for (int32 row = 0; row < 4; ++row) {
        EXPECT_EQ(Row(kVarLinksListNameWidgetID, row), rows[row][0]);
        EXPECT_EQ(Row(kVarLinksListDecorationWidgetID, row), rows[row][1]) << rows[row][0];
    }
    EXPECT_EQ(Text(kVarLinksDefinitionNameWidgetID), "People");
    int32 picked = -1;
    EXPECT_EQ(TLWGetDropDownItemText(fController.get(), kVarLinksFieldPopupWidgetID, picked).GetUTF8String(),
              "Name");

    // All five letters, and the same rule straight from the fields.
    EXPECT_EQ(
        VarLinkRowDecoration(FindCurrentDefinition(), PStr("Phone"), true, true, true, true).GetUTF8String(),
        "[!FPS*]");
    // With nothing to mark, the result is empty altogether, without a bare pair of brackets.
    EXPECT_EQ(
        VarLinkRowDecoration(FindCurrentDefinition(), PStr(""), false, false, false, false).GetUTF8String(),
        "");
}

TEST_F(VariableLinksDialog, TheBarcodePanelStoresAFormatAndTheTextPanelNone) {
    StoreLink("Code", "Zip");
    EXPECT_EQ(Run("Code", {Select(kVarLinksTabsWidgetID, 2), Select(kVarLinksBarcodeFormatWidgetID, 1), kOK}),
              1);
    const ExtractionRecord* code = Link("Code");
    ASSERT_NE(code, nullptr);
    // A barcode link has no type of its own: it remains a text link, type 0, and is told apart by
    // its data format.
    EXPECT_EQ(code->type, 0);
    Str255 keyword;
    // The expected format keyword comes from the same translated string table, so the test does
    // not depend on the language.
    TLWGetTranslatedPString("0x1B9D00kLVTRKeywordLinksBarcodeUSPSIMKeywordStringKey", keyword);
    EXPECT_EQ(Name(code->dataFormat), Name(keyword));
    EXPECT_EQ(Name(code->field), "Zip");

    // Shown again it opens on the barcode panel; the text panel takes the format away.
    EXPECT_EQ(Run("Code", {Act(DialogAction::kShow), Select(kVarLinksTabsWidgetID, 0), kOK}), 1);
    // The type is 0 for text and barcode links alike, so the dialog can have chosen this panel
    // only by the stored format. The show action reports the widgets as events, which HasEvent
    // searches.
    EXPECT_TRUE(HasEvent("0x1DB453 drop-down \"USPS Intelligent Mail\""));
    EXPECT_EQ(code->type, 0);
    EXPECT_EQ(Name(code->dataFormat), "");
    // The switch is cleared along with the format's text, so no enabled but empty format stays
    // behind.
    EXPECT_EQ(code->dataFormatOn, 0);

    // The picture panel is a picture link; nothing changed leaves the opener's flag alone.
    Run("Code", {Select(kVarLinksTabsWidgetID, 1), kOK});
    EXPECT_EQ(code->type, 1);
    EXPECT_EQ(Run("Code", {kCancel}), 0);
}

TEST_F(VariableLinksDialog, ApplyToAllKeepsEachLinksNameAndField) {
    StoreLink("City", "City");
    StoreLink("Name", "Name");
    // Street starts as a picture link so that the check of its type below proves something: it has
    // to go from 1 to 0, while City is a text link already.
    StoreLink("Street", [](ExtractionRecord& record) {
        TLWCopyPString(record.field, PStr("Street"));
        record.type = 1;
    });
    // The edits are still unsaved when the button is pressed, so applying has to take the values
    // from the widgets and not from the stored link. The alert is queued separately because it
    // opens on top of the dialog.
    Run("Name",
        {Act(DialogAction::kCheck, kVarLinksPrefixOnWidgetID, "on"),
         Act(DialogAction::kSet, kVarLinksPrefixWidgetID, "> "),
         Act(DialogAction::kSelectText, kVarLinksColorWidgetID, "Red"), Select(kVarLinksNoDataWidgetID, 1),
         Press(kVarLinksApplyToAllWidgetID), kOK},
        [] { host::UIScript::ExpectAlert("to every variable link", "Yes"); });
    // The name and the field have to remain each link's own. Copying the whole record would leave
    // three links called "Name", all reading the same field.
    for (const char* name : {"City", "Name", "Street"}) {
        SCOPED_TRACE(name);
        const ExtractionRecord* link = Link(name);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(Name(link->name), name);
        EXPECT_EQ(Name(link->field), name);
        EXPECT_EQ(link->prefix.on, 1);
        EXPECT_EQ(Name(link->prefix.text), "> ");
        EXPECT_EQ(link->useColorAttr, 1);
        // The cast makes full intensity compare as 65535; a signed 16-bit element would read as
        // -1.
        EXPECT_EQ(static_cast<uint16>(link->colorAttr[0]), 65535);
        EXPECT_EQ(link->nodata, 1);
        EXPECT_EQ(link->type, 0) << "the link type goes with the rest";
    }

    // No leaves every other link as it was.
    Run("Name",
        {Act(DialogAction::kCheck, kVarLinksLockedWidgetID, "on"), Press(kVarLinksApplyToAllWidgetID), kOK},
        [] { host::UIScript::ExpectAlert("to every variable link", "No"); });
    // Answering No stops only the spreading to other links; OK still stores the edit in the link
    // being shown.
    EXPECT_EQ(Link("Name")->locked, 1);
    EXPECT_EQ(Link("City")->locked, 0);
}

TEST_F(VariableLinksDialog, NewFromCurrentWithAFunctionMakesATextLinkWithoutField) {
    // The source is a picture link with a field, so a plain copy would bring along both a type and
    // a field that a function link must not have.
    StoreLink("Name", [](ExtractionRecord& record) {
        TLWCopyPString(record.field, PStr("Name"));
        record.type = 1;
    });
    EXPECT_EQ(Run("Name", {Press(kVarLinksNewFromCurrentWidgetID), kOK},
                  [] {
                      // The name dialog opens while the links dialog is still running, so its
                      // answers are queued behind the outer script. Choosing "_DATE" there is what
                      // turns the copy into a text link without a field.
                      host::UIScript::ExpectDialog(
                          kLVTRPluginID, kLVTRVariableLinkNameDialogRsrcID,
                          {Act(DialogAction::kSet, WidgetID{0x1B9DED}, "Today"),
                           Act(DialogAction::kSelectText, WidgetID{0x1B9DEE}, "_DATE"), kOK});
                  }),
              1);
    const ExtractionRecord* today = Link("Today");
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->type, 0);
    EXPECT_EQ(Name(today->field), NoneText());
    EXPECT_EQ(Name(today->dataFunction), "_DATE");
    // The link it was made from keeps its type and field: the changes go to the copy.
    EXPECT_EQ(Link("Name")->type, 1);
    EXPECT_EQ(Name(Link("Name")->field), "Name");

    // Cancel in the name dialog makes nothing and keeps the flag.
    EXPECT_EQ(Run("Name", {Press(kVarLinksNewWidgetID), kCancel},
                  [] {
                      host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkNameDialogRsrcID,
                                                   {kCancel});
                  }),
              0);
    // Two links, "Name" and "Today", so neither cancelled dialog left a half-made link behind.
    EXPECT_EQ(CountExtractionRecords(FindCurrentDefinition()), 2);
}

TEST_F(VariableLinksDialog, APrefixOf300CharactersIsCutTo255WithTheWarning) {
    StoreLink("Name", "Name");
    Run("Name",
        {Act(DialogAction::kCheck, kVarLinksPrefixOnWidgetID, "on"),
         Act(DialogAction::kSet, kVarLinksPrefixWidgetID, std::string(300, 'p')), kOK},
        [] { host::UIScript::ExpectAlert("is too long"); });
    // The length of a Pascal string is a single byte, so 255 characters are the most it can hold;
    // of the 300 typed, the last 45 are dropped.
    EXPECT_EQ(Name(Link("Name")->prefix.text), std::string(255, 'p'));
}

TEST_F(VariableLinksDialog, TheDefaultIsThePreferenceBlockAndNewLinksAreMadeFromIt) {
    // The fields are given values other than zero so that a value written to the wrong offset, or
    // not written at all, shows up in the byte checks below.
    StoreLink("Photo", [](ExtractionRecord& record) {
        TLWCopyPString(record.field, PStr("Street"));
        record.type = 1;
        record.suffix.on = 1;
        TLWCopyPString(record.suffix.text, PStr(".jpg"));
        record.nodata = 3;
        TLWCopyPString(record.nodatastring, PStr("n/a"));
        record.missingasset = 3;
        std::strcpy(record.missingassetstring, "blank.tif");
        record.picturePosition = 6;
        record.hAlign = 2;
        record.pictureBoxAction = 1;
        record.importPosition = 1;
    });
    // Cancel closes the dialog, yet the preferences are expected to be filled: the Default button
    // writes them at once, without waiting for OK.
    Run("Photo", {Press(kVarLinksDefaultWidgetID), kCancel});
    // The block is read byte by byte and not through a struct, because the test pins down its
    // stored layout. An offset that moved would make preferences already saved unreadable.
    const auto* prefs = reinterpret_cast<const uint8*>(&gMergePrefs);
    const uint8* block = prefs + 3162;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 1), block[0]), "Photo");
    // The link's name takes the first 32 bytes, a length byte and up to 31 characters; the
    // record's offsets below count from after it.
    const uint8* record = block + 32;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 41), record[40]), "Street");
    // Numbers are put together from single bytes, low byte first, so the check gives the same
    // result on any processor: bytes 1 and 0 make 1.
    EXPECT_EQ(record[624] | record[625] << 8, 1) << "little-endian type";
    EXPECT_EQ(record[884] | record[885] << 8, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 887), record[886]), "n/a");
    EXPECT_EQ(record[1177], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 1179), record[1178]), ".jpg");
    EXPECT_EQ(record[1696] | record[1697] << 8, 3);
    // The substitute file name is a C string ending in a zero byte, unlike the Pascal strings
    // around it, whose first byte is their length.
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 1698), "blank.tif");
    EXPECT_EQ(record[2798] | record[2799] << 8, 6);
    EXPECT_EQ(record[2804] | record[2805] << 8, 1);
    EXPECT_EQ(record[2808] | record[2809] << 8, 1);
    EXPECT_TRUE(std::all_of(record + 72, record + 104, [](uint8 byte) { return byte == 0; }))
        << "the reserved bytes of the preference form";

    // A new link is the default under its own name, with no field.
    Run("Photo", {Press(kVarLinksNewWidgetID), kOK}, [] {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinkNameDialogRsrcID,
                                     {Act(DialogAction::kSet, WidgetID{0x1B9DED}, "Fresh"), kOK});
    });
    const ExtractionRecord* photo = Link("Photo");
    const ExtractionRecord* fresh = Link("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Name(fresh->name), "Fresh");
    // Only two differences are allowed, and each is evened out before the comparison: the expected
    // copy of Photo takes the new name, and the copy of Fresh gets back the field "Street" that a
    // new link does not inherit. Any other differing byte fails.
    ExtractionRecord expected = *photo;
    CopyPStringToField(expected.name, PStr("Fresh"), sizeof expected.name);
    ExtractionRecord made = *fresh;
    CopyPStringToField(made.field, PStr("Street"), sizeof made.field);
    EXPECT_EQ(std::memcmp(&made, &expected, sizeof made), 0) << "every other byte from the default";

    // The bytes read back as written.
    const PrefsVarLinkRequest read = ReadPrefsVarLinkDefault(gMergePrefs);
    // Writing into a full copy of the preferences and comparing all of it also shows that bytes
    // outside the link's block are left alone.
    MergePrefsRecord copy = gMergePrefs;
    WritePrefsVarLinkDefault(read, &copy);
    EXPECT_EQ(std::memcmp(&copy, &gMergePrefs, sizeof copy), 0);
}

TEST_F(VariableLinksDialog, TheSubstituteFileIsStoredWholeBeforeItsEnd) {
    // The field has 1024 bytes and the last is kept for the terminating zero, so at most 1023
    // bytes of the name fit. The cut never splits a character: after 1022 letters a two-byte
    // character would need bytes 1022 and 1023, so it is dropped whole and 1022 remain. After 1021
    // letters a three-byte character goes the same way.
    const struct {
        const char* what;
        std::string name;
        size_t kept;
        bool cut;
    } cases[] = {
        {"1023 bytes fit", std::string(1023, 'a'), 1023, false},
        {"1024 bytes", std::string(1024, 'a'), 1023, true},
        {"a two-byte character over the end", std::string(1022, 'a') + "\xC3\xA9", 1022, true},
        {"a three-byte character over the end", std::string(1021, 'a') + "\xE2\x82\xAC", 1021, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool cut = false;
        const std::string kept =
            SubstituteFileNameBytes(PMString::FromUTF8(c.name, PMString::kNoTranslate), &cut);
        EXPECT_EQ(kept, c.name.substr(0, c.kept));
        EXPECT_EQ(cut, c.cut);
    }

    // A stored name that fills its field without an end is read up to the field's end, and the dialog
    // stores it cut, with the warning.
    StoreLink("Photo", [](ExtractionRecord& record) {
        record.type = 1;
        record.missingasset = 3;
        std::memset(record.missingassetstring, 'a', sizeof record.missingassetstring);
        // The last two bytes form one two-byte character, leaving no room for a terminating zero.
        // Reading must therefore stop at the field's size, and storing has to drop that character,
        // which leaves 1022 letters.
        record.missingassetstring[1022] = static_cast<char>(0xC3);
        record.missingassetstring[1023] = static_cast<char>(0xA9);
    });
    // OK without any edit still goes through the cut, so merely opening and confirming the dialog
    // gives the stored name a proper end.
    Run("Photo", {kOK}, [] { host::UIScript::ExpectAlert("is too long"); });
    const ExtractionRecord* photo = Link("Photo");
    // This constructor reads up to a zero byte, so the comparison also proves that the stored name
    // is now terminated.
    EXPECT_EQ(std::string(photo->missingassetstring), std::string(1022, 'a'));

    // Handling 0 shows the missing text, 3 the file's name alone.
    ASSERT_NE(Open("Photo"), nullptr);
    EXPECT_EQ(Text(kVarLinksMissingAssetFileWidgetID), std::string(1022, 'a'));
    EXPECT_TRUE(Enabled(kVarLinksMissingAssetChooseWidgetID));
    // The same text widget serves both handlings, so the switch has to replace the file name by
    // the missing text and disable the button that chooses a file.
    TLWSelectDropDownItem(fController.get(), kVarLinksMissingAssetWidgetID, 0, kTrue, 1);
    EXPECT_EQ(Text(kVarLinksMissingAssetFileWidgetID), "<MISSING!>");
    EXPECT_FALSE(Enabled(kVarLinksMissingAssetChooseWidgetID));
    // Box action 1 takes the choice away: the add-to-group box is disabled but reads as on.
    TLWSelectDropDownItem(fController.get(), kVarLinksBoxActionWidgetID, 1, kTrue, 1);
    EXPECT_FALSE(Enabled(kVarLinksAddToGroupWidgetID));
    EXPECT_EQ(TLWGetTriState(fController.get(), kVarLinksAddToGroupWidgetID), 1);
}

TEST_F(VariableLinksDialog, DeleteKeepsTheLastLinkAndMovesToTheNext) {
    StoreLink("A", "Name");
    StoreLink("B", "City");
    Run("A", {Press(kVarLinksDeleteWidgetID), kShow, kOK}, [] { host::UIScript::ExpectAlert("", "Yes"); });
    // OK follows the deletion in the same run, so the dialog must have moved on to B by then;
    // storing the link it was opened on would bring A back.
    EXPECT_EQ(Link("A"), nullptr);
    EXPECT_NE(Link("B"), nullptr);
    Run("B", {Press(kVarLinksDeleteWidgetID), kOK}, [] { host::UIScript::ExpectAlert(""); });
    EXPECT_NE(Link("B"), nullptr) << "the last link stays";
}

TEST_F(VariableLinksDialog, TheMenuActionOpensTheDialog) {
    StoreLink("Name", "Name");
    // Cleared first so that a nonzero value below can come only from this run.
    gDefinitionsChanged = 0;
    // The fourth tab is stored as two fields together, type 2 and isafile 1, both of which are
    // checked below.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID,
                                 {Select(kVarLinksTabsWidgetID, 3), kOK});
    EXPECT_TRUE(RunMenuAction(ActionID(0x1B9B1C), nullptr));
    ExpectScriptDone();
    EXPECT_EQ(Link("Name")->type, 2);
    EXPECT_EQ(Link("Name")->isafile, 1);
    EXPECT_NE(gDefinitionsChanged, 0);
}

// The palette's button opens the dialog on the picked field's link, and the palette's refresh flag
// learns only what the dialog changed.
TEST_F(VariableLinksDialog, ThePalettesButtonOpensItOnThePickedLink) {
    StoreLink("City", "City");
    StoreLink("Name", "Name");
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(panels && panels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    InterfacePtr<IDialogController> palette(panels->GetPanelFromWidgetID(kLVTRMainPaletteWidgetID),
                                            UseDefaultIID());
    ASSERT_TRUE(palette);
    VarLinkPaletteState state;
    // The palette has to be filled from the definition before an entry can be picked. Its links
    // are listed with City as entry 0 and Name as entry 1, so the pick below is Name.
    VarLinkPalettePopulate(palette.get(), state, true);
    TLWSelectDropDownItem(palette.get(), varlinkpalette::kFieldPopup, 1, kTrue, 0);
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change);
        std::vector<DialogAction> actions = {kShow, kCancel};
        // The panel switch goes between showing and cancelling, giving show, select, cancel.
        // Cancel ends both runs, so the flag checked below depends on the panel switch and not on
        // the button that closes the dialog.
        if (change)
            actions.insert(actions.begin() + 1, Select(kVarLinksTabsWidgetID, 1));
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID, actions);
        // Cleared in each pass, since the button handler is expected to leave it at 0 when the
        // dialog changed nothing.
        gDefinitionsChanged = 0;
        VarLinkPaletteHandleControl(palette.get(), state, nullptr, varlinkpalette::kLinksDialogButton,
                                    kTrueStateMessage);
        ExpectScriptDone();
        EXPECT_TRUE(HasEvent("widget 0x1B9BA3 list-box (row 1 of 2)")) << "Name, the picked link";
        EXPECT_EQ(gDefinitionsChanged, change ? 1 : 0);
        // Drops the events of this pass; otherwise the second pass could find the row event of the
        // first one and succeed without the dialog having shown the link again.
        host::UIScript::Reset();
    }
}
} // namespace
