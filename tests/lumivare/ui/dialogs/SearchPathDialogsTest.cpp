// The search path dialogs answered from the UI script: the definition's picture search folder (stored
// on OK, kept by a cancelled chooser, refused when its path does not fit) and the global search paths
// of the preferences (ten at most, compacted on OK, nothing kept by Cancel).
#include "DefinitionDialogsFixture.h"
#include "TempFolder.h"
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialog.h"
#include "ui/dialogs/prefs/LVTRPicSearchPathDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// Runs two folder dialogs against real folders on disk and checks which paths and subfolder
// switches reach the stored data. SetUp gives the current definition "People" a known picture
// folder and empties the global path slots. Each test queues the dialog's actions, the folder
// chooser's answer and any alert before it opens the dialog, because the dialog finishes within
// the call. The stored paths are then read back through Pictures and GlobalPaths, and the record
// passed in by the opener is checked as well.
class SearchPathDialogs : public DefinitionDialogsFixture {
protected:
    // The base SetUp has to come first, since the definition is added to what it prepares. The
    // assertion leaves SetUp before the null pointer could be written through.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        RecordDefinition* people = AddDefinition("People");
        ASSERT_NE(people, nullptr);
        std::strcpy(people->fixed.pictureSearch.searchPath, "/old/pictures");
        MakeCurrent("People");
        std::memset(gMergePrefs.globalSearchPaths, 0, sizeof gMergePrefs.globalSearchPaths);
    }

    // Looks the definition up by name on every call, so the result reflects what is stored now and
    // not an earlier copy. It relies on SetUp having added "People". The reference points into the
    // stored definition, which lets a test seed it through a const_cast.
    static const PictureSearchEntry& Pictures() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(PStr("People"), &definition, noErr);
        return definition->fixed.pictureSearch;
    }

    // Reads each slot up to its terminator or its full size, then drops empty slots from the end
    // alone. A gap in the middle stays in the result as an empty string: slots "/a", "", "/b" give
    // three entries, so a list that was not compacted fails the comparison.
    static std::vector<std::string> GlobalPaths(const MergePrefsRecord& prefs = gMergePrefs) {
        std::vector<std::string> paths;
        for (const auto& slot : prefs.globalSearchPaths)
            paths.emplace_back(slot, strnlen(slot, sizeof slot));
        while (!paths.empty() && paths.back().empty())
            paths.pop_back();
        return paths;
    }

    // Clears all slots first, so a shorter list leaves nothing behind from a longer one. The
    // caller must pass no more paths than there are slots, each short enough for its slot with the
    // terminator.
    static void SetGlobalPaths(const std::vector<std::string>& paths) {
        std::memset(gMergePrefs.globalSearchPaths, 0, sizeof gMergePrefs.globalSearchPaths);
        for (size_t i = 0; i < paths.size(); ++i)
            std::strcpy(gMergePrefs.globalSearchPaths[i], paths[i].c_str());
    }

    // A folder that exists, whose path is `length` bytes long (0: any short one), under the test's folder.
    std::string Folder(const std::string& name, size_t length = 0) {
        std::string relative = name;
        // The number of bytes still to add after the test folder, a slash and the name. With a
        // test folder of 30 bytes and the name "fits", a length of 1023 gives 1023 - 30 - 1 - 4 =
        // 988. A length that is already reached gives 0 and the plain name.
        size_t k = length > fFolders.Path().size() + 1 + relative.size()
                       ? length - fFolders.Path().size() - 1 - relative.size()
                       : 0;
        while (k > 0) {
            // One nested folder takes a slash and at most 200 letters, because file systems limit
            // the length of a single name, commonly to 255 bytes.
            size_t n = std::min<size_t>(201, k);
            // A remainder of 1 would leave room for a slash but no name. With 202 bytes to add,
            // this round takes 200 instead of 201 and the next adds "/p".
            if (k - n == 1)
                --n;
            relative += "/" + std::string(n - 1, 'p');
            k -= n;
        }
        return fFolders.Make(relative);
    }

    TempFolder fFolders{"lumivare-searchpaths"};
};

// A cancelled chooser and a cancelled dialog have different effects: after the first, OK still
// stores the subfolder switch beside the old path; after the second, neither changes.
TEST_F(SearchPathDialogs, PictureFolderIsStoredOnOKOnly) {
    struct Case {
        const char* what;
        std::string chosen; // "" cancels the chooser
        DialogAction close;
        std::string stored;
        uint8 subfolders;
    };
    const std::string fits = Folder("fits", 1023);
    // Confirms that Folder hit the exact length, since this case tests the longest path that is
    // accepted.
    ASSERT_EQ(fits.size(), 1023u);
    const std::string chosen = Folder("new");
    const Case cases[] = {
        {"chooser cancelled", "", kOK, "/old/pictures", 1},
        {"dialog cancelled", chosen, kCancel, "/old/pictures", 0},
        {"chosen", chosen, kOK, chosen, 1},
        {"1023 bytes", fits, kOK, fits, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded again in each round, because a case that ends with OK changes the definition the
        // next one starts from.
        std::strcpy(const_cast<PictureSearchEntry&>(Pictures()).searchPath, "/old/pictures");
        const_cast<PictureSearchEntry&>(Pictures()).subDirs = 0;
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPicSearchPathDialogRsrcID,
                                     {Press(kLVTRPicSearchPathChooseWidgetID),
                                      Act(DialogAction::kCheck, kLVTRPicSearchPathSubfoldersWidgetID, "on"),
                                      kShow, c.close});
        host::ExpectFolderChoice(c.chosen, "Picture Search Folder");
        // Starts zeroed, so an empty path after Cancel proves that the dialog did not write to it.
        DefinitionUpdateRecord editor{};
        // The result is true for OK and Cancel alike, so the outcome has to be read from the
        // stored data.
        EXPECT_TRUE(RunPicSearchPathDialog(&editor));
        ExpectScriptDone();
        EXPECT_EQ(std::string(Pictures().searchPath), c.stored);
        EXPECT_EQ(Pictures().subDirs, c.subfolders);
        // The editor's own store keeps what the dialog stored.
        EXPECT_EQ(std::string(editor.definition.pictureSearch.searchPath),
                  c.close.widget == kOKButtonWidgetID ? c.stored : "");
        // The global pointer must be null again after either way of closing, so that nothing from
        // this round is left for the next opening.
        EXPECT_EQ(gPicSearchPathEditorWorkCopy, nullptr);
    }
    EXPECT_TRUE(HasEvent("widget 0x1B9D93 static-text \"People\""));
}

// Goes one byte over the limit for the picture folder and far over it for the global list. In both
// dialogs the alert drops the choice but leaves the dialog open, and the OK that follows stores
// the old path again.
TEST_F(SearchPathDialogs, APathTooLongForItsSlotIsRefused) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPicSearchPathDialogRsrcID,
                                 {Press(kLVTRPicSearchPathChooseWidgetID), kOK});
    const std::string over = Folder("over", 1024);
    ASSERT_EQ(over.size(), 1024u);
    host::ExpectFolderChoice(over);
    host::UIScript::ExpectAlert("longer than 1023 bytes");
    EXPECT_TRUE(RunPicSearchPathDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(std::string(Pictures().searchPath), "/old/pictures");

    SetGlobalPaths({"/a"});
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRGlobalSearchPathsDialogRsrcID,
                                 {Press(kLVTRGlobalSearchPathsAddWidgetID), kOK});
    host::ExpectFolderChoice(Folder("far", 2000));
    host::UIScript::ExpectAlert("longer than 1023 bytes");
    EXPECT_TRUE(RunGlobalSearchPathsDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(GlobalPaths(), (std::vector<std::string>{"/a"}));
}

// Starting from ten rows, removing row 9 and then row 4 leaves eight, and the added folder goes to
// the end as the ninth. "/p5" to "/p8" each move up one slot to close the gap.
TEST_F(SearchPathDialogs, GlobalPathsAreAddedRemovedAndCompacted) {
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("/p" + std::to_string(i));
    SetGlobalPaths(ten);
    gMergePrefs.searchSubfolders = 0;
    // Zeroed at the start, so the paths and the switch found in it afterwards must have come from
    // the dialog's OK.
    MergePrefsRecord opener{};
    // Ten paths: add is disabled; removing the last row selects the new last row.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRGlobalSearchPathsDialogRsrcID,
                                 {kShow, Act(DialogAction::kSelect, kLVTRGlobalSearchPathsListWidgetID, "9"),
                                  Press(kLVTRGlobalSearchPathsRemoveWidgetID),
                                  Act(DialogAction::kSelect, kLVTRGlobalSearchPathsListWidgetID, "4"),
                                  Press(kLVTRGlobalSearchPathsRemoveWidgetID),
                                  Act(DialogAction::kCheck, kLVTRGlobalSearchPathsSubfoldersWidgetID, "on"),
                                  Press(kLVTRGlobalSearchPathsAddWidgetID), kShow, kOK});
    const std::string added = Folder("added");
    // Add is disabled at ten paths, so the script presses it after the removals have made room.
    host::ExpectFolderChoice(added);
    EXPECT_TRUE(RunGlobalSearchPathsDialog(&opener));
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0x1B9DA1 button \"Add...\" disabled"));
    const std::vector<std::string> stored{"/p0", "/p1", "/p2", "/p3", "/p5", "/p6", "/p7", "/p8", added};
    EXPECT_EQ(GlobalPaths(), stored);
    EXPECT_EQ(GlobalPaths(opener), stored);
    EXPECT_EQ(gMergePrefs.searchSubfolders, 1);
    EXPECT_EQ(opener.searchSubfolders, 1);
    EXPECT_EQ(gGlobalSearchPathsOpenerPrefs, nullptr);

    // A cancelled chooser adds nothing; Cancel keeps every path and switch.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRGlobalSearchPathsDialogRsrcID,
        {Press(kLVTRGlobalSearchPathsAddWidgetID), Press(kLVTRGlobalSearchPathsRemoveWidgetID),
         Act(DialogAction::kCheck, kLVTRGlobalSearchPathsSubfoldersWidgetID, "off"), kShow, kCancel});
    // The empty answer cancels the chooser. The Remove that follows works without a selection in
    // the script and takes the first row.
    host::ExpectFolderChoice("");
    EXPECT_TRUE(RunGlobalSearchPathsDialog(nullptr));
    ExpectScriptDone();
    // The first row went in the dialog only.
    EXPECT_TRUE(HasEvent("row 0: \"/p1\""));
    // The nine stored paths minus the removed one leave rows 0 to 7, with the folder added earlier
    // still last.
    EXPECT_TRUE(HasEvent("row 7: \"" + added + "\""));
    EXPECT_EQ(GlobalPaths(), stored);
    EXPECT_EQ(gMergePrefs.searchSubfolders, 1);
}
} // namespace
