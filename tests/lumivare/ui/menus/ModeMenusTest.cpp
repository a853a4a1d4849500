// The menus of each operating mode, the states of their actions, and the main palette's face: what a
// mode switch changes, what it keeps, and how the palette follows it.
#include "InProgramLumivare.h"

#include "IActionManager.h"
#include "IControlView.h"
#include "IPaletteUtils.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "MenuControl.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/menus/LVTRMenuInstall.h"
#include "ui/menus/LVTRModeMenus.h"
#include "ui/menus/LVTROutputFormatMenu.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>

namespace {
using Lines = std::vector<std::string>;

// The tests switch the mode with SwitchModuleMode and compare the menus with lines of text, each
// giving position, action, title and state. The palette tests call LayoutPaletteForMode directly
// or wait for the idle refresh, then measure the panel and its widgets. Mode, language and the
// laid-out flag are globals shared by the code and the tests, and TearDown puts them back for the
// next test.
constexpr char kMain[] = "Main:&0x1B9B00kLVTRMainMenuKey";
// Menu paths are built from untranslated keys joined by colons; a submenu's path is its parent's
// path with one more key.
constexpr char kPopup[] = "0x1B9B00kLVTRInternalPopupMenuNameKey";

class ModeMenus : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fPanels = InterfacePtr<IPanelMgr>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fPanels);
    }
    void TearDown() override {
        fPanels.reset();
        // These globals outlive the host that each test starts, so a mode or language left set
        // would shape the next test's menus and palette.
        gOperatingMode = 0;
        gEnglishInterface = 1;
        gPaletteLaidOut = 0;
        InProgramLumivare::TearDown();
    }

    // The entries of the menu itself (not those of its submenus), one line each.
    static Lines TopEntries(const char* path) {
        std::vector<host::MenuEntry> entries;
        std::string problem;
        // A failure comes back as a line of text, so the comparison in the test prints the reason
        // instead of just an empty list.
        if (!host::ShowMenu(path, &entries, &problem))
            return {"problem: " + problem};
        Lines lines;
        for (const host::MenuEntry& entry : entries)
            if (entry.depth == 0)
                lines.push_back(host::DescribeMenuEntry(entry));
        return lines;
    }
    // Returns a default entry when nothing matches, so Has compares the action again instead of
    // trusting the result.
    static host::MenuEntry EntryOf(const char* path, uint32 action) {
        std::vector<host::MenuEntry> entries;
        std::string problem;
        host::ShowMenu(path, &entries, &problem);
        // The kind is tested too, because separators carry action IDs of their own, such as
        // 0x1B9B13.
        for (const host::MenuEntry& entry : entries)
            if (entry.action.Get() == action && entry.kind == host::MenuEntry::kItem)
                return entry;
        return host::MenuEntry();
    }
    static bool Has(const char* path, uint32 action) { return EntryOf(path, action).action.Get() == action; }
    // Returns the first line that begins with the given text and the lines after it, count in all.
    // Callers pass "5 " with its blank, which matches position 5 but not 5.1 or 50.
    static Lines Slice(const Lines& lines, const std::string& first, size_t count) {
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.rfind(first, 0) == 0; });
        if (at == lines.end())
            return {"no entry " + first};
        // Stops at the end of the list when fewer than count lines are left.
        return Lines(at, at + std::min<size_t>(count, lines.end() - at));
    }

    IControlView* Widget(uint32 id) {
        // The holder names the palette by its ID, and the widget is then looked up inside that
        // palette.
        const TLWPaletteHolder palette{kLVTRMainPaletteWidgetID};
        return TLWFindPanelWidget(&palette, WidgetID(id));
    }
    PMRect PaletteFrame() { return fPanels->GetPanelFromWidgetID(kLVTRMainPaletteWidgetID)->GetFrame(); }
    std::string PaletteTitle() {
        InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
        PMString title = palettes->GetPaletteTitle(kLVTRMainPaletteWidgetID);
        title.Translate();
        return title.GetUTF8String();
    }

    InterfacePtr<IPanelMgr> fPanels;
};

TEST_F(ModeMenus, StartUpAppliesTheSavedModeAndEachSwitchExchangesOnlyTheModeItems) {
    // A fresh preference record names no mode: the VDP menus.
    EXPECT_EQ(Slice(TopEntries(kMain), "5 ", 4),
              (Lines{"5 0x1B9D00 \"Sequence Page Items...\" disabled",
                     "6 0x1B9D01 \"Change Sequence Number...\" disabled", "7 0x1B9B13 \"-\" separator",
                     "10 0x1B9D03 \"Merge...\" enabled"}));
    EXPECT_TRUE(Has(kPopup, 0x1B9D34));
    EXPECT_FALSE(Has(kMain, 0x1B9B11));
    // Taken before the first switch, to be compared after both switches.
    const Lines common = TopEntries("Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRHelpMenuKey");

    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    // The separator at 7 is in both lists: it belongs to the shared items, and the mode's own
    // entries change around it.
    EXPECT_EQ(
        Slice(TopEntries(kMain), "5 ", 4),
        (Lines{"5 0x1B9B11 \"Assign Placeholder...\" disabled", "6 0x1B9B12 \"Change Keys...\" disabled",
               "7 0x1B9B13 \"-\" separator", "8 0x1B9B14 \"Process Document...\" enabled"}));
    // An entry must be gone from both menus, so finding it in either one fails the check.
    for (uint32 vdp : {0x1B9D00u, 0x1B9D01u, 0x1B9D03u, 0x1B9D0Du, 0x1B9D34u, 0x1B9D48u})
        EXPECT_FALSE(Has(kMain, vdp) || Has(kPopup, vdp)) << std::hex << vdp;
    EXPECT_TRUE(Has(kPopup, 0x1B9BA8));
    EXPECT_TRUE(Has("Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRSetupMenuKey", 0x1B9B1D));

    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
    EXPECT_FALSE(Has(kMain, 0x1B9B11));
    EXPECT_FALSE(Has(kPopup, 0x1B9BA8));
    EXPECT_FALSE(Has("Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRSetupMenuKey", 0x1B9B1D));
    EXPECT_TRUE(Has(kMain, 0x1B9D03));
    // The shared set stayed as it was: one Help menu, one About.
    EXPECT_EQ(TopEntries("Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRHelpMenuKey"), common);
    // The content is checked as well, since two empty lists would also have been equal.
    EXPECT_EQ(common, (Lines{"1 0x1B9BA1 \"About Lumivare...\" enabled"}));
}

TEST_F(ModeMenus, SwitchesKeepTheUsersShortcutSetAndItsShortcutsLive) {
    InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(shortcuts);
    const PMString mine("Mine", PMString::kNoTranslate);
    shortcuts->AddShortcutToSet(mine, ActionID(0x1B9D35), PMString("Ctrl+Alt+B", PMString::kNoTranslate));
    // The 7 is stored along with the set's name; both are read back after the mode switches as
    // "Mine 7".
    ASSERT_TRUE(shortcuts->SetCurrentShortcutSet(mine, 7));
    ASSERT_EQ(shortcuts->CountShortcutsOfAction(ActionID(0x1B9D35)), 1);

    // Removing an action's shortcuts clears them live only: setting the set again brings them back.
    shortcuts->RemoveShortcutsOfAction(ActionID(0x1B9D35));
    // The live shortcut is gone while the set keeps its copy, which the next call puts back.
    EXPECT_EQ(shortcuts->CountShortcutsOfAction(ActionID(0x1B9D35)), 0);
    ASSERT_TRUE(shortcuts->SetCurrentShortcutSet(mine, 7));
    EXPECT_EQ(shortcuts->CountShortcutsOfAction(ActionID(0x1B9D35)), 1);
    // No shortcut was added to a set of this name, so it cannot be made current, and "Mine" stays.
    EXPECT_FALSE(shortcuts->SetCurrentShortcutSet(PMString("Theirs", PMString::kNoTranslate), 1));

    // The build entry is the VDP mode's: it goes with the Catalog mode and comes back with its shortcut.
    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    // The action itself is unregistered, not merely taken out of the menu, so its shortcut has to
    // be laid again when the VDP mode returns.
    EXPECT_FALSE(actions->IsValidAction(ActionID(0x1B9D35)));
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
    PMString name;
    int32 value = 0;
    shortcuts->GetCurrentShortcutSet(&name, &value);
    EXPECT_EQ(name.GetUTF8String() + " " + std::to_string(value), "Mine 7");
    // Exactly one: the return to the VDP mode must neither lose the shortcut nor add it twice. The
    // assertion also guards the index 0 used next.
    ASSERT_EQ(shortcuts->CountShortcutsOfAction(ActionID(0x1B9D35)), 1);
    EXPECT_EQ(shortcuts->GetNthShortcutOfAction(ActionID(0x1B9D35), 0).GetUTF8String(), "Ctrl+Alt+B");
}

TEST_F(ModeMenus, APopupItemForEachRegisteredDeviceUpToTheFirstEmptySlot) {
    // PDF, then a device registered with a non-zero second field, then PostScript after a free slot.
    for (OutputDeviceEntry& device : gMergePrefs.outputDevices)
        device = OutputDeviceEntry{};
    gMergePrefs.outputDevices[0].deviceID = 11007;
    gMergePrefs.outputDevices[1].deviceID = 11001;
    // This non-zero value keeps the device in slot 1 from getting an item, but does not end the
    // walk as an empty slot does.
    gMergePrefs.outputDevices[1].registeredValue4 = 1;
    // Slot 2 was left empty, so the walk over the devices ends there and never reaches this one.
    gMergePrefs.outputDevices[3].deviceID = 11011;
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
    const host::MenuEntry pdf = EntryOf(kPopup, 0x1B9D31);
    EXPECT_EQ(pdf.action.Get(), 0x1B9D31u);
    // The position is checked too, as each format has a fixed place in the popup: 9 here, 11 for
    // the device added below.
    EXPECT_EQ(pdf.position, 9.0);
    for (uint32 other : {0x1B9D30u, 0x1B9D32u, 0x1B9D33u})
        EXPECT_FALSE(Has(kPopup, other)) << std::hex << other;

    // A device that registers later gets its item at once; the Catalog mode takes them all away.
    AddOutputFormatMenuItem(11003);
    EXPECT_EQ(EntryOf(kPopup, 0x1B9D33).position, 11.0);
    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    EXPECT_FALSE(Has(kPopup, 0x1B9D31));
    EXPECT_FALSE(Has(kPopup, 0x1B9D33));
}

TEST_F(ModeMenus, AStartUpAfterAnotherInTheSameProcessInstallsTheSharedMenusAgain) {
    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    // Together these two calls act out a second start-up while the host keeps running.
    RemovePlugInMenus();
    InstallMainMenus();
    // The skeleton alone: nothing of the Catalog mode, nor of the shared set, stays.
    EXPECT_EQ(TopEntries(kMain),
              (Lines{"1 0x0 \"View\" submenu", "2 0x1B9B0F \"-\" separator", "14 0x0 \"Utilities\" submenu",
                     "16 0x1B9B9E \"-\" separator", "17 0x0 \"Help\" submenu"}));
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    // One action of the Catalog mode and one of the shared set: removing the menus must unregister
    // both kinds.
    EXPECT_FALSE(actions->IsValidAction(ActionID(0x1B9BA8)));
    EXPECT_FALSE(actions->IsValidAction(ActionID(0x1B9D10)));

    // The switch has to install the shared set along with the VDP items. Had the removal not made
    // the code forget that the set was once installed, 0x1B9D10 would stay missing.
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
    EXPECT_TRUE(Has(kMain, 0x1B9B18));
    EXPECT_TRUE(Has("Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRViewMenuKey", 0x1B9D10));
    EXPECT_TRUE(actions->IsValidAction(ActionID(0x1B9D10)));
}

TEST_F(ModeMenus, StatesFollowTheDocumentThePreferencesAndThePalette) {
    struct Case {
        uint32 action;
        const char* menu;
        // The whole line is compared, so a changed position or title fails as surely as a changed
        // state.
        std::string line;
    };
    const char* view = "Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRViewMenuKey";
    const char* setup = "Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRSetupMenuKey";
    const char* link =
        "Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTRUtilsMenuKey:&0x1B9B00kLVTRLinkUtilsMenuKey";
    gMergePrefs.drawTagBars = 0;
    // Without a document: the merges and the link utilities are off, the set-up stays on.
    const Case withoutDocument[] = {
        {0x1B9D34, kPopup, "13 0x1B9D34 \"Merge Current Document\" disabled"},
        {0x1B9D03, kPopup, "12.1 0x1B9D03 \"Merge...\" enabled"},
        {0x1B9B19, setup, "1 0x1B9B19 \"Record Definitions...\" enabled"},
        {0x1B9C01, link, "9 0x1B9C01 \"Convert Variable Links to Text Tags\" disabled"},
        {0x1B9B2A, link, "1 0x1B9B2A \"Clear Selection Range\" disabled"},
        {0x1B9D10, view, "1 0x1B9D10 \"Lumivare Palette\" enabled"},
    };
    // A position belongs to the menu, not to the action: 0x1B9D03 stands at 10 in the main menu
    // and at 12.1 in the popup.
    for (const Case& c : withoutDocument)
        EXPECT_EQ(host::DescribeMenuEntry(EntryOf(c.menu, c.action)), c.line);

    // Checked: the palette while it is shown, and a set preference byte.
    fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID);
    EXPECT_EQ(host::DescribeMenuEntry(EntryOf(view, 0x1B9D10)),
              "1 0x1B9D10 \"Lumivare Palette\" enabled checked");
    std::string problem;
    // Choosing the entry while the palette is shown hides it, and the check mark goes with it.
    ASSERT_TRUE(host::ChooseMenuAction(view, ActionID(0x1B9D10), &problem)) << problem;
    EXPECT_FALSE(fPanels->IsPanelWithWidgetIDShown(kLVTRMainPaletteWidgetID));
    EXPECT_EQ(host::DescribeMenuEntry(EntryOf(view, 0x1B9D10)), "1 0x1B9D10 \"Lumivare Palette\" enabled");
}

TEST_F(ModeMenus, StatesLeaveTheEngineStatusAlone) {
    // Set to 0 first, so that a value found afterwards must come from showing the two menus, which
    // works out the states of their entries.
    LastStatus = 0;
    TopEntries(kMain);
    TopEntries(kPopup);
    EXPECT_EQ(LastStatus, 0);
}

TEST_F(ModeMenus, TheVdpFaceFollowsTheExpandedByteAndTheInterfaceLanguage) {
    fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID);
    struct Case {
        uint8 expanded;
        int16 english;
        PMReal width, height;
        PMRect key;
    };
    // Collapsing changes the height alone, from 308 to 142. The other language widens the palette
    // by 99, from 362 to 461, and moves the key widget from 303 to 395, so its place is not simply
    // shifted by the added width.
    const Case cases[] = {
        {1, 1, 362, 308, PMRect{303, 6, 354, 23}},
        {0, 1, 362, 142, PMRect{303, 6, 354, 23}},
        {1, 0, 461, 308, PMRect{395, 6, 447, 23}},
    };
    for (const Case& c : cases) {
        // The trace number joins both settings: 11 is expanded and English, 1 is collapsed and
        // English, 10 is expanded and not English.
        SCOPED_TRACE(int(c.expanded) * 10 + c.english);
        gMergePrefs.paletteExpanded = c.expanded;
        gEnglishInterface = c.english;
        LayoutPaletteForMode(kOperatingModeVDP);
        EXPECT_EQ(PaletteTitle(), "Lumivare VDP");
        EXPECT_EQ(PaletteFrame().Width(), c.width);
        EXPECT_EQ(PaletteFrame().Height(), c.height);
        // The palette can be resized while expanded; the collapsed face has a fixed size.
        EXPECT_EQ(fPanels->IsPanelResizable(kLVTRMainPaletteWidgetID), c.expanded != 0);
        EXPECT_TRUE(fPanels->IsPanelWithWidgetIDShown(kLVTRMainPaletteWidgetID));
        const PMRect key = Widget(0x1B9B02)->GetFrame();
        // The left and right edges are compared; the top and bottom in the table are not.
        EXPECT_EQ(key.left, c.key.left);
        EXPECT_EQ(key.right, c.key.right);
        // The lower rows sit 22 below the price-style row.
        EXPECT_EQ(Widget(0x1B9B1E)->GetFrame().top, 22 + 101);
        // One widget from each face: the VDP one must show and the Catalog one must be hidden. The
        // Catalog test checks the reverse.
        EXPECT_TRUE(Widget(0x1B9E92)->IsVisible());
        EXPECT_FALSE(Widget(0x1B9B1F)->IsVisible());
    }
    // The last case was expanded, so the collapsed height must be kept from one layout to the next
    // and not taken from the current frame.
    EXPECT_EQ(gPaletteCollapsedHeight, 142);
    EXPECT_EQ(gPaletteMinExpandedHeight, 308);
}

TEST_F(ModeMenus, TheCatalogFaceAndItsButtonRow) {
    fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID);
    gMergePrefs.paletteExpanded = 1;
    // The byte picks the side of the button row: 0 puts its first checked button at 8, 1 puts it
    // at 288.
    for (uint8 right : {0, 1}) {
        gMergePrefs.paletteButtonRow = right;
        // As a mode switch does: the mode is set before the palette takes its face.
        gOperatingMode = kOperatingModeCatalog;
        LayoutPaletteForMode(kOperatingModeCatalog);
        EXPECT_EQ(PaletteTitle(), "Lumivare Catalog");
        EXPECT_EQ(PaletteFrame().Width(), 362);
        EXPECT_EQ(PaletteFrame().Height(), 294);
        // Fixed in size although paletteExpanded is 1, unlike the VDP face.
        EXPECT_FALSE(fPanels->IsPanelResizable(kLVTRMainPaletteWidgetID));
        EXPECT_TRUE(fPanels->IsPanelWithWidgetIDShown(kLVTRMainPaletteWidgetID));
        EXPECT_EQ(Widget(0x1B9B0F)->GetFrame().left, right ? 288 : 8);
        EXPECT_TRUE(Widget(0x1B9B1F)->IsVisible());
        EXPECT_FALSE(Widget(0x1B9E92)->IsVisible());
        EXPECT_FALSE(Widget(0x1B9B19)->IsVisible());
        // The same key widget serves both faces; in the Catalog face its text must be empty.
        InterfacePtr<ITextControlData> key(Widget(0x1B9B02), UseDefaultIID());
        EXPECT_TRUE(key->GetString().empty());
    }
}

TEST_F(ModeMenus, ASwitchWhileThePaletteIsHiddenWaitsForThePaletteToBeSeen) {
    // Pretends that the palette already has its face, so that the 0 below must come from the
    // switch.
    gPaletteLaidOut = 1;
    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    EXPECT_EQ(gPaletteLaidOut, 0);
    // The menus change at once, while the hidden palette keeps its old title.
    EXPECT_NE(PaletteTitle(), "Lumivare Catalog");
    EXPECT_TRUE(Has(kMain, 0x1B9B11));

    // An idle run while the palette is hidden must leave the work pending, with the flag still 0.
    IdleRefreshPaletteAndPreview();
    EXPECT_EQ(gPaletteLaidOut, 0);
    fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID);
    // With the palette shown, this idle run lays out the face for the current mode and sets the
    // flag, so later runs can tell that the work is done.
    IdleRefreshPaletteAndPreview();
    EXPECT_EQ(gPaletteLaidOut, 1);
    EXPECT_EQ(PaletteTitle(), "Lumivare Catalog");
    EXPECT_EQ(PaletteFrame().Height(), 294);
}
} // namespace
