// Answering a dialog from the UI script: each action as the user's click or typing, with its event line.
#include "DialogSupport.h"

#include "IControlView.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UserActions.h"

#include <functional>
#include <iterator>

namespace host {
namespace {
// Accepts digits alone, so "-1", "+1" and "" are refused while "007" gives 7. Nine digits reach at
// most 999999999, which fits an int32, so stoi cannot overflow. On failure *index is untouched.
bool ParseIndex(const std::string& word, int32* index) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *index = std::stoi(word);
    return true;
}

// One action on its way to a dialog named `name` in the record; `problem` says why the user could not
// do it.
struct ActionStep {
    // The step borrows everything it points to, so it must not outlive the call that built it.
    IDialog* dialog;
    const DialogAction& action;
    const std::string& name;
    std::string* problem;

    void Event(const std::string& line) const { UIScript::Event(name + ": " + line); }
    std::string WidgetName() const { return FormatID(action.widget); }
    IControlView* FindWidget() const {
        InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
        return panel ? panel->FindWidget(action.widget) : nullptr;
    }
    // Returns false so that a routine can give its reason and fail in one return statement.
    bool Fail(const std::string& why) const {
        *problem = why;
        return false;
    }
    bool NoWidget() const { return Fail("it has no widget " + WidgetName()); }
};

// A widget action's event line is recorded before a missing widget fails it, so the record shows what
// the user tried.

bool TypeText(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    step.Event("set " + step.WidgetName() + " " + QuoteForRecord(step.action.value));
    return widget ? UserTypeText(widget, step.action.value, step.problem) : step.NoWidget();
}

// Fails in a fixed order after the event line: first a missing widget, then a word that is no
// state, then whatever UserSetState objects to.
bool Check(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    step.Event("check " + step.WidgetName() + " " + step.action.value);
    if (!widget)
        return step.NoWidget();
    ITriStateControlData::TriState state;
    if (!ParseUserState(step.action.value, &state))
        return step.Fail(QuoteForRecord(step.action.value) + " is not on, off or mixed");
    return UserSetState(widget, state, step.problem);
}

// Chooses an item by its number; SelectText below takes the item's text and needs no parsing.
bool Select(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    step.Event("select " + step.WidgetName() + " " + step.action.value);
    if (!widget)
        return step.NoWidget();
    int32 index = 0;
    if (!ParseIndex(step.action.value, &index))
        return step.Fail(QuoteForRecord(step.action.value) + " is not an item number");
    return UserSelect(widget, index, step.problem);
}

bool SelectText(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    step.Event("select " + step.WidgetName() + " text " + QuoteForRecord(step.action.value));
    return widget ? UserSelectText(widget, step.action.value, step.problem) : step.NoWidget();
}

bool Press(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    // The button's text is read before the press, which may close the dialog or change the text.
    step.Event("press " + step.WidgetName() + (widget ? " " + QuoteForRecord(ShownText(widget)) : ""));
    return widget ? UserPress(widget, step.problem) : step.NoWidget();
}

// Goes straight to the OK path, whatever GetDefaultButton says, and no button counts a press. A
// field in error is not a failure of this action: RunOKPath records it and the dialog stays open
// for the next one.
bool KeyReturn(const ActionStep& step) {
    step.Event("key return");
    step.dialog->RunOKPath(kOKButtonWidgetID);
    return true;
}

bool KeyEscape(const ActionStep& step) {
    step.Event("key escape");
    step.dialog->RunCancelPath();
    return true;
}

bool Show(const ActionStep& step) {
    RecordDialogShown(step.dialog);
    return true;
}

// Records two lines when it succeeds, the attempt and then its outcome. A negative beforeRow means
// there is no row to drop before: row 3 with beforeRow -1 is recorded as "3 before none".
bool Drag(const ActionStep& step) {
    IControlView* widget = step.FindWidget();
    const std::string before = step.action.beforeRow < 0 ? "none" : std::to_string(step.action.beforeRow);
    step.Event("drag " + step.WidgetName() + " " + std::to_string(step.action.row) + " before " + before);
    if (!widget)
        return step.NoWidget();
    std::string outcome;
    if (!UserDrag(widget, step.action.row, step.action.beforeRow, &outcome, step.problem))
        return false;
    step.Event("drag " + step.WidgetName() + ": " + outcome);
    return true;
}

// What each kind of action does, in the order of DialogAction::Kind.
using ActionRoutine = bool (*)(const ActionStep& step);
constexpr ActionRoutine kActionRoutines[] = {TypeText,  Check,     Select, SelectText, Press,
                                             KeyReturn, KeyEscape, Show,   Drag};
// Checks the number of routines but not their order. Two swapped entries would still compile and
// run the wrong action.
static_assert(std::size(kActionRoutines) == DialogAction::kDrag + 1, "a routine for every kind of action");

// Performs one action; false with `problem` when the user could not do it. A kind this host does not
// know is taken as a press.
bool Perform(const ActionStep& step) {
    // A negative kind turns into a very large size_t and so fails the range test as well, falling
    // through to Press.
    const size_t kind = static_cast<size_t>(step.action.kind);
    return kind < std::size(kActionRoutines) ? kActionRoutines[kind](step) : Press(step);
}
} // namespace

// Writes the title line first and then the widget tree, starting at depth 1. A dialog without a
// panel gets the title line alone.
void RecordDialogShown(IDialog* dialog) {
    const std::string name = DialogName(dialog);
    UIScript::Event(name + ": shows " + QuoteForRecord(ShownTitle(dialog)));
    InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
    if (panel)
        RecordWidgetTree(panel.get(), 1, name);
}

// An action that fails is recorded and the next one is still tried; a closed dialog ends the work.
// The test comes before an action, so pressing OK last is fine, while pressing OK and then setting
// a field fails. The caller must hold the dialog, as WaitForDialog does, since it is still asked
// IsOpen after it has closed.
void AnswerDialog(IDialog* dialog, const Expectation& expectation) {
    const std::string name = DialogName(dialog);
    const std::string where = expectation.origin.empty() ? std::string() : expectation.origin + ": ";
    for (const DialogAction& action : expectation.actions) {
        if (!dialog->IsOpen()) {
            UIScript::Fail(where + name + " closed before all its answers were given");
            return;
        }
        std::string problem;
        if (!Perform(ActionStep{dialog, action, name, &problem}))
            UIScript::Fail(where + name + ": " + problem);
    }
}

// Performs one action on an open modeless dialog, for a script line that stands outside a modal
// run. On failure *problem says why and begins with the dialog's name.
bool AnswerOpenDialog(PluginID plugin, int32 view, const DialogAction& action, std::string* problem) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    IDialog* found = nullptr;
    bool modal = false;
    // Searches from the last dialog in the manager's list to the first: with three open it tries
    // 2, 1, 0. Without a manager it starts at -1 and tries none.
    for (int32 i = manager ? manager->CountOpenDialogs() - 1 : -1; i >= 0 && !found; --i) {
        IDialog* dialog = manager->GetNthOpenDialog(i);
        if (dialog->GetPluginID() != plugin || dialog->GetViewNumber() != view)
            continue;
        // A modal match is noted but does not stop the search, since a modeless dialog with the
        // same plug-in and view may stand further down. The note serves to choose the message
        // below.
        if (dialog->GetDialogType() == IDialog::kModeless)
            found = dialog;
        else
            modal = true;
    }
    const std::string name = "dialog " + FormatID(plugin) + " view " + std::to_string(view);
    if (!found) {
        *problem =
            name + (modal ? " is modal: its answers follow an \"expect dialog\" line" : " is not open");
        return false;
    }
    // The action may close the dialog and so drop the manager's reference.
    InterfacePtr<IDialog> holder(found, UseDefaultIID());
    std::string why;
    if (Perform(ActionStep{found, action, name, &why}))
        return true;
    *problem = name + ": " + why;
    return false;
}
} // namespace host
