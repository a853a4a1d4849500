/*
 * Plays a user's actions on palette panels, and also sets the clipboard and arranges a progress
 * bar's cancellation. A panel step finds a panel that is already shown, then the widget in it,
 * records the action as an event and calls the matching user action. Those actions return success
 * and fill in a problem text, which becomes the step's failure message. Dragging a list row works
 * the same way but also resolves a target in the front document.
 */
#include "PanelSteps.h"

#include "DocumentSteps.h"
#include "HostScript.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlatformControls.h"
#include "ProgressControl.h"
#include "UIScript.h"
#include "UserActions.h"
#include "UtilsBoss.h"
#include "WidgetViews.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

// Lets the keys a press held go however the press ends.
class HeldKeys {
public:
    // Presses the keys on construction and releases them in the destructor, so a return or an
    // exception between the two cannot leave them down. It works on its own copy of the list.
    explicit HeldKeys(const std::vector<Key>& keys) : fKeys(keys) {
        for (Key key : fKeys)
            KeyboardControl::SetKeyDown(key, true);
    }
    ~HeldKeys() {
        for (Key key : fKeys)
            KeyboardControl::SetKeyDown(key, false);
    }

private:
    std::vector<Key> fKeys;
};

// Takes the string by value, so translating it leaves the caller's string untranslated.
std::string Shown(PMString text) {
    text.Translate();
    return text.GetUTF8String();
}

// The shown palette panel whose widget ID the word is; fails the step otherwise.
bool FindShownPanel(const std::string& word, WidgetID* panelID, IControlView** panel, StepContext& context) {
    uint32 id = 0;
    if (!ParseID(word, &id))
        return context.Fail(QuoteForRecord(word) + " is not a panel's widget ID");
    *panelID = WidgetID{id};
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    *panel = manager ? manager->GetPanelFromWidgetID(*panelID) : nullptr;
    // A missing manager also ends here, as it leaves the panel null; the call through `manager`
    // below therefore has a manager to work on.
    if (!*panel)
        return context.Fail("there is no panel " + FormatID(*panelID));
    if (!manager->IsPanelWithWidgetIDShown(*panelID))
        return context.Fail("the panel " + FormatID(*panelID) + " is not shown");
    return true;
}

// `panel PANEL show` and `panel PANEL set|check|select|press WIDGET …`.
bool PanelActionStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 2)
        return context.FailUsage();
    WidgetID panelID;
    IControlView* panel = nullptr;
    if (!FindShownPanel(arguments[0], &panelID, &panel, context))
        return false;
    // FindShownPanel has just succeeded through this same query, which is why the manager is used
    // below without a test.
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    const std::string name = "panel " + FormatID(panelID);
    InterfacePtr<IPanelControlData> widgets(panel, UseDefaultIID());
    const std::string& verb = arguments[1];
    // Records the panel's title, size and widgets; it does not open the panel, which must be shown
    // already. `show` and `resize` name no widget, so they are handled before the third word is
    // read as a widget ID.
    if (verb == "show") {
        if (arguments.size() != 2)
            return context.FailUsage();
        InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
        const PMRect frame = panel->GetFrame();
        UIScript::Event(name + ": shows " +
                        QuoteForRecord(palettes ? Shown(palettes->GetPaletteTitle(panelID)) : std::string()) +
                        " " + FormatReal(frame.Width()) + " x " + FormatReal(frame.Height()) +
                        (manager->IsPanelResizable(panelID) ? " resizable" : ""));
        if (widgets)
            RecordWidgetTree(widgets.get(), 1, name, true);
        return true;
    }
    if (verb == "resize") {
        PMReal width = 0, height = 0;
        if (arguments.size() != 4 || !ParseScriptReal(arguments[2], &width) ||
            !ParseScriptReal(arguments[3], &height))
            return context.FailUsage();
        std::string problem;
        PMPoint size;
        if (!UserResizePanel(panel, width, height, &size, &problem))
            return context.Fail(problem);
        UIScript::Event(name + ": resized to " + FormatReal(size.x) + " x " + FormatReal(size.y));
        return true;
    }
    if (arguments.size() < 3)
        return context.FailUsage();
    uint32 widgetNumber = 0;
    if (!ParseID(arguments[2], &widgetNumber))
        return context.Fail(QuoteForRecord(arguments[2]) + " is not a widget ID (\"0x…\")");
    const WidgetID widgetID{widgetNumber};
    // May be null. The branches below guard with `widget &&`, and the missing widget is reported
    // after them, so wrong usage is reported first.
    IControlView* widget = widgets ? widgets->FindWidget(widgetID) : nullptr;
    const std::string widgetName = FormatID(widgetID);
    std::string problem;
    bool done = false;
    // In the branches that change something, the event is written before the action, so the record
    // shows the attempt ahead of its effects, even if it fails.
    if (verb == "set" && arguments.size() == 4) {
        UIScript::Event(name + ": set " + widgetName + " " + QuoteForRecord(arguments[3]));
        done = widget && UserTypeText(widget, arguments[3], &problem);
    } else if (verb == "check" && arguments.size() == 4) {
        ITriStateControlData::TriState state;
        if (!ParseUserState(arguments[3], &state))
            return context.FailUsage();
        UIScript::Event(name + ": check " + widgetName + " " + arguments[3]);
        done = widget && UserSetState(widget, state, &problem);
    } else if (verb == "select" && arguments.size() == 5 && arguments[3] == "text") {
        UIScript::Event(name + ": select " + widgetName + " text " + QuoteForRecord(arguments[4]));
        done = widget && UserSelectText(widget, arguments[4], &problem);
    } else if (verb == "select" && arguments.size() == 4) {
        int64 index = 0;
        if (!ParseScriptNumber(arguments[3], 0, 0x7FFFFFFF, &index))
            return context.Fail(QuoteForRecord(arguments[3]) + " is not an item number (0 or more)");
        UIScript::Event(name + ": select " + widgetName + " " + arguments[3]);
        done = widget && UserSelect(widget, static_cast<int32>(index), &problem);
    } else if (verb == "tip" && arguments.size() == 3) {
        std::string text;
        // Here the event has to follow the action, since the tip's text is known only afterwards.
        done = widget && UserShowTip(widget, &text, &problem);
        if (done)
            UIScript::Event(name + ": tip " + widgetName + " " + QuoteForRecord(text));
    } else if (verb == "draw" && arguments.size() == 3) {
        // Drawing returns lines and no problem text, so having the widget is what counts as
        // success.
        done = widget != nullptr;
        if (widget) {
            UIScript::Event(name + ": draw " + widgetName);
            for (const std::string& line : DrawWidget(widget))
                UIScript::Event(name + ":   " + line);
        }
    } else if (verb == "press") {
        std::vector<Key> keys;
        std::string held;
        // Words from the fourth on are modifier keys. `held` gathers them with leading blanks, so
        // "alt shift" is recorded as " alt shift" after the widget's text.
        for (size_t i = 3; i < arguments.size(); ++i) {
            if (arguments[i] == "alt")
                keys.push_back(Key::kAlt);
            else if (arguments[i] == "shift")
                keys.push_back(Key::kShift);
            else if (arguments[i] == "ctrl")
                keys.push_back(Key::kControl);
            else
                return context.FailUsage();
            held += " " + arguments[i];
        }
        // The widget's text is read before the press, which may change it.
        UIScript::Event(name + ": press " + widgetName +
                        (widget ? " " + QuoteForRecord(ShownText(widget)) : "") + held);
        // Lives to the end of this branch: the keys are down during UserPress and up again before
        // a failure is reported below.
        HeldKeys holding(keys);
        done = widget && UserPress(widget, &problem);
    } else {
        return context.FailUsage();
    }
    // Must come before the test of `done`: without a widget no action ran, and `problem` is still
    // empty.
    if (!widget)
        return context.Fail("the panel " + FormatID(panelID) + " has no widget " + widgetName);
    if (!done)
        return context.Fail(problem);
    return true;
}
// A number of the front document's objects: its database and UID.
bool ObjectNumber(const std::string& word, UIDRef* object, StepContext& context) {
    int64 number = 0;
    if (!ParseScriptNumber(word, 1, INT32_MAX, &number))
        return context.Fail(QuoteForRecord(word) + " is not a UID");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    *object = UIDRef(GetDataBase(document), UID(static_cast<uint32>(number)));
    return true;
}
} // namespace

// `drag PANEL LIST row N to item UID [at X Y]` and `drag PANEL LIST row N to cell TABLE ROW COLUMN`.
bool PanelDragStep(const Words& arguments, StepContext& context) {
    // An item drag has 7 words, or 10 with `at X Y`; a cell drag has 9. The size tests come first
    // in each condition, so no word is read past the end.
    const bool toItem = arguments.size() >= 7 && arguments[5] == "item";
    const bool toCell = arguments.size() == 9 && arguments[5] == "cell";
    if (arguments.size() < 7 || arguments[2] != "row" || arguments[4] != "to" || !(toItem || toCell) ||
        (toItem && arguments.size() != 7 && (arguments.size() != 10 || arguments[7] != "at")))
        return context.FailUsage();
    WidgetID panelID;
    IControlView* panel = nullptr;
    if (!FindShownPanel(arguments[0], &panelID, &panel, context))
        return false;
    uint32 listNumber = 0;
    if (!ParseID(arguments[1], &listNumber))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a widget ID (\"0x…\")");
    InterfacePtr<IPanelControlData> widgets(panel, UseDefaultIID());
    IControlView* list = widgets ? widgets->FindWidget(WidgetID{listNumber}) : nullptr;
    if (!list)
        return context.Fail("the panel " + FormatID(panelID) + " has no widget " +
                            FormatID(WidgetID{listNumber}));
    int64 row = 0;
    if (!ParseScriptNumber(arguments[3], 0, INT32_MAX, &row))
        return context.Fail(QuoteForRecord(arguments[3]) + " is not a row number (0 or more)");
    UIDRef target;
    if (!ObjectNumber(arguments[6], &target, context))
        return false;
    const std::string name = "panel " + FormatID(panelID);
    std::string line = name + ": drag " + FormatID(WidgetID{listNumber}) + " row " + arguments[3] + " to ";
    // Zero means no cursor was reported, and the closing event then leaves the cursor out.
    int32 cursor = 0;
    std::string outcome, problem;
    bool done = false;
    if (toItem) {
        InterfacePtr<IGeometry> geometry(target, UseDefaultIID());
        InterfacePtr<IHierarchy> node(target, UseDefaultIID());
        // A page item needs both geometry and a place in the hierarchy. Spreads are ruled out by
        // class, whatever interfaces they offer.
        if (!geometry || !node || target.GetDataBase()->GetClass(target.GetUID()) == kSpreadBoss)
            return context.Fail("object " + arguments[6] + " is no page item");
        const PMRect bounds = geometry->GetSpreadBounds();
        // The default drop point is the centre of the item's bounds in spread coordinates: left
        // 100 and right 300 give x = 200. `at X Y` replaces both values.
        PMPoint at{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        if (arguments.size() == 10 &&
            (!ParseScriptReal(arguments[8], &at.x) || !ParseScriptReal(arguments[9], &at.y)))
            return context.FailUsage();
        UIScript::Event(line + "item " + arguments[6] + " at " + FormatReal(at.x) + " " + FormatReal(at.y));
        done = UserDragToItem(list, static_cast<int32>(row), target, at, &cursor, &outcome, &problem);
    } else {
        int64 cellRow = 0, cellColumn = 0;
        // Rows and columns count from 0, so the first cell is `0 0`.
        if (!ParseScriptNumber(arguments[7], 0, INT32_MAX, &cellRow) ||
            !ParseScriptNumber(arguments[8], 0, INT32_MAX, &cellColumn))
            return context.Fail("a cell is a row and a column, each 0 or more");
        UIScript::Event(line + "cell " + arguments[6] + " " + arguments[7] + " " + arguments[8]);
        done = UserDragToCell(list, static_cast<int32>(row), target,
                              GridAddress(static_cast<int32>(cellRow), static_cast<int32>(cellColumn)),
                              &cursor, &outcome, &problem);
    }
    if (!done)
        return context.Fail(problem);
    // With cursor 5 the event reads "cursor 5, " followed by the outcome; with cursor 0 it holds
    // the outcome alone.
    UIScript::Event(name + ": " + (cursor != 0 ? "cursor " + std::to_string(cursor) + ", " : std::string()) +
                    outcome);
    return true;
}

namespace {
// `clipboard "TEXT"`: another program puts TEXT on the clipboard.
bool ClipboardStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    Clipboard::SetPlatformText(arguments[0]);
    UIScript::Event("clipboard " + QuoteForRecord(arguments[0]));
    return true;
}
// `progress cancel at N`: the user presses Cancel on the next task progress bar at its N-th step.
bool ProgressStep(const Words& arguments, StepContext& context) {
    int64 step = 0;
    // The count is tested first, as the other conditions read words 0 to 2. A step number outside
    // 1 to 1000000 is answered with the usage text.
    if (arguments.size() != 3 || arguments[0] != "cancel" || arguments[1] != "at" ||
        !ParseScriptNumber(arguments[2], 1, 1000000, &step))
        return context.FailUsage();
    // This just sets up the cancellation and returns, so the script must give this step before the
    // one that starts the task.
    CancelTaskProgressAtStep(static_cast<int32>(step));
    return true;
}
} // namespace

// The "panel" entry covers all the verbs, which PanelActionStep tells apart by its second
// argument; a new verb needs a branch there and a place in this usage text.
void AddPanelSteps(const AddStepFunction& add) {
    add("panel",
        "panel PANEL show | panel PANEL set|check|select|press|tip|draw WIDGET … | panel PANEL resize W H",
        PanelActionStep);
    add("clipboard", "clipboard \"TEXT\"", ClipboardStep);
    add("progress", "progress cancel at N", ProgressStep);
}
} // namespace host
