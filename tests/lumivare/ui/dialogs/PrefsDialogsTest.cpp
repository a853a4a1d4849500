// The preference dialogs answered from the UI script: what OK stores where (the live record, the file,
// the main dialog's working copy), what Cancel keeps, the refused entries, and the dialogs that carry on
// without their working copy.
#include "DefinitionDialogsFixture.h"
#include "FakeModule.h"
#include "MemoryServiceControl.h"
#include "PlatformControls.h"
#include "foundation/DocumentCopyFixture.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "ui/dialogs/prefs/LVTRErrorPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRExportPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRNamePrefsDialog.h"
#include "ui/dialogs/prefs/LVTROutputPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPDFPlacePrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRTableTaggerPrefsDialog.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using host::DialogAction;
using Bytes = std::vector<uint8>;

// Runs the preference dialogs from scripts and compares three places: the live record gMergePrefs,
// the preferences file and a copy handed in by an opener. The fixture starts each test in VDP mode
// with the file saved from the live record, so later differences come from the test. Many fields
// are reached by byte offset into the record, and whole-record byte comparisons catch changes in
// fields no test names. Sub-dialogs are scripted after the main dialog whose button opens them.
// The last test uses another fixture, as it needs a document with an embedded definition.
constexpr PMIID kGavelinIID{0xE6306};

DialogAction Check(WidgetID widget, const char* state) {
    return Act(DialogAction::kCheck, widget, state);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
// Items count from 0, while several drop-downs store the item plus one; the expected values in the
// tests differ accordingly.
DialogAction Choose(WidgetID widget, int item) {
    return Act(DialogAction::kSelect, widget, std::to_string(item));
}

class PrefsDialogs : public DefinitionDialogsFixture {
protected:
    // The file is saved after the mode switch so that it matches the record the test starts from.
    // The beep count is cleared last, so beeps during the preparation are not counted.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        SwitchModuleMode(kOperatingModeVDP, 1);
        SavePrefsFile();
        host::ResetBeepCount();
    }

    // Several tests leave Catalog mode behind; the mode goes back to VDP before the base fixture
    // takes down the rest.
    void TearDown() override {
        host::MemoryServiceControl::FailNthAllocation(0);
        SwitchModuleMode(kOperatingModeVDP, 1);
        DefinitionDialogsFixture::TearDown();
    }

    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Lumivare.prf"; }

    // A file that cannot be opened gives an empty vector, not an error.
    Bytes FileBytes() const {
        std::ifstream in(PrefsPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The raw bytes of the record, in the form FileBytes returns, so that the two can be compared
    // directly.
    static Bytes LiveBytes() {
        const uint8* bytes = reinterpret_cast<const uint8*>(&gMergePrefs);
        return Bytes(bytes, bytes + sizeof gMergePrefs);
    }

    // The last line a `show` printed for the widget ("0x1B9BF8"), from its kind on.
    static std::string ShownLine(const std::string& widget) {
        // Each match overwrites the one before, so the latest state wins; a widget that was never
        // shown gives an empty string. The offset skips "widget " (7 characters), the ID and one
        // space: 16 characters for "0x1B9BF8". The space in the search keeps an ID from matching
        // the start of a longer one.
        std::string found;
        for (const std::string& event : host::UIScript::Events()) {
            const size_t at = event.find("widget " + widget + " ");
            if (at != std::string::npos)
                found = event.substr(at + 8 + widget.size());
        }
        return found;
    }

    static void ExpectMain(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMainPrefsDialogRsrcID, std::move(actions));
    }
    static void ExpectView(int32 view, std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, view, std::move(actions));
    }
};

TEST_F(PrefsDialogs, MainOKStoresTheOptionsAndKeepsTheBytesOfDisabledWidgets) {
    gMergePrefs.locateDataFile = 1;
    SetPrefsInt16(gMergePrefs, 3148, 9); // an item the drop-down lacks
    // 7 is neither off nor on, so a check box that wrote its own state back would change these
    // bytes.
    for (int32 offset : {3132, 3147, 3152, 8622})
        SetPrefsByte(gMergePrefs, offset, 7);
    SetPrefsInt16(gMergePrefs, 19660, 5);
    ExpectMain({Check(kLVTRMainPrefsVerifyDataFileWidgetID, "off"),
                Type(kLVTRMainPrefsNotesCountWidgetID, "7"),
                Type(kLVTRMainPrefsStackPadTextWidgetID, "[pad!]"), kOK});
    int16 changed = 0;
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, &changed));
    ExpectScriptDone();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(gMergePrefs.locateDataFile, 0);
    EXPECT_EQ(PrefsInt16(gMergePrefs, 3136), 7) << "VDP mode takes any number";
    EXPECT_EQ(PrefsInt16(gMergePrefs, 3148), 9);
    for (int32 offset : {3132, 3147, 3152, 8622})
        EXPECT_EQ(PrefsByte(gMergePrefs, offset), 7) << offset;
    EXPECT_EQ(PrefsInt16(gMergePrefs, 19660), 0) << "anything but 1 and 2 showed the first radio button";
    // The error texts start at offset 40 in slots of 257 bytes, a flag byte and then the text.
    // Slot 5 therefore begins at 40 + 1285 = 1325, and its text at 1326.
    EXPECT_EQ(PrefsText(gMergePrefs, 40 + 5 * 257 + 1, 256).GetUTF8String(), "[pad!]");
    EXPECT_EQ(FileBytes(), LiveBytes());
}

TEST_F(PrefsDialogs, CancelLeavesTheRecordAndFileAsTheyWere) {
    struct Case {
        const char* what;
        int16 mode;      // the sub-dialogs' buttons are shown in one mode or both
        WidgetID button; // kInvalidWidgetID: an edit in the main dialog itself
        int32 view;
        std::vector<DialogAction> edits;
    };
    const int16 vdp = kOperatingModeVDP;
    const int16 catalog = kOperatingModeCatalog;
    // The main dialog is cancelled with edits of its own in one case per mode; the other cases
    // edit and cancel a sub-dialog, in a mode that shows its button.
    const Case cases[] = {
        {"main VDP",
         vdp,
         kInvalidWidgetID,
         0,
         {Check(WidgetID(0x1B9B40), "on"), Type(WidgetID(0x1B9B45), "3")}},
        {"main Catalog", catalog, kInvalidWidgetID, 0, {Choose(kLVTRMainPrefsSetWidgetID, 1)}},
        {"table tagger",
         catalog,
         kLVTRMainPrefsTableTaggerWidgetID,
         kLVTRTableTaggerPrefsDialogRsrcID,
         {Type(WidgetID(0x1B9C08), "pre"), Choose(WidgetID(0x1B9C07), 2)}},
        {"export",
         catalog,
         kLVTRMainPrefsExportWidgetID,
         kLVTRExportPrefsDialogRsrcID,
         {Type(WidgetID(0x1B9CF5), ";")}},
        {"error",
         vdp,
         kLVTRMainPrefsErrorPrefsWidgetID,
         kLVTRErrorPrefsDialogRsrcID,
         {Choose(WidgetID(0x1B9D02), 2)}},
        {"output",
         vdp,
         kLVTRMainPrefsOutputPrefsWidgetID,
         kLVTROutputPrefsDialogRsrcID,
         {Check(kLVTROutputPrefsFixedWidgetID, "on"), Type(kLVTROutputPrefsChunkWidgetID, "10")}},
        {"PDF place",
         vdp,
         kLVTRMainPrefsPDFPlaceWidgetID,
         kLVTRPDFPlacePrefsDialogRsrcID,
         {Choose(kLVTRPDFPlacePrefsCropWidgetID, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is switched before the snapshots below, so whatever the switch itself changes
        // in the record or the file is not taken for an effect of the dialog.
        SwitchModuleMode(c.mode, 1);
        const Bytes file = FileBytes();
        const Bytes live = LiveBytes();
        host::UIScript::Reset();
        if (c.button == kInvalidWidgetID) {
            std::vector<DialogAction> actions = c.edits;
            actions.push_back(kCancel);
            ExpectMain(actions);
        } else {
            // The sub-dialog cancelled, then the main dialog.
            ExpectMain({Press(c.button), kCancel});
            std::vector<DialogAction> actions = c.edits;
            actions.push_back(kCancel);
            ExpectView(c.view, actions);
        }
        // The call returns true for a cancelled dialog as well, so the result says nothing about
        // whether anything was stored.
        EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
        ExpectScriptDone();
        EXPECT_EQ(FileBytes(), file);
        EXPECT_EQ(LiveBytes(), live);
    }
}

TEST_F(PrefsDialogs, ErrorStringSetsKeepTheirEditsAcrossSwitches) {
    SwitchModuleMode(kOperatingModeCatalog, 1);
    // The flag bytes of the first slot in sets 0 and 1. A set has six slots of 257 bytes, 1542 in
    // all, so the second set begins at 40 + 1542 = 1582 and its first text at 1583.
    SetPrefsByte(gMergePrefs, 40, 1);
    SetPrefsByte(gMergePrefs, 40 + 1542, 1);
    const WidgetID first = kLVTRMainPrefsSlotTextWidgetIDs[0];
    // Both sets are edited through the same text box. Going back to set 0 before the `show` proves
    // that its text was kept while set 1 was on display.
    ExpectMain({Type(first, "set zero"), Choose(kLVTRMainPrefsSetWidgetID, 1), Type(first, "set one"),
                Choose(kLVTRMainPrefsSetWidgetID, 0), kShow, kOK});
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0x1B9B36 edit-text \"set zero\""));
    EXPECT_EQ(PrefsText(gMergePrefs, 41, 256).GetUTF8String(), "set zero");
    EXPECT_EQ(PrefsText(gMergePrefs, 41 + 1542, 256).GetUTF8String(), "set one");
    // VDP widgets are hidden in Catalog mode.
    EXPECT_NE(ShownLine("0x1B9BF8").find("disabled hidden"), std::string::npos) << ShownLine("0x1B9BF8");
}

TEST_F(PrefsDialogs, BadMainEntriesKeepTheDialogAndWhatWasTyped) {
    const WidgetID count = kLVTRMainPrefsNotesCountWidgetID;
    const WidgetID first = kLVTRMainPrefsSlotTextWidgetIDs[0];
    // Catalog: 7 is refused with a beep alone; an empty first text with error 349.
    SwitchModuleMode(kOperatingModeCatalog, 1);
    // Three attempts at OK: the count 7 is refused, then the count 2 passes but the empty text is
    // refused, then "again" lets the dialog close. The dialog has to stay open with its entries
    // after each refusal.
    ExpectMain({Check(kLVTRMainPrefsSlotBoxWidgetIDs[0], "on"), Type(count, "7"), Type(first, "kept"), kOK,
                Type(count, "2"), Type(first, ""), kOK, Type(first, "again"), kOK});
    // A single alert is queued for two refusals, because the bad count gives none; an alert for it
    // would not match the script.
    host::UIScript::ExpectAlert("error 349");
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_GE(host::BeepCount(), 2);
    EXPECT_EQ(PrefsInt16(gMergePrefs, 3136), 2);
    EXPECT_EQ(PrefsText(gMergePrefs, 41, 256).GetUTF8String(), "again");
}

TEST_F(PrefsDialogs, FollowUpsTellTheRulesPlugInAndSwitchTheMode) {
    std::vector<int32> selectors;
    // Stands in for the rules plug-in and records each selector it is called with. It holds a
    // reference to the vector, which is declared first and so outlives it.
    ScopedFakeModule<0> gavelin(kGavelinIID, [&](ModuleCallBlock* block) {
        selectors.push_back(block->selector);
        block->status = 0;
    });
    struct Case {
        const char* what;
        std::vector<DialogAction> actions;
        std::vector<int32> calls; // 2031 rules changed, 2034 rules preferences reset
        int16 mode;
    };
    gMergePrefs.keyFieldDisabled = 0;
    // The mode switch stands last because Catalog mode then stays on until TearDown, and the cases
    // before it expect VDP.
    const Case cases[] = {
        {"22128 changed", {Check(WidgetID(0x1B9B98), "on"), kOK}, {2031}, kOperatingModeVDP},
        {"nothing changed", {kOK}, {}, kOperatingModeVDP},
        {"restore defaults, Yes",
         {Press(kLVTRMainPrefsRestoreDefaultsWidgetID), kCancel},
         {2034},
         kOperatingModeVDP},
        {"mode switched", {Choose(kLVTRMainPrefsModeWidgetID, 1), kOK}, {}, kOperatingModeCatalog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::UIScript::Reset();
        selectors.clear();
        ExpectMain(c.actions);
        // The expected 2034 call marks the case that presses Restore Defaults, the one case that
        // asks a question.
        if (c.calls == std::vector<int32>{2034})
            host::UIScript::ExpectAlert("Restore the default preferences", "Yes");
        EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
        ExpectScriptDone();
        std::vector<int32> rules;
        // Other selectors may arrive as well; the two that concern the rules are the ones
        // compared.
        for (int32 selector : selectors)
            if (selector == 2031 || selector == 2034)
                rules.push_back(selector);
        if (c.mode == kOperatingModeCatalog)
            EXPECT_EQ(gOperatingMode, kOperatingModeCatalog);
        else
            EXPECT_EQ(rules, c.calls);
    }
}

TEST_F(PrefsDialogs, RestoreDefaultsStaysAfterCancelAndReachesTheFile) {
    // The default is 1, so storing 0 in both the record and the file first makes the restore
    // visible in each.
    gMergePrefs.locateDataFile = 0;
    SavePrefsFile();
    ExpectMain({Press(kLVTRMainPrefsRestoreDefaultsWidgetID), kShow, kCancel});
    host::UIScript::ExpectAlert("Restore the default preferences", "Yes");
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_EQ(gMergePrefs.locateDataFile, 1);
    EXPECT_EQ(FileBytes(), LiveBytes());
    const std::string box = ShownLine("0x1B9BF8");
    // The line has to end in " on", so the box is both checked and free of a state suffix such as
    // "disabled".
    EXPECT_EQ(box.substr(box.size() - 3), " on") << box;
}

TEST_F(PrefsDialogs, SubDialogEditsMadeBeforeTheTableTaggerSurviveTheMainOK) {
    SwitchModuleMode(kOperatingModeCatalog, 1);
    // Start values that differ from the choices below, saved so that the file holds them too.
    SetPrefsInt32(gMergePrefs, 19628, 0);
    SetPrefsInt16(gMergePrefs, 20036, 1);
    SavePrefsFile();
    // The PDF place edits wait in the main dialog's working copy, while the table tagger's OK goes
    // to the live record at once. The final OK must store both: neither may overwrite the other
    // with its older values.
    ExpectMain({Press(kLVTRMainPrefsPDFPlaceWidgetID), Press(kLVTRMainPrefsTableTaggerWidgetID), kOK});
    ExpectView(kLVTRPDFPlacePrefsDialogRsrcID, {Choose(kLVTRPDFPlacePrefsCropWidgetID, 3),
                                                Check(kLVTRPDFPlacePrefsTransparentWidgetID, "on"), kOK});
    ExpectView(kLVTRTableTaggerPrefsDialogRsrcID, {Choose(WidgetID(0x1B9C07), 2), kOK});
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_EQ(PrefsInt32(gMergePrefs, 19628), 3);
    EXPECT_EQ(PrefsByte(gMergePrefs, 19632), 1);
    // Item 2 is stored as 3 here, whereas the crop item above is stored as its own number.
    EXPECT_EQ(PrefsInt16(gMergePrefs, 20036), 3);
    EXPECT_EQ(FileBytes(), LiveBytes());
}

TEST_F(PrefsDialogs, TableTaggerAndExportKeepTheirOKUnderACancelledMainDialog) {
    SwitchModuleMode(kOperatingModeCatalog, 1);
    // Both sub-dialogs are closed with OK and the main dialog with Cancel; the values below must
    // still be in the record and the file.
    ExpectMain({Press(kLVTRMainPrefsTableTaggerWidgetID), Press(kLVTRMainPrefsExportWidgetID), kCancel});
    ExpectView(kLVTRTableTaggerPrefsDialogRsrcID, {Type(WidgetID(0x1B9C08), "ab,abc"), kOK});
    ExpectView(kLVTRExportPrefsDialogRsrcID, {Type(WidgetID(0x1B9CF5), " "), kOK});
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_EQ(PrefsText(gMergePrefs, 20038, 256).GetUTF8String(), "ab,abc");
    EXPECT_EQ(PrefsText(gMergePrefs, 19758, 256).GetUTF8String(), " ");
    EXPECT_EQ(PrefsByte(gMergePrefs, 19756), 1) << "a blank counts as a text";
    EXPECT_EQ(FileBytes(), LiveBytes());
}

TEST_F(PrefsDialogs, DropDownValuesOutsideTheirItemsShowNoneAndAreKept) {
    struct Case {
        int16 stored;
        const char* shown; // the show line's selection
        int16 kept;
    };
    // The three items stand for the values 1 to 3, so 3 shows item 2. The values 0 and 4 have no
    // item and show -1, and OK must leave them alone instead of storing a value made from -1.
    const Case cases[] = {{0, "-1", 0}, {1, "0", 1}, {3, "2", 3}, {4, "-1", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        host::UIScript::Reset();
        SetPrefsInt16(gMergePrefs, 20036, c.stored);
        ExpectView(kLVTRTableTaggerPrefsDialogRsrcID, {kShow, kOK});
        // Without an opener's copy this dialog works on the live record; the name dialog given the
        // same null stores nothing.
        EXPECT_TRUE(RunTableTaggerPrefsDialog(nullptr));
        ExpectScriptDone();
        EXPECT_NE(ShownLine("0x1B9C07").find("(" + std::string(c.shown) + " of 3)"), std::string::npos)
            << ShownLine("0x1B9C07");
        EXPECT_EQ(PrefsInt16(gMergePrefs, 20036), c.kept);
    }
}

TEST_F(PrefsDialogs, NamePrefsWorkOnlyInTheOpenersCopy) {
    MergePrefsRecord copy;
    std::memcpy(&copy, &gMergePrefs, sizeof copy);
    const Bytes live = LiveBytes();
    ExpectView(kLVTRNamePrefsDialogRsrcID,
               {Type(WidgetID(0x1B9D14), "abcd"), Choose(WidgetID(0x1B9D12), 1), kOK});
    EXPECT_TRUE(RunNamePrefsDialog(&copy));
    ExpectScriptDone();
    // The field is four bytes long and holds three characters, so the typed "abcd" is cut to
    // "abc".
    EXPECT_EQ(PrefsText(copy, 8760, 4).GetUTF8String(), "abc");
    EXPECT_EQ(PrefsInt16(copy, 8758), 2);
    EXPECT_EQ(LiveBytes(), live);
    // Without an opener's copy it is inert.
    host::UIScript::Reset();
    ExpectView(kLVTRNamePrefsDialogRsrcID, {Type(WidgetID(0x1B9D14), "x"), kOK});
    EXPECT_TRUE(RunNamePrefsDialog(nullptr));
    EXPECT_EQ(LiveBytes(), live);
}

TEST_F(PrefsDialogs, OutputPrefsRefuseBadEntriesAndClampTheChunkSize) {
    MergePrefsRecord copy;
    std::memcpy(&copy, &gMergePrefs, sizeof copy);
    // Three types, then the end of the table.
    for (int32 entry = 0; entry < 10; ++entry)
        SetPrefsInt32(copy, 8636 + 12 * entry, entry < 3 ? entry + 1 : 0);
    SetPrefsText(copy, 8636 + 12 * 2 + 4, 6, PMString("pdf"));
    SetPrefsInt32(copy, 8636 + 12 * 4, 5); // after the end: not listed
    SetPrefsText(copy, 8760, 4, PMString("zz"));
    SetPrefsInt16(copy, 8758, 1);
    copy.oneFileForAllRecords = 0;
    const WidgetID chunk = kLVTROutputPrefsChunkWidgetID;
    const WidgetID affix = kLVTROutputPrefsAffixWidgetID;
    // The first OK fails on the chunk size "abc". Switching to automatic then clamps what was
    // typed: 0 becomes 1 and 300 becomes 250, each shown in the disabled box. The second OK fails
    // on the four-character affix, and the last one passes after the extension and the placement
    // have been changed.
    ExpectView(kLVTROutputPrefsDialogRsrcID,
               {Check(kLVTROutputPrefsFixedWidgetID, "on"), Type(chunk, "abc"), kOK, Type(chunk, "0"),
                Check(kLVTROutputPrefsAutomaticWidgetID, "on"), kShow,
                Check(kLVTROutputPrefsFixedWidgetID, "on"), Type(chunk, "300"),
                Check(kLVTROutputPrefsAutomaticWidgetID, "on"), kShow,
                Check(kLVTROutputPrefsFixedWidgetID, "on"), Type(affix, "abcd"), kOK, Type(affix, "abc"),
                Act(DialogAction::kSelect, kLVTROutputPrefsListWidgetID, "2"),
                Press(kLVTROutputPrefsExtensionButtonWidgetID), Choose(kLVTROutputPrefsPlacementWidgetID, 2),
                kShow, kOK});
    // Error 325 answers the chunk size that is not a number, and error 344 the affix that is too
    // long.
    host::UIScript::ExpectAlert("error 325");
    host::UIScript::ExpectAlert("error 344");
    // The prompt's field holds five characters at most: a sixth typed is dropped.
    ExpectView(253, {Type(WidgetID(0x1B9B67), "a:b"), kOK, Type(WidgetID(0x1B9B67), "pdfxyz"), kOK});
    // Raised by the colon in "a:b"; the prompt stays open and takes the second text.
    host::UIScript::ExpectAlert("may not hold");
    EXPECT_TRUE(RunOutputPrefsDialog(&copy));
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0x1B9E52 edit-text \"1\" disabled"));
    EXPECT_TRUE(HasEvent("widget 0x1B9E52 edit-text \"250\" disabled"));
    EXPECT_TRUE(HasEvent("row 2:"));
    // Rows count from 0, so row 2 is the last of the three listed types.
    EXPECT_FALSE(HasEvent("row 3:"));
    EXPECT_TRUE(HasEvent("widget 0x1B9E4A edit-text \"abc\" disabled"));
    EXPECT_EQ(PrefsText(copy, 8636 + 12 * 2 + 4, 6).GetUTF8String(), "pdfxy");
    EXPECT_EQ(PrefsInt32(copy, 8768), 250);
    EXPECT_EQ(copy.oneFileForAllRecords, 0);
    EXPECT_EQ(PrefsInt16(copy, 8758), 3);
    EXPECT_EQ(PrefsText(copy, 8760, 4).GetUTF8String(), "abc") << "placement none keeps the affix";
}

TEST_F(PrefsDialogs, PDFPlaceCropItemZeroDisablesTheTransparentBox) {
    MergePrefsRecord copy;
    std::memcpy(&copy, &gMergePrefs, sizeof copy);
    // A crop value other than 0, so the first `show` finds the transparent box enabled and the
    // second can show the change.
    SetPrefsInt32(copy, 19628, 2);
    ExpectView(kLVTRPDFPlacePrefsDialogRsrcID,
               {kShow, Choose(kLVTRPDFPlacePrefsCropWidgetID, 0), kShow, kOK});
    EXPECT_TRUE(RunPDFPlacePrefsDialog(&copy));
    ExpectScriptDone();
    std::vector<std::string> lines;
    for (const std::string& event : host::UIScript::Events())
        if (event.find("widget 0x1B9D0E") != std::string::npos)
            lines.push_back(event);
    // One line per `show`; the fatal check protects the two index accesses below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("disabled"), std::string::npos);
    EXPECT_NE(lines[1].find("disabled"), std::string::npos);
    EXPECT_EQ(PrefsInt32(copy, 19628), 0);
}

TEST_F(PrefsDialogs, WithoutAWorkingCopyEachDialogBeepsAndStoresNothing) {
    struct Case {
        const char* what;
        int32 view;
        std::vector<DialogAction> actions;
        // The sub-dialogs' run functions fit this pointer as they are. The main dialog takes a
        // second argument, so its case wraps the call in a lambda without captures.
        bool16 (*run)(MergePrefsRecord*);
    };
    const Case cases[] = {
        {"main",
         kLVTRMainPrefsDialogRsrcID,
         {Check(kLVTRMainPrefsVerifyDataFileWidgetID, "off"), kOK},
         [](MergePrefsRecord* copy) { return RunMainPrefsDialog(copy, nullptr); }},
        {"table tagger",
         kLVTRTableTaggerPrefsDialogRsrcID,
         {Type(WidgetID(0x1B9C08), "x"), kOK},
         RunTableTaggerPrefsDialog},
        {"export", kLVTRExportPrefsDialogRsrcID, {Type(WidgetID(0x1B9CF5), "x"), kOK}, RunExportPrefsDialog},
        {"error", kLVTRErrorPrefsDialogRsrcID, {Choose(WidgetID(0x1B9D02), 2), kOK}, RunErrorPrefsDialog},
        {"name", kLVTRNamePrefsDialogRsrcID, {Type(WidgetID(0x1B9D14), "x"), kOK}, RunNamePrefsDialog},
        {"output",
         kLVTROutputPrefsDialogRsrcID,
         {Type(kLVTROutputPrefsAffixWidgetID, "x"), kOK},
         RunOutputPrefsDialog},
        {"PDF place",
         kLVTRPDFPlacePrefsDialogRsrcID,
         {Choose(kLVTRPDFPlacePrefsCropWidgetID, 5), kOK},
         RunPDFPlacePrefsDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergePrefsRecord copy;
        std::memcpy(&copy, &gMergePrefs, sizeof copy);
        const Bytes live = LiveBytes();
        const Bytes file = FileBytes();
        host::UIScript::Reset();
        host::ResetBeepCount();
        ExpectView(c.view, c.actions);
        // Allocation fails during the run alone. The script and the snapshots are made before it,
        // and the checks come after it is restored, so the failure hits the dialog's own working
        // copy.
        host::MemoryServiceControl::FailAllAllocations(true);
        EXPECT_TRUE(c.run(&copy));
        host::MemoryServiceControl::FailAllAllocations(false);
        ExpectScriptDone();
        EXPECT_GE(host::BeepCount(), 1);
        EXPECT_EQ(LiveBytes(), live);
        EXPECT_EQ(FileBytes(), file);
        // The opener's copy was taken from the live record, which has just been shown unchanged,
        // so equality means the dialog did not write to the copy either.
        EXPECT_EQ(std::memcmp(&copy, &gMergePrefs, sizeof copy), 0);
    }
}
using PrefsAdoption = DocumentCopyFixture;

TEST_F(PrefsAdoption, SwitchingOnTheDocumentDefinitionAdoptsTheEmbeddedCopyAsTheDefault) {
    IDocument* document = NewDocument("Letter");
    ASSERT_NE(document, nullptr);
    // The document links to the definition "Shop" and carries a copy of it with the key field
    // "Sku"; that key field is what identifies the content after the adoption.
    WriteLink(document, "Shop");
    WriteCopy(document, ForeignCopyText("Shop", "Sku"));
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRMainPrefsDialogRsrcID,
                                 {Act(DialogAction::kCheck, kLVTRMainPrefsFixedEmbeddedWidgetID, "on"),
                                  Act(DialogAction::kPress, kOKButtonWidgetID)});
    // Checking the box and pressing OK must do the adoption within this call, since the checks
    // below follow with no further step.
    EXPECT_TRUE(RunMainPrefsDialog(nullptr, nullptr));
    EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    EXPECT_EQ(gMergePrefs.fixedEmbeddedName, 1);
    EXPECT_EQ(Current(), FixedName());
    EXPECT_EQ(KeyFieldOf(FixedName()), "Sku") << "the default definition has the document's content";
    // The document's link has to follow as well: it named "Shop" before and must now name the
    // default definition.
    EXPECT_EQ(FromPString(gDocumentDDFLink.definitionName), FixedName());
}
} // namespace
