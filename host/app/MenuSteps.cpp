/*
 * Lets a script show menus, choose from them and hold keys down. The two menu steps check their
 * words, hand the path to the menu control and pass its problem text on as the step's failure. The
 * key step differs in that it keeps state: keys pressed by one step stay down through later ones
 * until `keys up` releases them.
 */
#include "MenuSteps.h"

#include "MenuControl.h"
#include "PlatformControls.h"
#include "UIScript.h"

#include <set>

namespace host {
namespace {
bool MenuShowStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    std::vector<MenuEntry> entries;
    std::string problem;
    if (!ShowMenu(arguments[0], &entries, &problem))
        return context.Fail(problem);
    // One entry gives "1 entry"; zero or several give "0 entries" or "3 entries".
    context.Print("menu " + QuoteForRecord(arguments[0]) + ": " + std::to_string(entries.size()) +
                  (entries.size() == 1 ? " entry" : " entries"));
    for (const MenuEntry& entry : entries)
        context.Print("  " + DescribeMenuEntry(entry));
    return true;
}
// `menu choose "PATH" "ID"`: opens the menu and picks the item as a user would.
bool MenuChooseStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 2)
        return context.FailUsage();
    uint32 value = 0;
    // Zero parses as an ID but names no action, so it is refused like a word that is no ID.
    if (!ParseID(arguments[1], &value) || value == 0)
        return context.Fail(QuoteForRecord(arguments[1]) + " is not an action ID");
    // Printed before the choice, so the record names the attempt even when it fails.
    context.Print("menu " + QuoteForRecord(arguments[0]) + ": choose " + FormatID(ActionID(value)));
    std::string problem;
    if (!ChooseMenuAction(arguments[0], ActionID(value), &problem))
        return context.Fail(problem);
    return true;
}

// The keys `keys down` holds, let go together by `keys up`.
std::set<Key>& HeldByScript() {
    // Static, so the set outlives the step that filled it; as a set it lists a key once however
    // often it was pressed.
    static std::set<Key> keys;
    return keys;
}

bool KeysStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.empty())
        return context.FailUsage();
    // Releases what earlier steps pressed together: `keys down ctrl`, then `keys down shift`, then
    // `keys up` lets both go. With nothing held it succeeds and does nothing.
    if (arguments[0] == "up" && arguments.size() == 1) {
        for (Key key : HeldByScript())
            KeyboardControl::SetKeyDown(key, false);
        HeldByScript().clear();
        return true;
    }
    if (arguments[0] != "down" || arguments.size() < 2)
        return context.FailUsage();
    // Names are collected first and pressed afterwards, so `keys down ctrl f3` fails on "f3"
    // without leaving ctrl down.
    std::vector<Key> keys;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "ctrl")
            keys.push_back(Key::kControl);
        else if (name == "alt")
            keys.push_back(Key::kAlt);
        else if (name == "shift")
            keys.push_back(Key::kShift);
        else if (name == "f2")
            keys.push_back(Key::kF2);
        else
            return context.Fail(QuoteForRecord(name) + " is not a key (ctrl, alt, shift or f2)");
    }
    for (Key key : keys) {
        KeyboardControl::SetKeyDown(key, true);
        HeldByScript().insert(key);
    }
    return true;
}
} // namespace

void AddMenuSteps(const AddStepFunction& add) {
    add("menu show", "menu show \"PATH\"", MenuShowStep);
    add("menu choose", "menu choose \"PATH\" \"0x…\"", MenuChooseStep);
    add("keys", "keys down ctrl|alt|shift|f2… | keys up", KeysStep);
}
} // namespace host
