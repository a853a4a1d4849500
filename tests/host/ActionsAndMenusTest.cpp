// The session's actions and menus: registration, menu paths and positions, the states a component
// gives its actions before a menu shows, dynamic menus rebuilt as they open, choosing an item, and the
// actions and menus of resource files.
#include "HostFixture.h"

#include "CActionComponent.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MenuControl.h"
#include "SessionImplementations.h"
#include "StringTable.h"

#include <boost/filesystem.hpp>

#include <functional>

namespace {
constexpr ImplementationID kTestComponentImpl{0x7D0101};
constexpr ImplementationID kTestDynamicMenuImpl{0x7D0102};

// What the test component and dynamic menu did and are to do.
struct ComponentScript {
    // DoAction appends here in call order, so a test sees which actions ran and also how often.
    std::vector<ActionID> done;
    std::vector<std::vector<ActionID>> asked; // the actions of each state update
    // When left empty, UpdateActionStates only records the list and leaves its entries as they
    // arrived.
    std::function<void(IActionStateList*)> states;
    std::vector<ActionID> rebuilt;
    // Runs after the ID is recorded in rebuilt. When empty, the dynamic menu keeps whatever items
    // it has.
    std::function<void(ActionID)> rebuild;
};
// Shared by both classes below, because the host creates them from their registered
// implementations and the tests never construct one themselves. SetUp replaces the whole script. A
// function stored here stays until then, so one that captures a test's locals must not be run
// after that test's body has ended.
ComponentScript gScript;

class TestComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    // Copies the IDs out before the script runs, so asked holds what the manager passed in,
    // whatever the script then does to the list. One element is added per call, which lets
    // asked.size() count the updates.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
        std::vector<ActionID> ids;
        for (int32 n = 0; n < list->Length(); ++n)
            ids.push_back(list->GetNthAction(n));
        gScript.asked.push_back(ids);
        if (gScript.states)
            gScript.states(list);
    }
    void DoAction(IActiveContext* context, ActionID id, GSysPoint, IPMUnknown*) override {
        // The context has to be there even when PerformAction is given a null first argument, as
        // the choosing test does.
        EXPECT_NE(context, nullptr);
        gScript.done.push_back(id);
    }
};

class TestDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    using CPMUnknown::CPMUnknown;
    void RebuildMenu(ActionID id, IPMUnknown*) override {
        gScript.rebuilt.push_back(id);
        if (gScript.rebuild)
            gScript.rebuild(id);
    }
};

// Opens the menu and describes its entries, one line each, with the entries of submenus indented
// below them. A failure comes back as a single "problem: " line, so both outcomes are compared in
// the same way; an empty result means a menu that opened with nothing in it. Each call is a real
// opening: it has states updated and dynamic menus rebuilt, so an extra call changes the counts in
// gScript.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<host::MenuEntry> entries;
    std::string problem;
    if (!host::ShowMenu(path, &entries, &problem))
        return {"problem: " + problem};
    std::vector<std::string> lines;
    for (const host::MenuEntry& entry : entries)
        lines.push_back(host::DescribeMenuEntry(entry));
    return lines;
}

// The flag keeps the string from being looked up as a key. Levels written with & in a menu path
// are still resolved when the menu is shown.
PMString Text(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

class ActionsAndMenus : public HostFixture {
protected:
    // The host has to be running before implementations can be added to its session, and both are
    // added before the interfaces are queried, so that fComponent finds TestComponent. The menu
    // manager is queried from the action manager, not from the session.
    void SetUp() override {
        gScript = ComponentScript();
        StartHost();
        std::string problem;
        ASSERT_TRUE(host::AddSessionImplementation(
            host::SessionImplementationOf<TestComponent>(IID_IACTIONCOMPONENT, kTestComponentImpl), &problem))
            << problem;
        ASSERT_TRUE(host::AddSessionImplementation(
            host::SessionImplementationOf<TestDynamicMenu>(IID_IDYNAMICMENU, kTestDynamicMenuImpl), &problem))
            << problem;
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        fMenus = InterfacePtr<IMenuManager>(fActions.get(), UseDefaultIID());
        fComponent = InterfacePtr<IActionComponent>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions && fMenus && fComponent);
    }
    // The references are released in the reverse order of their query and before the base fixture
    // tears down, so none of them keeps a session object alive beyond its session.
    void TearDown() override {
        fComponent.reset();
        fMenus.reset();
        fActions.reset();
        HostFixture::TearDown();
    }

    // Registers under the test component with a fixed area and returns the manager's answer,
    // kFalse for a refusal.
    bool16 Add(uint32 id, const char* name, bool16 enabled = kTrue) {
        return fActions->AddAction(fComponent.get(), ActionID(id), Text(name), Text("Test:Area"), enabled);
    }
    // The path names the menu that takes the item. Two endings are special: a last level "-" makes
    // a separator, and a trailing colon, as in "Main:Menu:Sub:", declares the submenu Sub itself
    // at the given position.
    bool16 Item(uint32 id, const char* path, PMReal position, bool16 dynamic = kFalse) {
        return fMenus->AddMenuItem(ActionID(id), Text(path), position, dynamic);
    }

    InterfacePtr<IActionManager> fActions;
    InterfacePtr<IMenuManager> fMenus;
    InterfacePtr<IActionComponent> fComponent;
};

TEST_F(ActionsAndMenus, AnActionIsRegisteredOnceUntilItIsRemoved) {
    EXPECT_TRUE(Add(0x7D0201, "First"));
    EXPECT_FALSE(Add(0x7D0201, "Again")) << "an ID is registered once";
    EXPECT_FALSE(Add(0, "Zero"));
    // An action without a component is refused, and the check of 0x7D0202 below shows that the
    // failed call left no entry behind.
    EXPECT_FALSE(fActions->AddAction(nullptr, ActionID(0x7D0202), Text("None"), Text(""), kTrue));
    EXPECT_TRUE(fActions->IsValidAction(ActionID(0x7D0201)));
    EXPECT_FALSE(fActions->IsValidAction(ActionID(0x7D0202)));
    EXPECT_EQ(fActions->GetActionName(ActionID(0x7D0201)).GetUTF8String(), "First");
    EXPECT_EQ(fActions->GetActionArea(ActionID(0x7D0201)).GetUTF8String(), "Test:Area");
    EXPECT_EQ(fActions->GetActionState(ActionID(0x7D0201)), kEnabledAction);
    InterfacePtr<IActionComponent> component(fActions->QueryActionComponent(ActionID(0x7D0201)));
    EXPECT_EQ(component.get(), fComponent.get());

    fActions->RemoveAction(ActionID(0x7D0201));
    // A second removal of the same ID has to pass without effect.
    fActions->RemoveAction(ActionID(0x7D0201));
    EXPECT_FALSE(fActions->IsValidAction(ActionID(0x7D0201)));
    // An unregistered ID has the state 0, neither enabled nor selected.
    EXPECT_EQ(fActions->GetActionState(ActionID(0x7D0201)), 0);
    EXPECT_TRUE(Add(0x7D0201, "Back")) << "a removed ID is free again";
}

TEST_F(ActionsAndMenus, ItemsKeepPositionOrderAndPathsMakeTheirLevels) {
    host::StringTable::Add("kTestMenuKey", "Test Menu");
    host::StringTable::Add("kToolsKey", "Tools");
    // The low hex digit names the action: 0x7D0203 & 0xF is 3, which gives "Action 3".
    for (uint32 id : {0x7D0201u, 0x7D0202u, 0x7D0203u, 0x7D0204u, 0x7D0205u})
        ASSERT_TRUE(Add(id, ("Action " + std::to_string(id & 0xF)).c_str()));
    const char* menu = "Main:&kTestMenuKey";
    EXPECT_TRUE(Item(0x7D0201, menu, 12.3));
    // This places the item first for now; adding it again at 13 further down takes it from first
    // to last.
    EXPECT_TRUE(Item(0x7D0202, menu, 7.2));
    EXPECT_TRUE(Item(0x7D0203, menu, 11));
    EXPECT_TRUE(Item(0x7D0204, menu, 11)) << "an equal position comes after";
    EXPECT_TRUE(Item(0x7D0209, "Main:&kTestMenuKey:-", 8)) << "a separator needs no action";
    // The submenu's level is made where its item needs it, and declared later at its place.
    EXPECT_TRUE(Item(0x7D0205, "Main:&kTestMenuKey:&kToolsKey", 1));
    // The trailing colon moves the existing Tools level to 9. The item already inside it keeps its
    // own position 1, since positions count within one level only.
    EXPECT_TRUE(Item(0, "Main:&kTestMenuKey:&kToolsKey:", 9));
    EXPECT_TRUE(Item(0x7D0202, menu, 13)) << "adding an item again moves it";
    // The action is registered, so these two refusals come from the paths: one has an empty level
    // in the middle, the other is empty.
    EXPECT_FALSE(Item(0x7D0201, "Main::Tools", 1));
    EXPECT_FALSE(Item(0x7D0201, "", 1));

    // Items at 11 stand in the order they were added, and 0x7D0202 shows up once, at 13 and no
    // longer at 7.2. The separator's ID was never registered, yet it is listed.
    EXPECT_EQ(Lines(menu), (std::vector<std::string>{
                               "8 0x7D0209 \"-\" separator",
                               "9 0x0 \"Tools\" submenu",
                               "  1 0x7D0205 \"Action 5\" enabled",
                               "11 0x7D0203 \"Action 3\" enabled",
                               "11 0x7D0204 \"Action 4\" enabled",
                               "12.3 0x7D0201 \"Action 1\" enabled",
                               "13 0x7D0202 \"Action 2\" enabled",
                           }));
    // The same tree from one level up, indented two spaces more. The Test Menu level was made by
    // an item at 12.3 but stands at 1 itself: a level that nobody declared does not take the
    // position of its first item.
    EXPECT_EQ(Lines("Main"), (std::vector<std::string>{
                                 "1 0x0 \"Test Menu\" submenu",
                                 "  8 0x7D0209 \"-\" separator",
                                 "  9 0x0 \"Tools\" submenu",
                                 "    1 0x7D0205 \"Action 5\" enabled",
                                 "  11 0x7D0203 \"Action 3\" enabled",
                                 "  11 0x7D0204 \"Action 4\" enabled",
                                 "  12.3 0x7D0201 \"Action 1\" enabled",
                                 "  13 0x7D0202 \"Action 2\" enabled",
                             }));
    // The message quotes the path as it was given, with the key unresolved.
    EXPECT_EQ(Lines("Main:&kNoSuchKey"),
              (std::vector<std::string>{"problem: there is no menu \"Main:&kNoSuchKey\""}));
    // A trailing colon has a meaning when adding an item, but it names no menu that could be
    // shown.
    EXPECT_EQ(Lines("Main:&kTestMenuKey:"),
              (std::vector<std::string>{"problem: there is no menu \"Main:&kTestMenuKey:\""}));
}

TEST_F(ActionsAndMenus, RemovingAnItemTakesASubmenuWithWhatItHolds) {
    ASSERT_TRUE(Add(0x7D0201, "Kept"));
    ASSERT_TRUE(Add(0x7D0202, "Inside"));
    Item(0x7D0201, "Main:Menu", 1);
    // Declares Sub under the ID 0x7D0202, and it is by this ID that the submenu is removed below.
    // The next line puts an item with the same ID inside Sub, so the removal has to match the
    // entry at the level it names.
    Item(0x7D0202, "Main:Menu:Sub:", 2);
    Item(0x7D0202, "Main:Menu:Sub", 1);
    Item(0x7D0201, "Main:Menu:Sub", 2);
    // No such level exists, so nothing may happen; in particular the item 0x7D0201 in Main:Menu
    // must stay.
    fMenus->RemoveMenuItem(Text("Main:Menu:Sub:Nowhere"), ActionID(0x7D0201));
    fMenus->RemoveMenuItem(Text("Main:Menu"), ActionID(0x7D0202));
    EXPECT_EQ(Lines("Main:Menu"), (std::vector<std::string>{"1 0x7D0201 \"Kept\" enabled"}));

    // An item whose action went stays, without a title, until its menu drops it.
    fActions->RemoveAction(ActionID(0x7D0201));
    EXPECT_EQ(Lines("Main:Menu"), (std::vector<std::string>{"1 0x7D0201 \"\" disabled"}));
    // An item can still be removed by its ID after its action is gone.
    fMenus->RemoveMenuItem(Text("Main:Menu"), ActionID(0x7D0201));
    // Empty rather than a "problem: " line: the menu outlives its last item.
    EXPECT_TRUE(Lines("Main:Menu").empty());
}

TEST_F(ActionsAndMenus, TheComponentSetsStatesAndTitlesBeforeTheMenuShows) {
    ASSERT_TRUE(Add(0x7D0201, "Plain"));
    ASSERT_TRUE(Add(0x7D0202, "Checked"));
    ASSERT_TRUE(Add(0x7D0203, "Renamed"));
    // The name alone makes this a separator in the listing, as its menu path has no "-" level. It
    // is also registered disabled, which the check in the script below relies on.
    ASSERT_TRUE(Add(0x7D0204, "-", kFalse));
    ASSERT_TRUE(Add(0x7D0205, "Switched off"));
    // The low digit of the ID serves as position, so the items stand at 1 to 5.
    for (uint32 id = 0x7D0201; id <= 0x7D0205; ++id)
        Item(id, "Main:Menu", id & 0xF);
    gScript.states = [](IActionStateList* list) {
        for (int32 n = 0; n < list->Length(); ++n) {
            EXPECT_EQ(list->GetNthActionState(n),
                      list->GetNthAction(n) == ActionID(0x7D0204) ? kDisabled_Unselected : kEnabledAction)
                << "entries come as registered";
            if (list->GetNthAction(n) == ActionID(0x7D0202))
                list->SetNthActionState(n, kEnabledAction | kSelectedAction);
            if (list->GetNthAction(n) == ActionID(0x7D0203))
                list->SetNthActionName(n, PMString("New Title", PMString::kNoTranslate));
            if (list->GetNthAction(n) == ActionID(0x7D0205))
                list->SetNthActionState(n, kDisabled_Unselected);
        }
        list->SetNthActionState(99, kEnabledAction); // outside the list: no effect
    };
    EXPECT_EQ(Lines("Main:Menu"), (std::vector<std::string>{
                                      "1 0x7D0201 \"Plain\" enabled",
                                      "2 0x7D0202 \"Checked\" enabled checked",
                                      "3 0x7D0203 \"New Title\" enabled",
                                      "4 0x7D0204 \"-\" separator",
                                      "5 0x7D0205 \"Switched off\" disabled",
                                  }));
    ASSERT_EQ(gScript.asked.size(), 1u) << "one call for all of a component's actions";
    EXPECT_EQ(gScript.asked[0].size(), 5u);
    // What the component set while the menu opened stays readable from the manager afterwards,
    // both the state and the title.
    EXPECT_EQ(fActions->GetActionState(ActionID(0x7D0202)), kEnabledAction | kSelectedAction);
    EXPECT_EQ(fActions->GetActionName(ActionID(0x7D0203)).GetUTF8String(), "New Title");

    // A later update starts again from the registered state.
    gScript.states = nullptr;
    // Index 1 is the second line. With no script the check mark is gone, so a selected state does
    // not carry over from one opening to the next.
    EXPECT_EQ(Lines("Main:Menu")[1], "2 0x7D0202 \"Checked\" enabled");
}

TEST_F(ActionsAndMenus, ChoosingAnItemRunsItsActionWhenAUserCould) {
    ASSERT_TRUE(Add(0x7D0201, "Run"));
    ASSERT_TRUE(Add(0x7D0202, "Off"));
    Item(0x7D0201, "Main:Menu", 1);
    Item(0x7D0202, "Main:Menu", 2);
    // Neither this ID nor 0x7D0203 is registered as an action; a separator and a submenu do
    // without one.
    Item(0x7D0209, "Main:Menu:-", 3);
    Item(0x7D0203, "Main:Menu:Sub:", 4);
    // 0x7D0202 is registered as enabled, so its refusal below can only come from a state update
    // that the component answered.
    gScript.states = [](IActionStateList* list) {
        for (int32 n = 0; n < list->Length(); ++n)
            if (list->GetNthAction(n) == ActionID(0x7D0202))
                list->SetNthActionState(n, kDisabled_Unselected);
    };
    const struct {
        uint32 id;
        const char* problem;
    } cases[] = {
        {0x7D0201, ""},
        {0x7D0202, "the item 0x7D0202 of menu \"Main:Menu\" is disabled"},
        {0x7D0209, "the item 0x7D0209 of menu \"Main:Menu\" is a separator"},
        {0x7D0203, "the item 0x7D0203 of menu \"Main:Menu\" is a submenu"},
        {0x7D0208, "there is no item 0x7D0208 of menu \"Main:Menu\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::FormatID(c.id));
        std::string problem;
        // An empty expected problem stands for success, so the table needs no separate column for
        // the result: only the first row expects true.
        EXPECT_EQ(host::ChooseMenuAction("Main:Menu", ActionID(c.id), &problem), c.problem[0] == '\0');
        EXPECT_EQ(problem, c.problem);
    }
    // The four refused choices never reached DoAction.
    EXPECT_EQ(gScript.done, (std::vector<ActionID>{ActionID(0x7D0201)}));

    EXPECT_TRUE(fActions->PerformAction(nullptr, ActionID(0x7D0201)));
    EXPECT_FALSE(fActions->PerformAction(nullptr, ActionID(0x7D0202))) << "disabled";
    EXPECT_FALSE(fActions->PerformAction(nullptr, ActionID(0x7D0208))) << "not registered";
    // One entry from the menu and one from the direct call; the two refused calls added nothing.
    EXPECT_EQ(gScript.done, (std::vector<ActionID>{ActionID(0x7D0201), ActionID(0x7D0201)}));
}

TEST_F(ActionsAndMenus, ADynamicItemHasItsMenuRebuiltEachTimeAMenuAboveItOpens) {
    ASSERT_TRUE(Add(0x7D0230, "Dynamic"));
    // The dynamic item only marks the menu to rebuild. Its ID is passed to RebuildMenu and does
    // not show up in the listings below.
    Item(0x7D0230, "Main:Menu:Dyn", 0, kTrue);
    // Counts the entries present between rebuilds. The first rebuild removes nothing, raises it to
    // 1 and adds 0x7D0231 at 10; the second removes that entry, raises it to 2 and adds 0x7D0231
    // at 10 and 0x7D0232 at 11.
    int32 next = 0;
    // Each rebuild takes back what it added and adds one entry more.
    gScript.rebuild = [&](ActionID) {
        // The old entries must go first, because Add refuses an ID that is still registered. The
        // menu item and the action are removed separately, since neither removal implies the
        // other.
        for (int32 k = 0; k < next; ++k) {
            fMenus->RemoveMenuItem(Text("Main:Menu:Dyn"), ActionID(0x7D0231 + k));
            fActions->RemoveAction(ActionID(0x7D0231 + k));
        }
        ++next;
        for (int32 k = 0; k < next; ++k) {
            Add(0x7D0231 + k, ("Entry " + std::to_string(k)).c_str());
            Item(0x7D0231 + k, "Main:Menu:Dyn", 10 + k);
        }
    };
    EXPECT_EQ(Lines("Main:Menu:Dyn"), (std::vector<std::string>{"10 0x7D0231 \"Entry 0\" enabled"}));
    // Opening Main, two levels above, also rebuilds Dyn, and before the listing is made: the
    // second entry is already in it.
    EXPECT_EQ(Lines("Main"), (std::vector<std::string>{
                                 "1 0x0 \"Menu\" submenu",
                                 "  1 0x0 \"Dyn\" submenu",
                                 "    10 0x7D0231 \"Entry 0\" enabled",
                                 "    11 0x7D0232 \"Entry 1\" enabled",
                             }));
    // One rebuild for each of the two openings, both with the dynamic item's ID and not that of an
    // entry.
    EXPECT_EQ(gScript.rebuilt, (std::vector<ActionID>{ActionID(0x7D0230), ActionID(0x7D0230)}));
}

// A module whose resources declare an action component boss, actions and menu items.
std::string AlphaWithActions(const std::string& actions, const std::string& menus) {
    // Both arguments are lists of JSON objects without their brackets, and an empty string gives
    // an empty array. Class 0x7F0010 can serve as the component of an action; 0x7F0001 has a
    // different interface only, which the next test uses for a refusal.
    return R"({"schema": 2, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
               "bosses": [{"class": "0x7F0001", "interfaces": [{"iid": "0x7FFF01", "impl": "0x7F0001"}]},
                          {"class": "0x7F0010", "name": "kTestActionsBoss",
                           "interfaces": [{"iid": "0xD201", "impl": "0xFE0404"}]}],
               "strings": {"kTestActionKey": "Test Action"},
               "actions": [)" +
           actions + R"(], "menus": [)" + menus + "]}";
}

using ResourceActions = HostFixture;

TEST_F(ResourceActions, AResourceFileRegistersItsActionsAndMenus) {
    // The module has to be in place before StartHost, which reads its resource file.
    InstallModule(
        TestModulePath("TestAlpha"),
        AlphaWithActions(
            R"({"id": "0x7F0020", "component": "0x7F0010", "name": "kTestActionKey", "area": "Test"},
                         {"id": "0x7F0021", "component": "0x7F0010", "name": "Off", "enabled": false},
                         {"id": "0x7F0022", "component": "0x7F0001", "name": "No component"},
                         {"id": "0x7F0023", "component": "0x7F0099", "name": "No class"})",
            R"({"path": "Main:&kTestActionKey", "action": "0x7F0020", "position": 2.5},
                         {"path": "Main:&kTestActionKey", "action": "0x7F0021", "position": 1},
                         {"path": "Main:&kTestActionKey:-", "action": "0x7F0024", "position": 3},
                         {"path": "Main:&kTestActionKey", "action": "0x7F0025", "position": 4})"));
    StartHost();
    // 0x7F0022 names a class that exists without the interface, 0x7F0023 a class nobody declares.
    // Both get the same message.
    EXPECT_TRUE(HasProblemContaining(
        "TestAlpha: action 0x7F0022 refused: its component class 0x7F0001 has no action component"));
    EXPECT_TRUE(HasProblemContaining(
        "TestAlpha: action 0x7F0023 refused: its component class 0x7F0099 has no action component"));
    // 0x7F0024 is just as unregistered but is accepted, because its path makes it a separator.
    EXPECT_TRUE(HasProblemContaining("TestAlpha: menu item 0x7F0025 at \"Main:&kTestActionKey\" refused: no "
                                     "module registers the action"));
    // A refused entry drops out alone and the rest of the file still counts. Position decides the
    // order, not the place in the file, and an action without an "enabled" field is enabled.
    EXPECT_EQ(Lines("Main:&kTestActionKey"), (std::vector<std::string>{
                                                 "1 0x7F0021 \"Off\" disabled",
                                                 "2.5 0x7F0020 \"Test Action\" enabled",
                                                 "3 0x7F0024 \"-\" separator",
                                             }));
    // The do-nothing component runs nothing, and the choice goes through.
    std::string problem;
    EXPECT_TRUE(host::ChooseMenuAction("Main:&kTestActionKey", ActionID(0x7F0020), &problem)) << problem;
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(actions->GetActionArea(ActionID(0x7F0020)).GetUTF8String(), "Test");
}

TEST_F(ResourceActions, FaultsOfFormRefuseTheFile) {
    // These faults cost the whole module, unlike the refusals in the test before, where a wrong
    // reference loses just its own entry. The path cases show that a bare & counts as an empty
    // level too.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"}, "actions": []})",
         "actions: needs resource schema 2"},
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"}, "menus": []})",
         "menus: needs resource schema 2"},
        {AlphaWithActions(R"({"id": "0x0", "component": "0x7F0010", "name": "A"})", ""),
         "actions[0].id: 0 is no action ID"},
        {AlphaWithActions(R"({"id": "0x7F0020", "component": "0x7F0010", "name": "A"},
                             {"id": "0x7F0020", "component": "0x7F0010", "name": "B"})",
                          ""),
         "actions[1].id: action 0x7F0020 is listed twice"},
        {AlphaWithActions(R"({"id": "0x7F0020", "component": "0x7F0010"})", ""),
         "actions[0]: missing field \"name\""},
        {AlphaWithActions(R"({"id": "0x7F0020", "component": "0x7F0010", "name": "A", "enabled": 1})", ""),
         "actions[0].enabled: expected true or false"},
        {AlphaWithActions("", R"({"path": "Main::X", "action": "0x7F0020", "position": 1})"),
         "menus[0].path: the menu path \"Main::X\" has an empty level"},
        {AlphaWithActions("", R"({"path": "Main:&", "action": "0x7F0020", "position": 1})"),
         "menus[0].path: the menu path \"Main:&\" has an empty level"},
        {AlphaWithActions("", R"({"path": "Main", "action": "0x7F0020", "position": "1"})"),
         "menus[0].position: expected a number"},
        {AlphaWithActions("", R"({"path": "Main", "action": "0x7F0020", "position": 1, "shortcut": "F1"})"),
         "menus[0]: unknown field \"shortcut\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Each round installs the module anew under the same path and then starts a session of its
        // own to read it.
        InstallModule(TestModulePath("TestAlpha"), c.text);
        StartHost();
        EXPECT_TRUE(
            HasProblemContaining(std::string("TestAlpha: resource file TestAlpha.json: ") + c.problem))
            << (Problems().empty() ? "no problem" : Problems().front());
        EXPECT_TRUE(fHost.GetModules().empty());
        EndSession();
        // The problems collected so far would otherwise satisfy a later row's check or show up in
        // its failure message.
        fProblems.clear();
    }
}
} // namespace
