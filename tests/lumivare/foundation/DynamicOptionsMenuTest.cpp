// The dynamic Options menus: the entries of the menu description files in the Options folders,
// rebuilt each time a menu that holds them opens.
#include "InProgramLumivare.h"

#include "IActionManager.h"
#include "IActionStateList.h"
#include "ILocaleSetting.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MenuControl.h"
#include "UIScript.h"
#include "foundation/options/LVTRDynamicOptionsMenu.h"
#include "foundation/prefs/LVTROperatingMode.h"

#include <boost/filesystem.hpp>

namespace {
using Lines = std::vector<std::string>;

// A description file of one "en-US" set whose Options menu holds `items`.
std::string MenuFile(const std::string& items, const std::string& declaration = R"(<?xml version="1.0"?>)") {
    // The items go in as they are, so a test can also pass elements that are not menu items. The
    // declaration is a parameter because one test needs a file in another encoding.
    return declaration + R"(<tlwMenus><tlwMenuSet language="en-US"><tlwMenu id="Options">)" + items +
           "</tlwMenu></tlwMenuSet></tlwMenus>";
}

// An entry without a script is disabled: by default each runs one.
std::string Entry(const std::string& name, const std::string& script = "run.jsx") {
    // Nothing is escaped here, so names and scripts must not contain quotes, ampersands or angle
    // brackets.
    return R"(<tlwMenuItem name=")" + name + R"(" script=")" + script + R"("/>)";
}

// Holds the action manager and the plug-in's entry list for the tests. They write description
// files, open the menu through Show, and compare the lines; the list and the action manager then
// show what the rebuild registered.
class DynamicOptionsMenu : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions);
        InterfacePtr<IActionComponent> component(fActions->QueryActionComponent(kLVTROptionsDynamicActionID));
        // The entry list is asked for on the same boss that handles the dynamic menu action, so
        // the tests see the very list that a rebuild fills.
        fList = InterfacePtr<ITLWActionIDToPMStringData>(component.get(), UseDefaultIID());
        ASSERT_TRUE(fList) << "the menu boss holds the entry list";
    }
    void TearDown() override {
        // One test switches the mode, so it is put back for the next. The interface pointers are
        // released before the base class takes down the session they belong to.
        gOperatingMode = 0;
        fList.reset();
        fActions.reset();
        InProgramLumivare::TearDown();
    }

    // The file of an Options subfolder: "VDP", "Catalog" or "Custom".
    void WriteMenus(const std::string& folder, const std::string& text) {
        const std::string path = PluginsFolder() + "/Talvern/Options/" + folder;
        // Creating a folder that exists is no error, so a test may call this again to replace a
        // file between two openings of the menu.
        boost::filesystem::create_directories(path);
        WriteWholeFile(path + "/TLWMenus.xml", text);
    }
    static void SetLocale(const char* locale) {
        InterfacePtr<ILocaleSetting> setting(GetExecutionContextSession(), UseDefaultIID());
        setting->SetLocale(PMLocaleId(locale));
    }
    // A failure to open the menu comes back as a line of text, so the comparison in the test
    // prints the reason.
    static Lines Show(const char* path = kLVTROptionsMenuPath) {
        std::vector<host::MenuEntry> entries;
        std::string problem;
        if (!host::ShowMenu(path, &entries, &problem))
            return {"problem: " + problem};
        // The plug-in's own items of the mode, with what their submenus hold, stand around the entries.
        Lines lines;
        bool own = false;
        for (const host::MenuEntry& entry : entries) {
            // Ownership is decided at the top level and carried over to the deeper entries that
            // follow, so the contents of a plug-in submenu are dropped with it and those of a
            // dynamic submenu are kept. Both ends of the ID range belong to the dynamic entries.
            if (entry.depth == 0)
                own = entry.action.Get() < kLVTRFirstDynamicOptionsActionID.Get() ||
                      entry.action.Get() > kLVTRLastDynamicOptionsActionID.Get();
            if (!own)
                lines.push_back(host::DescribeMenuEntry(entry));
        }
        return lines;
    }
    std::string ScriptOf(uint32 id) const {
        PMString script, name;
        // "(none)" means the ID is not in the list, while an empty result means an entry that has
        // no script.
        return fList->Find(ActionID(id), script, name) ? script.GetUTF8String() : "(none)";
    }

    InterfacePtr<IActionManager> fActions;
    InterfacePtr<ITLWActionIDToPMStringData> fList;
};

TEST_F(DynamicOptionsMenu, TheEntryListKeepsOneEntryPerIDInOrder) {
    ActionID last;
    // The return values run opposite ways: GetLastID gives 1 for an empty list and 0 on success,
    // while Find gives 1 when the ID is present and 0 when it is not.
    EXPECT_EQ(fList->GetLastID(last), 1);
    EXPECT_EQ(last, ActionID());
    fList->Add(ActionID(5), PMString("a.jsx"), PMString("A"));
    fList->Add(ActionID(6), PMString("b.jsx"), PMString("B"));
    fList->Add(ActionID(5), PMString("other.jsx"), PMString("Other")); // present: nothing
    fList->Add(ActionID(7), PMString(""), PMString("C"));
    // Four calls to Add leave three entries, as the second one for ID 5 is ignored and the first
    // script and name stay. An empty script does not keep an entry out.
    EXPECT_EQ(fList->GetCount(), 3);
    PMString script("untouched"), name("untouched");
    // When the ID is not found, both output strings keep what the caller had in them.
    EXPECT_EQ(fList->Find(ActionID(9), script, name), 0);
    EXPECT_EQ(script.GetUTF8String(), "untouched");
    EXPECT_EQ(fList->Find(ActionID(5), script, name), 1);
    EXPECT_EQ(script.GetUTF8String() + "|" + name.GetUTF8String(), "a.jsx|A");
    fList->Remove(ActionID(6));
    // Removing an ID that is not in the list changes nothing. Taking out 6 moves 7 from index 2 to
    // index 1.
    fList->Remove(ActionID(9));
    EXPECT_EQ(fList->IndexOf(ActionID(7)), 1) << "the order of the others stays";
    EXPECT_EQ(fList->IndexOf(ActionID(6)), -1);
    EXPECT_EQ(fList->GetLastID(last), 0);
    EXPECT_EQ(last, ActionID(7));
}

TEST_F(DynamicOptionsMenu, TheMenuSetAndTheMenuAreChosenAsTheFileSays) {
    // French stands first, so taking simply the first set would fail the German row, which must
    // fall back to en-US. The locale is written "fr_FR" and the file says "fr-FR"; the two must
    // still match.
    const std::string twoLanguages =
        R"(<tlwMenus><tlwMenuSet language="fr-FR"><tlwMenu id="Options">)" + Entry("Français") +
        R"(</tlwMenu></tlwMenuSet><tlwMenuSet language="en-US"><tlwMenu id="Options">)" + Entry("English") +
        "</tlwMenu></tlwMenuSet></tlwMenus>";
    const struct {
        const char* label;
        const char* locale;
        // In the 8-bit row the name is split after the E7 byte, because a hex escape would
        // otherwise read the following "a" as one more digit.
        std::string file;
        // A line holds position, action ID, name and state. In the last row the separator element
        // takes nothing, while the picture item takes position 12 but no ID, so "Two" stands at 13
        // with the ID right after that of "One".
        Lines lines;
    } cases[] = {
        {"the interface language's set", "fr_FR", twoLanguages, {"11 0x1B9B39 \"Français\" enabled"}},
        {"else the en-US set", "de_DE", twoLanguages, {"11 0x1B9B39 \"English\" enabled"}},
        {"a language in any case",
         "de_DE",
         R"(<tlwMenus><tlwMenuSet language="EN-us"><tlwMenu id="Options">)" + Entry("Any Case") +
             "</tlwMenu></tlwMenuSet></tlwMenus>",
         {"11 0x1B9B39 \"Any Case\" enabled"}},
        {"the last en-US set, and a set without a language matches nothing",
         "en_GB",
         R"(<tlwMenus><tlwMenuSet><tlwMenu id="Options">)" + Entry("No Language") +
             R"(</tlwMenu></tlwMenuSet><tlwMenuSet language="en-US"><tlwMenu id="Options">)" +
             Entry("First") +
             R"(</tlwMenu></tlwMenuSet><tlwMenuSet language="en-US"><tlwMenu id="Options">)" + Entry("Last") +
             "</tlwMenu></tlwMenuSet></tlwMenus>",
         {"11 0x1B9B39 \"Last\" enabled"}},
        {"no set qualifies",
         "de_DE",
         R"(<tlwMenus><tlwMenuSet language="fr-FR"><tlwMenu id="Options">)" + Entry("Français") +
             "</tlwMenu></tlwMenuSet></tlwMenus>",
         {}},
        {"another plug-in's menu is skipped, one without a plug-in name is taken",
         "en_US",
         R"(<tlwMenus><tlwMenuSet language="en-US"><tlwMenu pluginName="Other" id="Options">)" +
             Entry("Theirs") + R"(</tlwMenu><tlwMenu id="Options">)" + Entry("Ours") +
             R"(</tlwMenu><tlwMenu pluginName="Lumivare" id="Options">)" + Entry("Second") +
             "</tlwMenu></tlwMenuSet></tlwMenus>",
         {"11 0x1B9B39 \"Ours\" enabled"}},
        {"the menu's id is compared exactly",
         "en_US",
         R"(<tlwMenus><tlwMenuSet language="en-US"><tlwMenu pluginName="" id="options">)" + Entry("Lower") +
             "</tlwMenu></tlwMenuSet></tlwMenus>",
         {}},
        {"an 8-bit file's names are platform text",
         "en_US",
         MenuFile(Entry("Fran\xE7"
                        "ais"),
                  R"(<?xml version="1.0" encoding="windows-1252"?>)"),
         {"11 0x1B9B39 \"Français\" enabled"}},
        {"other elements are ignored; an item of another type takes its position",
         "en_US",
         R"(<note/><tlwMenus><readme/><tlwMenuSet language="en-US"><tlwMenu id="Options"><comment/>)" +
             Entry("One") +
             R"(<tlwMenuSeparator name="Not an item"/><tlwMenuItem type="picture" name="Pic"/>)" +
             Entry("Two") + "</tlwMenu></tlwMenuSet></tlwMenus>",
         {"11 0x1B9B39 \"One\" enabled", "13 0x1B9B3A \"Two\" enabled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The locale and the file are both changed without a restart; opening the menu reads them
        // afresh.
        SetLocale(c.locale);
        WriteMenus("VDP", c.file);
        EXPECT_EQ(Show(), c.lines);
    }
}

TEST_F(DynamicOptionsMenu, EntriesSeparatorsAndSubmenusTakeIDsAndPositionsInTurn) {
    WriteMenus("VDP", MenuFile(Entry("One", "one.jsx") + R"(<tlwMenuItem type="submenu" name="Sub">)" +
                               Entry("A", "a.jsx") + Entry("B", "") + "</tlwMenuItem>" + Entry("-", "") +
                               R"(<tlwMenuItem type="entry" name="Two" script="two.jsx"/>)"));
    // Positions run on through the submenu: "Sub" is 12, its entries 13 and 14, and the separator
    // 15. A submenu uses up no ID, so "Sub" shows 0x1B9B3A, which its first entry "A" then takes.
    // The separator does use one, 0x1B9B3C.
    const Lines main = {
        "11 0x1B9B39 \"One\" enabled",  "12 0x1B9B3A \"Sub\" submenu", "  13 0x1B9B3A \"A\" enabled",
        "  14 0x1B9B3B \"B\" disabled", "15 0x1B9B3C \"-\" separator", "16 0x1B9B3D \"Two\" enabled",
    };
    EXPECT_EQ(Show(), main);
    // The two spaces in the expected text come from "B", which is in the list with an empty
    // script.
    EXPECT_EQ(ScriptOf(0x1B9B39) + " " + ScriptOf(0x1B9B3A) + " " + ScriptOf(0x1B9B3B) + " " +
                  ScriptOf(0x1B9B3D),
              "one.jsx a.jsx  two.jsx");
    EXPECT_EQ(fActions->GetActionState(ActionID(0x1B9B3C)), kDisabled_Unselected)
        << "a separator is registered disabled";
    EXPECT_EQ(fActions->GetActionArea(ActionID(0x1B9B39)).GetUTF8String(), "0x1B9B00Tessaro Menu:Options");
    // Four entries and the separator make five; the submenu itself is not in the list.
    EXPECT_EQ(fList->GetCount(), 5);
    EXPECT_EQ(Show(), main) << "opening again shows each entry once";

    // The pop-up's Options menu starts at 12.3 in the VDP mode, and takes the entries over.
    EXPECT_EQ(Show(kLVTRPopupOptionsMenuPath)[0], "12.3 0x1B9B39 \"One\" enabled");
    EXPECT_EQ(fList->GetCount(), 5);

    // Another dynamic action takes every entry back and adds none.
    InterfacePtr<IActionComponent> component(fActions->QueryActionComponent(kLVTROptionsDynamicActionID));
    InterfacePtr<IDynamicMenu> menu(component.get(), UseDefaultIID());
    // The ID is one below the first entry's. The rebuild still clears the list and unregisters the
    // five actions, so clearing comes before the check of which action was asked for.
    menu->RebuildMenu(ActionID(0x1B9B38), nullptr);
    EXPECT_EQ(fList->GetCount(), 0);
    for (uint32 id = 0x1B9B39; id <= 0x1B9B3D; ++id)
        EXPECT_FALSE(fActions->IsValidAction(ActionID(id)));
}

TEST_F(DynamicOptionsMenu, TheCustomFileFollowsTheModeFile) {
    const std::string custom = MenuFile(Entry("Mine", "mine.jsx") + Entry("Also Mine"));
    WriteMenus("Custom", custom);
    WriteMenus("VDP", "");
    // The custom entries start at 11, just as if there were no mode file.
    EXPECT_EQ(Show(), (Lines{"11 0x1B9B39 \"Mine\" enabled", "12 0x1B9B3A \"Also Mine\" enabled"}))
        << "an empty mode file adds nothing and says nothing";
    EXPECT_EQ(Show(), (Lines{"11 0x1B9B39 \"Mine\" enabled", "12 0x1B9B3A \"Also Mine\" enabled"}));

    WriteMenus("VDP", MenuFile(R"(<tlwMenuItem type="submenu" name="Empty"/>)" + Entry("Mode")));
    // The empty submenu takes position 11 but no ID, so "Mode" has 0x1B9B39 as well. The custom
    // file goes on from there with position 13 and ID 0x1B9B3A.
    EXPECT_EQ(Show(), (Lines{"11 0x1B9B39 \"Empty\" submenu", "12 0x1B9B39 \"Mode\" enabled",
                             "13 0x1B9B3A \"Mine\" enabled", "14 0x1B9B3B \"Also Mine\" enabled"}));

    // The Catalog mode reads its own folder, and the pop-up starts at 7.2 there.
    gOperatingMode = 1;
    WriteMenus("Catalog", MenuFile(Entry("Catalogue")));
    // In the pop-up the whole part of the position counts up from 7 to 9, and the .2 stays the
    // same.
    EXPECT_EQ(Show(kLVTRPopupOptionsMenuPath),
              (Lines{"7.2 0x1B9B39 \"Catalogue\" enabled", "8.2 0x1B9B3A \"Mine\" enabled",
                     "9.2 0x1B9B3B \"Also Mine\" enabled"}));
}

TEST_F(DynamicOptionsMenu, AFileThatIsNotXMLIsReportedOnEveryRebuildAndTheOtherStillCounts) {
    WriteMenus("VDP", "<tlwMenus><tlwMenuSet language=\"en-US\">");
    WriteMenus("Custom", MenuFile(Entry("Mine")));
    // The second pass shows that the alert is not held back after its first showing, and that the
    // custom entries are not doubled by a rebuild in which one file failed.
    for (int pass = 0; pass < 2; ++pass) {
        host::UIScript::ExpectAlert("menu description file", "OK");
        EXPECT_EQ(Show(), (Lines{"11 0x1B9B39 \"Mine\" enabled"}));
    }
    // No folder at all is no fault.
    boost::filesystem::remove_all(PluginsFolder() + "/Talvern");
    // Both files are gone now; the menu opens without an alert and without the entries of the last
    // rebuild.
    EXPECT_EQ(Show(), Lines{});
}

TEST_F(DynamicOptionsMenu, AFileLargerThanAMenuMayBeIsReportedUnreadAndTheOtherStillCounts) {
    WriteMenus("VDP", MenuFile(Entry("Theirs")));
    WriteMenus("Custom", MenuFile(Entry("Mine")));
    // Sparse: the size alone must stop the read, before any memory is asked for.
    boost::filesystem::resize_file(PluginsFolder() + "/Talvern/Options/VDP/TLWMenus.xml", uintmax_t(1) << 40);
    host::UIScript::ExpectAlert("larger than the 4 MB", "OK");
    EXPECT_EQ(Show(), (Lines{"11 0x1B9B39 \"Mine\" enabled"}));
}

TEST_F(DynamicOptionsMenu, NoEntryTakesAnIDPastTheReservedHundred) {
    std::string many;
    // 99 entries leave room for exactly one more. The limit is thus reached inside the custom
    // file, which shows that both files draw on the same hundred IDs.
    for (int n = 0; n < 99; ++n)
        many += Entry("Entry " + std::to_string(n));
    WriteMenus("VDP", MenuFile(many));
    // After "Hundredth" come a submenu, an entry inside it and one more entry. None of them may
    // appear, not even the submenu's title without its contents.
    WriteMenus("Custom", MenuFile(Entry("Hundredth") + R"(<tlwMenuItem type="submenu" name="Late">)" +
                                  Entry("Inside") + "</tlwMenuItem>" + Entry("Too Many")));
    const Lines lines = Show();
    ASSERT_EQ(lines.size(), 100u);
    // The hundredth entry is 99 steps after the first: position 11 + 99 = 110, and ID 0x1B9B39 +
    // 99 = 0x1B9B9C. The next ID, 0x1B9B9D, must stay unregistered.
    EXPECT_EQ(lines.back(), "110 0x1B9B9C \"Hundredth\" enabled");
    EXPECT_FALSE(fActions->IsValidAction(ActionID(0x1B9B9D)));
    EXPECT_EQ(fList->GetCount(), 100);
    // With all the IDs in use, a second opening works only if the old entries give theirs back
    // before the new ones are added.
    EXPECT_EQ(Show().size(), 100u) << "the hundred go and come back whole";
}
} // namespace
