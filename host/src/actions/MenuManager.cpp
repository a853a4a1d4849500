// The session's menus: a tree of menus whose items are kept in position order, the paths that name
// them, and what happens when a user opens one (dynamic menus rebuilt, action states updated) or
// chooses an item.
#include "ActionsAndMenus.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IActionStateList.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "MenuControl.h"
#include "UIScript.h"

#include <algorithm>
#include <memory>

namespace host {
namespace {
struct Menu;

// One entry of a menu. The unique_ptr makes it movable but not copyable, so entries are moved in
// and out of the vector, and erasing a submenu entry destroys everything below it.
struct MenuItem {
    enum Kind { kAction, kSeparator, kSubmenu };
    Kind kind = kAction;
    ActionID action;
    PMReal position = 0;
    uint64 sequence = 0; // orders items of equal positions as they were added
    // Only what the caller of Add asked for. IsDynamicItem also counts an item whose action is
    // registered as dynamic, so false here does not settle the question.
    bool dynamic = false;
    MenuPath::Level level; // a submenu's name
    // Set for kSubmenu by NewSubmenu and null for the other kinds. The code that walks the tree
    // dereferences it after checking the kind alone. The Menu lives on the heap, so its address
    // survives moves of the item that owns it.
    std::unique_ptr<Menu> submenu;
};

struct Menu {
    // Sorted by ascending position, which Place relies on for its binary search and Find for the
    // last position.
    std::vector<MenuItem> items;
};

// Owns the one tree that every MenuManagerImpl and the free functions below work on. A MenuItem
// pointer is good only until the next insertion or erasure in its menu, since both shift the
// vector's elements.
class MenuTree {
public:
    static MenuTree& Get() {
        static MenuTree tree;
        return tree;
    }

    // The menu the levels name; made, with every missing level, when `make` is set. Null otherwise.
    Menu* Find(const std::vector<MenuPath::Level>& levels, bool make) {
        // With no levels the loop is skipped and the root itself is the answer. Add and Remove use
        // this for the parent of a top-level submenu.
        Menu* menu = &fRoot;
        for (const MenuPath::Level& level : levels) {
            MenuItem* item = FindSubmenu(*menu, level.name);
            if (!item) {
                if (!make)
                    return nullptr;
                // The back item has the highest position, so one more puts the new submenu last.
                // In an empty tree "A:B" makes A at 1 and, inside it, B at 1; if the last item is
                // at 7, the new one gets 8.
                const PMReal last = menu->items.empty() ? 0 : menu->items.back().position;
                item = Place(*menu, NewSubmenu(level), last + 1);
            }
            menu = item->submenu.get();
        }
        return menu;
    }

    void Add(const MenuPath& path, ActionID id, PMReal position, bool dynamic) {
        if (path.end == MenuPath::kSubmenu) {
            // ParseMenuPath leaves at least one level in a path it accepts, so dropping the last
            // one is valid here and in Remove.
            const std::vector<MenuPath::Level> parentLevels(path.levels.begin(), path.levels.end() - 1);
            Menu* parent = Find(parentLevels, true);
            MenuItem* item = FindSubmenu(*parent, path.levels.back().name);
            // Declaring a submenu that exists, perhaps made earlier as a missing level, keeps its
            // contents and its original level and changes only its place and action. Move
            // invalidates the old pointer, hence the reassignment before the action is set.
            item = item ? Move(*parent, item, position)
                        : Place(*parent, NewSubmenu(path.levels.back()), position);
            item->action = id;
            return;
        }
        Menu* menu = Find(path.levels, true);
        const MenuItem::Kind kind =
            path.end == MenuPath::kSeparator ? MenuItem::kSeparator : MenuItem::kAction;
        // An action, or a separator with the same ID, appears once per menu: adding it again moves
        // it. An action and a separator may share an ID, as the kind must match too.
        for (MenuItem& item : menu->items)
            if (item.kind == kind && item.action == id) {
                // Once dynamic, an item stays so even if it is added again without the flag.
                item.dynamic = item.dynamic || dynamic;
                // This erases from and inserts into the vector being iterated, so the loop must
                // not go on afterwards.
                Move(*menu, &item, position);
                return;
            }
        MenuItem item;
        item.kind = kind;
        item.action = id;
        item.dynamic = dynamic;
        Place(*menu, std::move(item), position);
    }

    // A path as it was added: a menu's path removes its items of `id` whatever their kind, a
    // separator's path only its separators of `id`, a submenu's path the submenu it declares once it
    // holds nothing (what another module put there keeps it), whatever action the declaration carried.
    void Remove(const MenuPath& path, ActionID id) {
        if (path.end == MenuPath::kSubmenu) {
            const std::vector<MenuPath::Level> parentLevels(path.levels.begin(), path.levels.end() - 1);
            // Looked up without `make`, so that removing from a menu that does not exist leaves no
            // empty menus behind.
            Menu* parent = Find(parentLevels, false);
            if (!parent)
                return;
            const std::string& name = path.levels.back().name;
            EraseIf(*parent, [&name](const MenuItem& item) {
                return item.kind == MenuItem::kSubmenu && item.level.name == name &&
                       item.submenu->items.empty();
            });
            return;
        }
        Menu* menu = Find(path.levels, false);
        if (!menu)
            return;
        const bool separatorsOnly = path.end == MenuPath::kSeparator;
        // A submenu that carries this ID is matched by a menu's path as well, and goes with all it
        // contains.
        EraseIf(*menu, [id, separatorsOnly](const MenuItem& item) {
            return item.action == id && (!separatorsOnly || item.kind == MenuItem::kSeparator);
        });
    }

    void Clear() {
        // The old items are destroyed when `root` goes out of scope, by which time fRoot is
        // already empty.
        Menu root;
        std::swap(root, fRoot);
    }

private:
    template <typename Test> static void EraseIf(Menu& menu, Test test) {
        // remove_if keeps the remaining items in their relative order, so the menu stays sorted.
        menu.items.erase(std::remove_if(menu.items.begin(), menu.items.end(), test), menu.items.end());
    }

    // Compares names exactly and ignores the key flag, so "&File" and "File" reach the same
    // submenu, and whichever came first decides whether its name is translated. Actions and
    // separators are never matched.
    static MenuItem* FindSubmenu(Menu& menu, const std::string& name) {
        for (MenuItem& item : menu.items)
            if (item.kind == MenuItem::kSubmenu && item.level.name == name)
                return &item;
        return nullptr;
    }

    static MenuItem NewSubmenu(const MenuPath::Level& level) {
        MenuItem item;
        item.kind = MenuItem::kSubmenu;
        item.level = level;
        item.submenu = std::make_unique<Menu>();
        return item;
    }

    // The only way into a menu's items, which is what keeps them sorted. With positions 1, 2, 2, 5
    // a new item at 2 goes to index 3, before the 5. The returned pointer replaces any taken
    // earlier from this menu.
    MenuItem* Place(Menu& menu, MenuItem item, PMReal position) {
        item.position = position;
        item.sequence = ++fSequence;
        // After every item of a lower or equal position.
        auto at =
            std::upper_bound(menu.items.begin(), menu.items.end(), position,
                             [](PMReal value, const MenuItem& other) { return value < other.position; });
        return &*menu.items.insert(at, std::move(item));
    }

    // Takes the item out and places it anew, so even at an unchanged position it ends up behind
    // the others of that position. `item` must point into `menu`, because its index is computed
    // from the vector's data.
    MenuItem* Move(Menu& menu, MenuItem* item, PMReal position) {
        MenuItem moved = std::move(*item);
        // Erases the moved-from shell first, so that Place searches only real entries.
        menu.items.erase(menu.items.begin() + (item - menu.items.data()));
        return Place(menu, std::move(moved), position);
    }

    // Holds nothing but submenus: an action's or separator's path has at least one level, so those
    // land in a named menu.
    Menu fRoot;
    uint64 fSequence = 0;
};

// ShowMenu rebuilds through these items, and ListEntries leaves them out.
bool IsDynamicItem(const MenuItem& item) {
    return item.kind == MenuItem::kAction && (item.dynamic || GetActionFacts(item.action).dynamic);
}

// Goes through all nested submenus, so showing a menu also rebuilds and updates what lies below
// it. An action that sits in several menus is collected once for each.
void CollectActions(const Menu& menu, bool dynamic, std::vector<ActionID>* ids) {
    for (const MenuItem& item : menu.items) {
        if (item.kind == MenuItem::kSubmenu)
            CollectActions(*item.submenu, dynamic, ids);
        else if (item.kind == MenuItem::kAction && IsDynamicItem(item) == dynamic)
            ids->push_back(item.action);
    }
}

std::string Shown(PMString text) {
    text.Translate();
    return text.GetUTF8String();
}

// Lists depth first: a submenu's own entry, then its contents one level deeper, then the items
// after it. An empty submenu is still listed.
void ListEntries(const Menu& menu, int32 depth, std::vector<MenuEntry>* entries) {
    for (const MenuItem& item : menu.items) {
        if (IsDynamicItem(item))
            continue;
        MenuEntry entry;
        entry.depth = depth;
        entry.position = item.position;
        entry.action = item.action;
        if (item.kind == MenuItem::kSubmenu) {
            entry.kind = MenuEntry::kSubmenu;
            // A level written with a leading '&' holds a key to translate; any other name is shown
            // as it stands.
            entry.text = Shown(PMString::FromUTF8(item.level.name, item.level.key ? PMString::kTranslatable
                                                                                  : PMString::kNoTranslate));
        } else if (item.kind == MenuItem::kSeparator) {
            entry.kind = MenuEntry::kSeparator;
            entry.text = "-";
        } else {
            const ActionFacts facts = GetActionFacts(item.action);
            // The action may be unregistered, since AddMenuItem does not check it. Such an entry
            // is listed with empty text.
            entry.text = facts.registered ? Shown(facts.title) : std::string();
            entry.state = facts.state;
            // A separator among a plug-in's own entries is an action titled "-".
            if (entry.text == "-")
                entry.kind = MenuEntry::kSeparator;
        }
        entries->push_back(std::move(entry));
        if (item.kind == MenuItem::kSubmenu)
            ListEntries(*item.submenu, depth + 1, entries);
    }
}

// For the plug-in interface, which has no way to report a reason, so the problem text is dropped.
bool ParseForUse(const PMString& path, MenuPath* parsed) {
    std::string problem;
    return ParseMenuPath(path.GetUTF8String(), parsed, &problem);
}

class MenuManagerImpl : public CPMUnknown<IMenuManager> {
public:
    using CPMUnknown::CPMUnknown;

    // Fails only on a malformed path. Missing menus on the way are made, and repeated calls with
    // the same path and ID move the item rather than double it.
    bool16 AddMenuItem(ActionID id, const PMString& menuPath, PMReal position, bool16 isDynamic) override {
        MenuPath path;
        if (!ParseForUse(menuPath, &path))
            return kFalse;
        MenuTree::Get().Add(path, id, position, isDynamic != kFalse);
        return kTrue;
    }

    void RemoveMenuItem(const PMString& menuPath, ActionID id) override {
        MenuPath path;
        if (ParseForUse(menuPath, &path))
            MenuTree::Get().Remove(path, id);
    }
};

// The menu a path names, for showing: a path that declares a submenu or a separator names none.
bool FindShownMenu(const std::string& utf8, MenuPath* path, std::string* problem) {
    if (!ParseMenuPath(utf8, path, problem))
        return false;
    if (path->end != MenuPath::kMenu || !MenuTree::Get().Find(path->levels, false)) {
        *problem = "there is no menu " + QuoteForRecord(utf8);
        return false;
    }
    return true;
}
} // namespace

void RegisterMenuManagerImplementation() {
    RegisterHostImplementation<MenuManagerImpl>(kMenuManagerImpl);
}

// Splits at colons, then reads the last part as the kind of path: "File:Export" names a menu,
// "File:Export:" declares the submenu Export, and "File:Export:-" is a separator inside it. On
// failure `path` may hold the levels read so far and must not be used.
bool ParseMenuPath(const std::string& utf8, MenuPath* path, std::string* problem) {
    path->levels.clear();
    path->end = MenuPath::kMenu;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = utf8.find(':', start);
        // After a trailing colon `start` equals the length, for which substr gives the empty part
        // that marks a submenu.
        parts.push_back(utf8.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    // Only a part after a colon can be such a mark. A lone "-" is therefore a menu of that name,
    // and an empty path falls through to be refused as an empty level.
    if (parts.size() > 1 && parts.back().empty()) {
        path->end = MenuPath::kSubmenu;
        parts.pop_back();
    } else if (parts.size() > 1 && parts.back() == "-") {
        path->end = MenuPath::kSeparator;
        parts.pop_back();
    }
    for (const std::string& part : parts) {
        MenuPath::Level level;
        level.key = !part.empty() && part[0] == '&';
        level.name = level.key ? part.substr(1) : part;
        // Catches "A::B", a lone ":" and a bare "&", whose name is empty once the mark is taken
        // off.
        if (level.name.empty()) {
            *problem = "the menu path " + QuoteForRecord(utf8) + " has an empty level";
            return false;
        }
        path->levels.push_back(std::move(level));
    }
    return true;
}

// A refused definition is reported and skipped, and the rest are still added. The actions have to
// be registered before this runs, or their items are refused.
void AddModuleMenuItems(const std::string& module, const std::vector<MenuItemDefinition>& items,
                        const std::function<void(const std::string&)>& problem) {
    for (const MenuItemDefinition& definition : items) {
        MenuPath path;
        std::string why;
        if (!ParseMenuPath(definition.path, &path, &why)) {
            problem(module + ": menu item " + FormatID(definition.action) + " refused: " + why);
            continue;
        }
        // Separators and submenus may carry an ID no action has; an item is there to run its action.
        if (path.end == MenuPath::kMenu && !GetActionFacts(definition.action).registered) {
            problem(module + ": menu item " + FormatID(definition.action) + " at " +
                    QuoteForRecord(definition.path) + " refused: no module registers the action");
            continue;
        }
        MenuTree::Get().Add(path, definition.action, definition.position, false);
    }
}

void ClearMenus() {
    MenuTree::Get().Clear();
}

// The order matters: dynamic menus are rebuilt first, so that the actions they add have their
// states updated too, and the entries are listed last, from the resulting tree and states.
bool ShowMenu(const std::string& utf8, std::vector<MenuEntry>* entries, std::string* problem) {
    entries->clear();
    MenuPath path;
    if (!FindShownMenu(utf8, &path, problem))
        return false;
    // A rebuild changes the tree: the menu is found anew after each step.
    std::vector<ActionID> dynamicActions;
    // The IDs are copied out before any rebuild, because RebuildMenu may add and remove items
    // while the loop runs.
    CollectActions(*MenuTree::Get().Find(path.levels, false), true, &dynamicActions);
    for (ActionID id : dynamicActions) {
        InterfacePtr<IActionComponent> component = GetActionComponent(id);
        InterfacePtr<IDynamicMenu> menu(component.get(), UseDefaultIID());
        if (menu)
            menu->RebuildMenu(id, nullptr);
    }
    const Menu* menu = MenuTree::Get().Find(path.levels, false);
    if (!menu) {
        *problem = "the menu " + QuoteForRecord(utf8) + " went while it was rebuilt";
        return false;
    }
    std::vector<ActionID> actions;
    CollectActions(*menu, false, &actions);
    UpdateActionStates(actions);
    menu = MenuTree::Get().Find(path.levels, false);
    if (menu)
        ListEntries(*menu, 0, entries);
    return true;
}

// Indents by two spaces per depth. Separators and submenus show no state, and a disabled item does
// not say whether it is checked.
std::string DescribeMenuEntry(const MenuEntry& entry) {
    std::string line(static_cast<size_t>(entry.depth) * 2, ' ');
    line += FormatReal(entry.position) + " " + FormatID(entry.action) + " " + QuoteForRecord(entry.text);
    switch (entry.kind) {
    case MenuEntry::kSeparator:
        return line + " separator";
    case MenuEntry::kSubmenu:
        return line + " submenu";
    case MenuEntry::kItem:
        break;
    }
    if (!(entry.state & kEnabledAction))
        return line + " disabled";
    return line + ((entry.state & kSelectedAction) ? " enabled checked" : " enabled");
}

// Goes through ShowMenu as if the user had just opened the menu, so the enabled state tested is
// fresh. Items in nested submenus can be chosen as well; dynamic items are not listed and count as
// missing.
bool ChooseMenuAction(const std::string& path, ActionID id, std::string* problem) {
    std::vector<MenuEntry> entries;
    if (!ShowMenu(path, &entries, problem))
        return false;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [id](const MenuEntry& entry) { return entry.action == id; });
    // Starts with "the " for the later messages; substr(4) cuts that off to give "there is no item
    // ...".
    const std::string item = "the item " + FormatID(id) + " of menu " + QuoteForRecord(path);
    if (found == entries.end()) {
        *problem = "there is no " + item.substr(4);
        return false;
    }
    if (found->kind != MenuEntry::kItem) {
        *problem = item + " is a " + (found->kind == MenuEntry::kSubmenu ? "submenu" : "separator");
        return false;
    }
    if (!(found->state & kEnabledAction)) {
        *problem = item + " is disabled";
        return false;
    }
    InterfacePtr<IActionComponent> component = GetActionComponent(id);
    if (!component) {
        *problem = item + " has no action component";
        return false;
    }
    InterfacePtr<IActiveContext> context = GetActiveContext();
    component->DoAction(context.get(), id, GSysPoint(), nullptr);
    return true;
}
} // namespace host
