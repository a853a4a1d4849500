// The preflight report dialog on the plug-in's real view: its rows and counts from the asset uses of
// a preflight, the layout in and out of the merge flow, and what each way of closing it answers.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/preflight/AssetTracking.h"
#include "ui/dialogs/reports/LVTRPreflightReportDialog.h"
#include "walkers/assets/LVTRAssetList.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Fills the asset list, runs the report dialog from a script and looks for exact widget lines in
// what the host recorded. Used adds an asset together with one use of it, Run opens the dialog and
// returns its lines, and Has searches them. The asset list, the tracking state and the merge
// state's finished flag outlive a dialog, so the fixture and the tests put them back. Tracking has
// to be started before Used can record a use.
const DialogAction kShow = Act(DialogAction::kShow);
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);

class PreflightReportDialog : public InProgramLumivare {
protected:
    // The list is emptied before tracking starts, so a test begins without assets. If tracking
    // fails to start, the fatal check keeps the test body from running, while TearDown still does.
    void SetUp() override {
        StartWithLumivare();
        ClearAssetList();
        ASSERT_EQ(StartAssetTracking(nullptr, noErr), noErr);
        host::UIScript::Reset();
    }
    void TearDown() override {
        StopAssetTracking(noErr);
        ClearAssetList();
        InProgramLumivare::TearDown();
    }

    // An asset and one use of it by a picture link.
    static void Used(const std::string& name, const std::string& path, int32 code = kAssetNotFetched,
                     int32 verified = kAssetNotVerified) {
        AssetFetchInfo info;
        info.code = code;
        info.verified = verified;
        // AddOrUpdateAsset reports the asset's place in the list here, and AddAssetUse below needs
        // it to tie the use to that asset.
        int32 index = -1;
        AddOrUpdateAsset(PMString::FromUTF8(name, PMString::kNoTranslate),
                         PMString::FromUTF8(path, PMString::kNoTranslate), 1, kAssetGenericFile, &info,
                         &index);
        auto record = std::make_unique<ExtractionRecord>();
        const PStr link("Photo");
        // Copies as many bytes as the record's field holds, not just the text, so the PStr buffer
        // must be at least that large.
        std::memcpy(record->name, link.bytes, sizeof record->name);
        record->type = 1;
        // The name goes in as bytes with a byte count, so an accented letter in UTF-8 counts as
        // two. A failure here leaves Used but not the test that called it.
        ASSERT_EQ(AddAssetUse(record.get(), 1, reinterpret_cast<const uint8*>(name.data()),
                              static_cast<int32>(name.size()), 1, index, nullptr, noErr),
                  noErr);
    }

    // Runs the dialog in its mode; the widget lines of its first `show`.
    static std::vector<std::string> Run(int16 mode, std::vector<DialogAction> actions, uint8* cancelled) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPreflightReportDialogRsrcID, std::move(actions));
        *cancelled = RunPreflightReportDialog(mode);
        // Lines of every `show` in the run end up in this one list, in event order. A test that
        // shows the dialog twice can therefore find both states in it.
        std::vector<std::string> lines;
        const std::string prefix = "dialog 0x1B9B00 view 299:   ";
        for (const std::string& event : host::UIScript::Events())
            if (event.rfind(prefix, 0) == 0)
                lines.push_back(event.substr(prefix.size()));
        const std::vector<std::string> failures = host::UIScript::Failures();
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        // Clears the events, so a test that calls Run repeatedly gets the lines of the latest run
        // alone.
        host::UIScript::Reset();
        return lines;
    }
    // Compares whole lines, so a state suffix matters: a line ending in "Cancel\" hidden" does not
    // satisfy a search for the plain Cancel button.
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& each : lines)
            if (each == line)
                return true;
        return false;
    }
};

TEST_F(PreflightReportDialog, AnEmptyListShowsNoneTwiceAndDisablesTheActions) {
    // Starts at 1 so that the 0 checked below must have been written by the dialog.
    uint8 cancelled = 1;
    const std::vector<std::string> shown = Run(kPreflightReportNormalMode, {kShow, kOK}, &cancelled);
    EXPECT_EQ(cancelled, 0);
    for (const char* line :
         {"widget 0x1B9EDD static-text \"File Name\"", "widget 0x1B9EE1 list-box (row -1 of 0)",
          "widget 0x1B9DE8 static-text \"None\"", "widget 0x1B9DEA static-text \"None\"",
          "widget 0x1B9EDC button \"Save Report...\" disabled",
          "widget 0x1B9EED button \"Save Asset List...\" disabled",
          "widget 0x1DB447 button \"Verify Again\" disabled", "widget 0xFE0102 button \"Cancel\" hidden",
          "widget 0xFE0101 button \"OK\""})
        EXPECT_TRUE(Has(shown, line)) << line;
}

// Which uses count as problems and what each row shows of its asset.
TEST_F(PreflightReportDialog, RowsCountMissingDamagedAndUnansweredAssetsAsProblems) {
    // The six uses cover the status rules: a path gives "OK", no path "Missing", a path verified
    // as missing "Damaged", a URL with code 200 "OK*" and one with 404 "Missing". The upper-case
    // HTTPS is still taken as a URL, which is shown whole, while a path is cut to its file name.
    Used("/pics/found.png", "/pics/found.png");
    Used("missing.png", "");
    Used("broken.tif", "/pics/broken.tif", kAssetNotFetched, kAssetVerifiedMissing);
    Used("http://example.test/a.jpg", "", 200);
    Used("HTTPS://example.test/b.jpg", "", 404);
    Used("name \xC3\xA9 \"quoted\"", "");
    uint8 cancelled = 1;
    const std::vector<std::string> shown =
        Run(kPreflightReportNormalMode,
            {kShow, Act(DialogAction::kSelect, kLVTRPreflightListWidgetID, "1"), kShow, kOK}, &cancelled);
    EXPECT_EQ(cancelled, 0);
    const std::vector<std::string> rows = {
        "  row 0: \"found.png\" \"Generic\" \"Picture\" \"OK\"",
        "  row 1: \"missing.png\" \"Generic\" \"Picture\" \"Missing\"",
        "  row 2: \"broken.tif\" \"Generic\" \"Picture\" \"Damaged\"",
        "  row 3: \"http://example.test/a.jpg\" \"Generic\" \"Picture\" \"OK*\"",
        "  row 4: \"HTTPS://example.test/b.jpg\" \"Generic\" \"Picture\" \"Missing\"",
        "  row 5: \"name \xC3\xA9 \\\"quoted\\\"\" \"Generic\" \"Picture\" \"Missing\"",
    };
    for (const std::string& row : rows)
        EXPECT_TRUE(Has(shown, row)) << row;
    // Files and URLs together give this combined title; a list of URLs alone gives "URL", and an
    // empty one "File Name".
    EXPECT_TRUE(Has(shown, "widget 0x1B9EDD static-text \"File Name or URL\""));
    EXPECT_TRUE(Has(shown, "widget 0x1B9DE8 static-text \"6\""));
    // Rows 1, 2, 4 and 5 are the problems; "OK" and "OK*" do not count.
    EXPECT_TRUE(Has(shown, "widget 0x1B9DEA static-text \"4\""));
    // Row 0 is selected at opening and shows its path; a row without a path shows its name.
    EXPECT_TRUE(Has(shown, "widget 0x1B9EE4 static-text \"/pics/found.png\""));
    EXPECT_TRUE(Has(shown, "widget 0x1B9EE4 static-text \"missing.png\""));
}

TEST_F(PreflightReportDialog, OnlyURLsTitleTheNameColumnURL) {
    // The fetched URL is no problem, so the problem count reads "None" rather than 0.
    Used("http://example.test/a.jpg", "", 200);
    uint8 cancelled = 1;
    const std::vector<std::string> shown = Run(kPreflightReportNormalMode, {kShow, kOK}, &cancelled);
    EXPECT_TRUE(Has(shown, "widget 0x1B9EDD static-text \"URL\""));
    EXPECT_TRUE(Has(shown, "widget 0x1B9DEA static-text \"None\""));
}

// In the merge flow the dialog offers Continue and Cancel and leaves the run to its caller; outside it
// OK and Escape alike end the run. Neither way changes the preferences.
TEST_F(PreflightReportDialog, ClosingAnswersTheFlowItOpenedIn) {
    struct Case {
        const char* name;
        int16 mode;
        DialogAction close;
        uint8 cancelled;
        const char* okTitle;
        bool endsRun;
    };
    // Cancel in the flow and Escape outside both report cancelled, yet only the runs outside the
    // flow set the finished flag. The two results are therefore expected separately.
    const Case cases[] = {
        {"Continue in the flow", kPreflightReportInformationMode, kOK, 0, "Continue", false},
        {"Cancel in the flow", kPreflightReportInformationMode, kCancel, 1, "Continue", false},
        {"OK outside", kPreflightReportNormalMode, kOK, 0, "OK", true},
        {"Escape outside", kPreflightReportNormalMode, Act(DialogAction::kEscape), 1, "OK", true},
    };
    const MergePrefsRecord before = gMergePrefs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is global and the cases outside the flow set it, so it is cleared for each
        // case.
        gMergeState.finished = 0;
        // Neither of the two possible answers, so a dialog that wrote nothing would fail the
        // check.
        uint8 cancelled = 9;
        const std::vector<std::string> shown = Run(c.mode, {kShow, c.close}, &cancelled);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_TRUE(Has(shown, std::string("widget 0xFE0101 button \"") + c.okTitle + "\""));
        EXPECT_EQ(Has(shown, "widget 0xFE0102 button \"Cancel\""), c.mode == kPreflightReportInformationMode);
        // The asset list is empty here, which disables the button in both modes; the "hidden" at
        // the end is what tells the flow apart.
        EXPECT_EQ(Has(shown, "widget 0x1B9EDC button \"Save Report...\" disabled hidden"),
                  c.mode == kPreflightReportInformationMode);
        EXPECT_EQ(gMergeState.finished != 0, c.endsRun);
    }
    gMergeState.finished = 0;
    EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0);
}
} // namespace
