// The menu actions that reach companion modules, preferences, scripts and the host, and the states
// that follow document processing, the absent modules and the paired option preference.
#include "foundation/DocumentCopyFixture.h"

#include "DialogActions.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "ICommandProcessor.h"
#include "IPairedOptionPrefs.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "TempFolder.h"
#include "UIScript.h"

#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/ProcessState.h"
#include "ui/menus/LVTRActionStates.h"
#include "ui/menus/LVTRPlugInScripts.h"

#include <boost/filesystem.hpp>

namespace {
// The states and titles the component sets, each entry preset as the host presets it.
class StateList : public IActionStateList {
public:
    // Entries keep the order of the given ids, because states and names are read and set by
    // position.
    explicit StateList(std::vector<uint32> ids) {
        for (uint32 id : ids)
            fEntries.push_back({ActionID(id), -1, PMString()});
    }
    int32 Length() const override { return static_cast<int32>(fEntries.size()); }
    // n must lie between 0 and Length() - 1; the list does no checking of its own.
    ActionID GetNthAction(int32 n) const override { return fEntries[n].id; }
    int32 GetNthActionState(int32 n) const override { return fEntries[n].state; }
    void SetNthActionState(int32 n, int32 state) override { fEntries[n].state = state; }
    PMString GetNthActionName(int32 n) const override { return fEntries[n].name; }
    void SetNthActionName(int32 n, const PMString& name) override { fEntries[n].name = name; }

    struct Entry {
        ActionID id;
        int32 state; // -1: not set
        PMString name;
    };
    std::vector<Entry> fEntries;
};

// There are three ways to the component. Perform takes the menu's route through the action
// manager, Run calls the component directly, and StateOf asks for state and title without running
// anything. The preference helpers read the result from the session or from a document.
class MenuActions : public DocumentCopyFixture {
protected:
    void SetUp() override {
        DocumentCopyFixture::SetUp();
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions);
        // The component is found through one of its action IDs and kept for Run and StateOf.
        fComponent = InterfacePtr<IActionComponent>(fActions->QueryActionComponent(ActionID(0x1B9B00)));
        ASSERT_TRUE(fComponent);
    }
    void TearDown() override {
        // The process state is a global that one test sets to running; left so, it would disable
        // the catalog entries in later tests.
        gProcessState = ProcessState();
        fComponent.reset();
        fActions.reset();
        DocumentCopyFixture::TearDown();
    }
    bool Perform(uint32 action) { return fActions->PerformAction(nullptr, ActionID(action)); }
    // The component's run whatever the state: a module or script may run what the menu disables, and
    // the operating mode decides which actions are registered.
    void Run(uint32 action) { fComponent->DoAction(nullptr, ActionID(action), GSysPoint(), nullptr); }
    // The state the component sets (-1 when it sets none) and the title key it sets (empty for none).
    std::pair<int32, std::string> StateOf(uint32 action) {
        // The list holds one action, so whatever the component sets belongs to it.
        StateList list({action});
        UpdateLumivareActionStates(fComponent.get(), nullptr, &list);
        return {list.fEntries[0].state, list.fEntries[0].name.GetUTF8String()};
    }
    template <class Face> static bool16 SessionPref() {
        // A null document asks for the session's preference. False means off or not there, so a
        // false result alone does not prove that the preference exists.
        InterfacePtr<Face> pref(static_cast<Face*>(QueryPreferences(Face::kDefaultIID, nullptr)));
        return pref && pref->GetFlag();
    }
    template <class Face> static bool16 DocumentPref(IDocument* document) {
        InterfacePtr<Face> pref(static_cast<Face*>(QueryPreferences(Face::kDefaultIID, document)));
        return pref && pref->GetFlag();
    }
    // Scripts written to this folder are the ones the script tests expect to be found.
    std::string OptionsFolder() const { return PluginsFolder() + "/Talvern/Options/VDP"; }

    InterfacePtr<IActionManager> fActions;
    InterfacePtr<IActionComponent> fComponent;
};

// States are compared whole, so a checked entry must carry both flags.
constexpr int32 kChecked = kEnabledAction | kSelectedAction;

TEST_F(MenuActions, EachCompanionEntryNamesItsAbsentModule) {
    const struct {
        uint32 action;
        const char* alert;
    } cases[] = {
        {0x1B9B32, "ODBC data source module"}, {0x1B9BA6, "HTTP data source module"},
        {0x1B9D15, "group picture module"},    {0x1B9D1B, "group picture module"},
        {0x1B9D26, "optimizer module"},        {0x1B9D2A, "index builder module"},
        {0x1B9D2F, "index builder module"},    {0x1B9D14, "The barcode module is not"},
        {0x1B9D47, "2-D barcode module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::FormatID(ActionID(c.action)));
        // A part of the alert's text is enough. Entries that belong to the same module expect the
        // same words.
        host::UIScript::ExpectAlert(c.alert);
        Run(c.action);
        // Checked inside the loop, so that a wrong or missing alert is reported under the action
        // that caused it.
        CheckUIScriptRecord();
    }
}

TEST_F(MenuActions, AFrameActionWithoutOneTextFrameSaysSoAndCallsNoModule) {
    // A document is open with nothing selected, so the refusal is about the frame and not about a
    // missing document.
    NewDocument("No selection");
    host::UIScript::ExpectAlert("Select one text frame for the 2-D barcode");
    Run(0x1B9D22);
    host::UIScript::ExpectAlert("Select one text frame to tag as a data frame");
    Run(0x1B9D24);
    CheckUIScriptRecord();
}

TEST_F(MenuActions, TheOptionPairSwitchesTheSessionsPreferencesWithoutADocument) {
    // Both preferences start off, a state the toggle itself never produces in this test: the runs
    // go from off/off to on/off and then to off/on.
    ASSERT_FALSE(SessionPref<IPairedOptionPref>());
    ASSERT_FALSE(SessionPref<IPairedOptionCompanionPref>());
    EXPECT_EQ(StateOf(0x1B9BA3).first, kEnabledAction);

    EXPECT_TRUE(Perform(0x1B9BA3));
    EXPECT_TRUE(SessionPref<IPairedOptionPref>());
    EXPECT_FALSE(SessionPref<IPairedOptionCompanionPref>());
    EXPECT_EQ(StateOf(0x1B9BA3).first, kChecked);

    EXPECT_TRUE(Perform(0x1B9BA3));
    EXPECT_FALSE(SessionPref<IPairedOptionPref>());
    EXPECT_TRUE(SessionPref<IPairedOptionCompanionPref>());
    // The check mark follows IPairedOptionPref alone: off/off and off/on both show the entry
    // unchecked.
    EXPECT_EQ(StateOf(0x1B9BA3).first, kEnabledAction);
}

TEST_F(MenuActions, TheOptionPairOfTheFrontDocumentIsSetByUndoableCommands) {
    IDocument* document = NewDocument("Options");
    // The same action as in the session test; with a document in front it writes that document's
    // preferences.
    EXPECT_TRUE(Perform(0x1B9BA3));
    EXPECT_TRUE(DocumentPref<IPairedOptionPref>(document));
    EXPECT_FALSE(DocumentPref<IPairedOptionCompanionPref>(document));
    EXPECT_EQ(StateOf(0x1B9BA3).first, kChecked);
    EXPECT_TRUE(Perform(0x1B9BA3));
    EXPECT_FALSE(DocumentPref<IPairedOptionPref>(document));
    EXPECT_TRUE(DocumentPref<IPairedOptionCompanionPref>(document));
    EXPECT_FALSE(SessionPref<IPairedOptionPref>()) << "the session's stay";

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(processor);
    // Two undo steps take back just the second run, one for each preference of the pair: off/on
    // returns to on/off, the state after the first run.
    ASSERT_EQ(processor->Undo(GetDataBase(document)), kSuccess);
    ASSERT_EQ(processor->Undo(GetDataBase(document)), kSuccess);
    EXPECT_TRUE(DocumentPref<IPairedOptionPref>(document));
    EXPECT_FALSE(DocumentPref<IPairedOptionCompanionPref>(document));
}

TEST_F(MenuActions, ThePreferenceTogglesFlipTheirByteAndCheckMark) {
    // The last entry works the other way round: its check mark shows while the byte is 0.
    const struct {
        uint32 action;
        uint8* byte;
        bool checkedWhenSet;
    } cases[] = {
        {0x1B9B0C, &gMergePrefs.drawTagBars, true},
        {0x1B9BA5, &gMergePrefs.showValuesAfterAssign, true},
        {0x1B9BB3, &gMergePrefs.drawRuleAndStyleBars, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::FormatID(ActionID(c.action)));
        // Any non-zero byte counts as set.
        *c.byte = 7;
        // Cleared for each case, so the value read at the end belongs to this action's two runs.
        gViewRedrawRequest = 0;
        EXPECT_TRUE(Perform(c.action));
        // The toggle goes by zero or non-zero: 7 becomes 0, where flipping the lowest bit would
        // give 6. The second run then writes 1.
        EXPECT_EQ(*c.byte, 0);
        EXPECT_EQ(StateOf(c.action).first, c.checkedWhenSet ? kEnabledAction : kChecked);
        EXPECT_TRUE(Perform(c.action));
        EXPECT_EQ(*c.byte, 1);
        EXPECT_EQ(StateOf(c.action).first, c.checkedWhenSet ? kChecked : kEnabledAction);
        // Of the three, 0x1B9BB3 alone asks for a redraw, and the value is 1 after two runs, so it
        // is a flag and not a count.
        EXPECT_EQ(gViewRedrawRequest, c.action == 0x1B9BB3 ? 1 : 0);
    }
}

TEST_F(MenuActions, TheShortcutsEntryOpensTheHostsShortcutEditor) {
    EXPECT_TRUE(Perform(0x1B9B22));
    EXPECT_TRUE(HasEventContaining("shortcut editor opened"));
}

TEST_F(MenuActions, ALauncherWhoseScriptIsNowhereNamesIt) {
    host::UIScript::ExpectAlert("The script \"TLW Packager Launcher.jsxbin\" was not found");
    // True although the script is missing: the result says that the action was run, not that a
    // script was.
    EXPECT_TRUE(Perform(0x1B9D48));
    CheckUIScriptRecord();
}

TEST_F(MenuActions, AScriptThatIsThereNeedsTheScriptingModule) {
    // Creates the parent folders as well; without them the script file could not be written.
    boost::filesystem::create_directories(OptionsFolder());
    WriteWholeFile(OptionsFolder() + "/TLW Convert Text Patterns.jsx", "// patterns");
    NewDocument("Patterns");
    // This alert, not the one about a missing script, shows that the file was found. The script's
    // content plays no part.
    host::UIScript::ExpectAlert("Scripting support is not installed");
    EXPECT_TRUE(Perform(0x1B9C04));
    CheckUIScriptRecord();
}

TEST_F(MenuActions, AScriptNameLongerThanAPascalStringIsNotFoundNeverCut) {
    // 255 bytes: found and handed to the (absent) scripting module.
    const std::string fits = std::string(251, 'f') + ".jsx";
    boost::filesystem::create_directories(OptionsFolder());
    WriteWholeFile(OptionsFolder() + "/" + fits, "// fits");
    host::UIScript::ExpectAlert("Scripting support is not installed");
    // Called directly because the name is made up here; kNoTranslate keeps it from being looked up
    // as a key.
    RunPlugInScript(PMString::FromUTF8(fits, PMString::kNoTranslate));
    CheckUIScriptRecord();
    // 256 bytes: cut to 255 it would name the file above.
    host::UIScript::ExpectAlert("The script \"" + fits + "x\" was not found");
    // 251 letters, ".jsx" and one more "x" make 256 bytes. The 255-byte file is still in the
    // folder, so a shortened name would find it and bring the other alert.
    RunPlugInScript(PMString::FromUTF8(fits + "x", PMString::kNoTranslate));
    CheckUIScriptRecord();
}

TEST_F(MenuActions, CatalogProcessingEntriesWaitForADocumentAndForTheRunningOne) {
    // The entries pass through three phases: disabled without a document, enabled with one, and
    // disabled again while a document is being processed.
    const uint32 entries[] = {0x1B9BA8, 0x1B9BA9, 0x1B9BAB};
    for (uint32 action : entries)
        EXPECT_EQ(StateOf(action).first, kDisabled_Unselected) << host::FormatID(ActionID(action));
    NewDocument("Catalog");
    for (uint32 action : entries)
        EXPECT_EQ(StateOf(action).first, kEnabledAction) << host::FormatID(ActionID(action));
    // Set by hand in place of a real run; TearDown resets it.
    gProcessState.processRunning = 1;
    for (uint32 action : entries)
        EXPECT_EQ(StateOf(action).first, kDisabled_Unselected) << host::FormatID(ActionID(action));
}

TEST_F(MenuActions, AbsentModulesLeaveTheirEntriesEnabledAndTheirTitlesAsRegistered) {
    // The entries stay enabled without their modules, so a user can choose one and be told which
    // module is absent.
    for (uint32 action : {0x1B9D2A, 0x1B9D2B, 0x1B9D2D, 0x1B9D2F, 0x1B9D15, 0x1B9D19})
        EXPECT_EQ(StateOf(action).first, kEnabledAction) << host::FormatID(ActionID(action));
    EXPECT_EQ(StateOf(0x1B9D2C), (std::pair<int32, std::string>{kEnabledAction, ""}));
    // Without a frame the 2-D barcode keeps its create title and its remove entry stays as registered.
    NewDocument("Frames");
    // StateOf does not translate, so the title is compared as its key.
    EXPECT_EQ(StateOf(0x1B9D22),
              (std::pair<int32, std::string>{kEnabledAction, "0x1B9D00kLVTR2DBarCodeCreateMenuKey"}));
    EXPECT_EQ(StateOf(0x1B9D23).first, -1);
    EXPECT_EQ(StateOf(0x1B9D24), (std::pair<int32, std::string>{-1, ""}));
    // State and title are set independently: this entry gets a title while its state stays at -1,
    // and the one before gets neither.
    EXPECT_EQ(StateOf(0x1B9D0F), (std::pair<int32, std::string>{-1, "0x1B9D00kLVTRMarkAsVariableMenuKey"}));
}
} // namespace
