// Answering a dialog from the UI script: each action as the user's click or typing, with its event line.
#include "DialogSupport.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "UserActions.h"

#include <functional>

namespace host {
namespace {
// Leaves `*state` unset for an unknown word, so callers must test the result before using it.
bool ParseState(const std::string& word, ITriStateControlData::TriState* state) {
    if (word == "on")
        *state = ITriStateControlData::kSelected;
    else if (word == "off")
        *state = ITriStateControlData::kUnselected;
    else if (word == "mixed")
        *state = ITriStateControlData::kUnknown;
    else
        return false;
    return true;
}

bool ParseIndex(const std::string& word, int32* index) {
    // Nine digits at most keep the number within int32: 999999999 fits, while ten digits could
    // overflow std::stoi. The empty word is refused apart, because the character search finds
    // nothing wrong in it and std::stoi would throw. A sign is refused too.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *index = std::stoi(word);
    return true;
}

// Every widget of the tree, depth first, as `show` lists them.
void ListWidgets(IPanelControlData* panel, int32 depth, const std::string& name) {
    // Two spaces of indent for each level: called with depth 1 for the dialog's own widgets, 2 for
    // those inside a panel, and so on.
    for (int32 i = 0; i < panel->Length(); ++i) {
        IControlView* widget = panel->GetWidget(i);
        UIScript::Event(name + ": " + std::string(2 * depth, ' ') + DescribeWidget(widget));
        InterfacePtr<IPanelControlData> inner(widget, UseDefaultIID());
        // A list box is shown as one line; the widgets inside it are not listed.
        if (inner && widget->GetWidgetKind() != WidgetKind::kListBox)
            ListWidgets(inner.get(), depth + 1, name);
    }
}

// Performs one action; false with `problem` when the user could not do it.
bool Perform(IDialog* dialog, const DialogAction& action, const std::string& name, std::string* problem) {
    // Return, Escape and show act on the dialog as a whole and are finished here; the other kinds
    // need a widget and go on below.
    switch (action.kind) {
    case DialogAction::kReturn:
        UIScript::Event(name + ": key return");
        dialog->RunOKPath(kOKButtonWidgetID);
        return true;
    case DialogAction::kEscape:
        UIScript::Event(name + ": key escape");
        dialog->RunCancelPath();
        return true;
    case DialogAction::kShow: {
        UIScript::Event(name + ": shows " + QuoteForRecord(ShownTitle(dialog)));
        InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
        if (panel)
            ListWidgets(panel.get(), 1, name);
        return true;
    }
    default:
        break;
    }
    const std::string id = FormatID(action.widget);
    InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
    IControlView* widget = panel ? panel->FindWidget(action.widget) : nullptr;
    // The event line is written before the widget is checked, so the record shows what was tried
    // even when the action then fails. Hence the press line adds the widget's text just when there
    // is a widget.
    switch (action.kind) {
    case DialogAction::kSet:
        UIScript::Event(name + ": set " + id + " " + QuoteForRecord(action.value));
        break;
    case DialogAction::kCheck:
        UIScript::Event(name + ": check " + id + " " + action.value);
        break;
    case DialogAction::kSelect:
        UIScript::Event(name + ": select " + id + " " + action.value);
        break;
    case DialogAction::kSelectText:
        UIScript::Event(name + ": select " + id + " text " + QuoteForRecord(action.value));
        break;
    default:
        UIScript::Event(name + ": press " + id + (widget ? " " + QuoteForRecord(ShownText(widget)) : ""));
        break;
    }
    if (!widget) {
        *problem = "it has no widget " + id;
        return false;
    }
    // Here the widget exists. The words of a check or select action are parsed first, so a
    // misspelt state or item number is reported without touching the widget.
    switch (action.kind) {
    case DialogAction::kSet:
        return UserTypeText(widget, action.value, problem);
    case DialogAction::kCheck: {
        ITriStateControlData::TriState state;
        if (!ParseState(action.value, &state)) {
            *problem = QuoteForRecord(action.value) + " is not on, off or mixed";
            return false;
        }
        return UserSetState(widget, state, problem);
    }
    case DialogAction::kSelect: {
        int32 index = 0;
        if (!ParseIndex(action.value, &index)) {
            *problem = QuoteForRecord(action.value) + " is not an item number";
            return false;
        }
        return UserSelect(widget, index, problem);
    }
    case DialogAction::kSelectText:
        return UserSelectText(widget, action.value, problem);
    default:
        return UserPress(widget, problem);
    }
}
} // namespace

void AnswerDialog(IDialog* dialog, const Expectation& expectation) {
    const std::string name = DialogName(dialog);
    const std::string where = expectation.origin.empty() ? std::string() : expectation.origin + ": ";
    for (const DialogAction& action : expectation.actions) {
        // Checked before each action and not after the last one, so a final Return or press may
        // close the dialog without counting as a failure. With three actions, a dialog that closes
        // on the second fails once and the third is not tried.
        if (!dialog->IsOpen()) {
            UIScript::Fail(where + name + " closed before all its answers were given");
            return;
        }
        std::string problem;
        // A failed action is reported and the next one still runs, so a single run can show
        // several problems.
        if (!Perform(dialog, action, name, &problem))
            UIScript::Fail(where + name + ": " + problem);
    }
}
} // namespace host
