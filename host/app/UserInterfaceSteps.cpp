/*
 * Turns the words of user-interface script lines into dialog expectations, dialog answers, chooser
 * expectations and panel changes. AddUserInterfaceSteps hands a name, a usage text and a handler
 * for each step to the caller's registration function. A handler checks the word count first, then
 * converts IDs and numbers, and only then passes the result on. Expectations and the answers to
 * them go to UIScript and the chooser functions, so an answer line depends on an earlier `expect
 * dialog` line. Opening a dialog, answering an open one, and showing or hiding a panel act at once
 * instead. Bad words are reported through the StepContext, whose result the handler returns.
 */
#include "UserInterfaceSteps.h"
#include "PanelSteps.h"

#include "FileChooser.h"
#include "FileSaveChoice.h"
#include "FolderChooser.h"
#include "IDialogMgr.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

// The names ok and cancel are tried before ParseID, and *widget is written only when the word is
// understood.
bool ReadWidget(const std::string& word, WidgetID* widget, StepContext& context) {
    uint32 id = 0;
    if (word == "ok")
        *widget = kOKButtonWidgetID;
    else if (word == "cancel")
        *widget = kCancelButton_WidgetID;
    else if (ParseID(word, &id))
        *widget = WidgetID(id);
    else
        return context.Fail(QuoteForRecord(word) + " is not a widget ID (\"0x…\", ok or cancel)");
    return true;
}

// Callers must have checked that there are at least two words, since both are indexed without a
// test here. The outputs are written only after both words parse, so a failure leaves them
// untouched.
bool ReadView(const Words& arguments, PluginID* plugin, int32* view, StepContext& context) {
    uint32 id = 0;
    int64 number = 0;
    if (!ParseID(arguments[0], &id))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a plug-in ID");
    // The upper limit 0x7FFFFFFF is the largest int32, so the cast below cannot lose anything.
    if (!ParseScriptNumber(arguments[1], 0, 0x7FFFFFFF, &number))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a view number");
    *plugin = PluginID(id);
    *view = static_cast<int32>(number);
    return true;
}

bool ExpectDialogStep(const Words& arguments, StepContext& context) {
    // The word count alone picks the form: a single word is taken as a title even if it looks like
    // a plug-in ID, so leaving out the view number expects a dialog titled with that ID.
    if (arguments.size() == 1) {
        UIScript::ExpectDialogTitled(arguments[0], {}, context.Origin());
        return true;
    }
    if (arguments.size() != 2)
        return context.FailUsage();
    PluginID plugin;
    int32 view = 0;
    if (!ReadView(arguments, &plugin, &view, context))
        return false;
    UIScript::ExpectDialog(plugin, view, {}, context.Origin());
    return true;
}

// An action line belongs to the `expect dialog` line above it.
bool AddAction(DialogAction action, StepContext& context) {
    if (!UIScript::AddDialogAction(action))
        return context.Fail("an answer to a dialog follows an \"expect dialog\" line");
    return true;
}

bool SetStep(const Words& arguments, StepContext& context) {
    DialogAction action;
    action.kind = DialogAction::kSet;
    if (arguments.size() != 2)
        return context.FailUsage();
    action.value = arguments[1];
    // The widget is read first and && stops on failure, so an action with an unreadable widget is
    // never added to the dialog's answers.
    return ReadWidget(arguments[0], &action.widget, context) && AddAction(action, context);
}

bool CheckStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || (arguments[1] != "on" && arguments[1] != "off" && arguments[1] != "mixed"))
        return context.FailUsage();
    DialogAction action;
    action.kind = DialogAction::kCheck;
    action.value = arguments[1];
    return ReadWidget(arguments[0], &action.widget, context) && AddAction(action, context);
}

// `select WIDGET text "Bold"` has three words and selects by text; `select WIDGET 4` has two and
// selects by index. With the last word missing, `select WIDGET text` counts as two words, so
// "text" is refused as an item number.
bool SelectStep(const Words& arguments, StepContext& context) {
    DialogAction action;
    int64 index = 0;
    if (arguments.size() == 3 && arguments[1] == "text") {
        action.kind = DialogAction::kSelectText;
        action.value = arguments[2];
    } else if (arguments.size() == 2) {
        // The parse only validates: the action carries the number as the word was written, and
        // index is not used further.
        if (!ParseScriptNumber(arguments[1], 0, 0x7FFFFFFF, &index))
            return context.Fail(QuoteForRecord(arguments[1]) + " is not an item number (0 or more)");
        action.kind = DialogAction::kSelect;
        action.value = arguments[1];
    } else {
        return context.FailUsage();
    }
    return ReadWidget(arguments[0], &action.widget, context) && AddAction(action, context);
}

bool PressStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    DialogAction action;
    action.kind = DialogAction::kPress;
    return ReadWidget(arguments[0], &action.widget, context) && AddAction(action, context);
}

// `drag WIDGET ROW before ROW|none`
bool DragStep(const Words& arguments, StepContext& context) {
    // Two kinds of drag share one step name, and the third word tells them apart. This test must
    // come before the check for four words below, because the panel form is longer; its size test
    // also keeps arguments[2] in range.
    if (arguments.size() > 2 && arguments[2] == "row")
        return PanelDragStep(arguments, context);
    int64 row = 0;
    // -1 stands for "none". It cannot be confused with a row, because parsed rows start at 0:
    // `drag WIDGET 3 before none` gives row 3 and beforeRow -1.
    int64 before = -1;
    if (arguments.size() != 4 || arguments[2] != "before")
        return context.FailUsage();
    if (!ParseScriptNumber(arguments[1], 0, 0x7FFFFFFF, &row))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a row number (0 or more)");
    if (arguments[3] != "none" && !ParseScriptNumber(arguments[3], 0, 0x7FFFFFFF, &before))
        return context.Fail(QuoteForRecord(arguments[3]) + " is not a row number (0 or more) or none");
    DialogAction action;
    action.kind = DialogAction::kDrag;
    action.row = static_cast<int32>(row);
    action.beforeRow = static_cast<int32>(before);
    return ReadWidget(arguments[0], &action.widget, context) && AddAction(action, context);
}

bool KeyStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1 || (arguments[0] != "return" && arguments[0] != "escape"))
        return context.FailUsage();
    DialogAction action;
    // The kind alone says which key is meant; no widget or value is filled in.
    action.kind = arguments[0] == "return" ? DialogAction::kReturn : DialogAction::kEscape;
    return AddAction(action, context);
}

bool ShowStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    DialogAction action;
    action.kind = DialogAction::kShow;
    return AddAction(action, context);
}

// `expect file-open "TITLE" [answer "PATH" …]` and its kin: no answer cancels.
bool ReadChooserAnswer(const Words& arguments, std::string* path, StepContext& context) {
    // An empty answer is refused as a usage error, because an empty path already means that no
    // answer was given.
    if (arguments.size() == 3 && arguments[1] == "answer" && !arguments[2].empty()) {
        *path = arguments[2];
        return true;
    }
    if (arguments.size() == 1)
        return true;
    return context.FailUsage();
}

// The three chooser expectations read the same words and differ only in the chooser they expect.
bool ExpectChooserStep(const Words& arguments, StepContext& context,
                       void (*expect)(const std::string&, const std::string&, const std::string&)) {
    // Stays empty when the line has no answer, which is how the expectation learns to cancel.
    std::string path;
    if (!ReadChooserAnswer(arguments, &path, context))
        return false;
    // The path goes first and the title second. Both are strings, so swapping them would still
    // compile.
    expect(path, arguments[0], context.Origin());
    return true;
}

// Several answers pick several files, for a chooser that takes them; a chooser of one file refuses them.
bool ExpectFileOpenStep(const Words& arguments, StepContext& context) {
    // A line with one answer has three words and takes the single-file route; the code below
    // therefore always sees at least two paths once "answer" is confirmed.
    if (arguments.size() <= 3)
        return ExpectChooserStep(arguments, context, &ExpectFileOpen);
    if (arguments[1] != "answer")
        return context.FailUsage();
    const std::vector<std::string> paths(arguments.begin() + 2, arguments.end());
    // One empty path refuses the whole line before anything is expected.
    for (const std::string& path : paths)
        if (path.empty())
            return context.FailUsage();
    ExpectFilesOpen(paths, arguments[0], context.Origin());
    return true;
}

// `expect file-save "TITLE" [answer "PATH" [filter N]]`: N picks the chooser's file type, from 0.
bool ExpectFileSaveStep(const Words& arguments, StepContext& context) {
    // Four words, such as a filter without its number, also go this way and end as a usage error
    // in ReadChooserAnswer.
    if (arguments.size() != 5)
        return ExpectChooserStep(arguments, context, &ExpectFileSave);
    // Only digits, and at most nine of them, reach std::stoi below. The largest is 999999999,
    // which fits an int; a longer number such as 99999999999 would make std::stoi throw.
    if (arguments[1] != "answer" || arguments[2].empty() || arguments[3] != "filter" ||
        arguments[4].empty() || arguments[4].find_first_not_of("0123456789") != std::string::npos ||
        arguments[4].size() > 9)
        return context.FailUsage();
    ExpectFileSaveOfType(arguments[2], std::stoi(arguments[4]), arguments[0], context.Origin());
    return true;
}

bool ExpectFolderStep(const Words& arguments, StepContext& context) {
    return ExpectChooserStep(arguments, context, &ExpectFolderChoice);
}

bool OpenDialogStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2)
        return context.FailUsage();
    PluginID plugin;
    int32 view = 0;
    if (!ReadView(arguments, &plugin, &view, context))
        return false;
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = plugin;
    spec.number = view;
    // A missing manager gives a null dialog, so it ends in the same failure message as a view that
    // cannot be created.
    InterfacePtr<IDialog> dialog(manager ? manager->CreateNewDialog(spec, IDialog::kMovableModal) : nullptr);
    if (!dialog)
        return context.Fail("plug-in " + FormatID(plugin) + " has no dialog view " + std::to_string(view));
    dialog->Open();
    // The dialog has to be opened before it is waited for. This line carries no answers of its
    // own; they belong to `expect dialog` lines.
    dialog->WaitForDialog();
    return true;
}

// `dialog PLUGIN VIEW ANSWER…`: one answer, written as its `expect dialog` line would be, given at
// once to an open modeless dialog, which stays beside the script's other steps.
bool OpenDialogAnswerStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 3)
        return context.FailUsage();
    PluginID plugin;
    int32 view = 0;
    if (!ReadView(arguments, &plugin, &view, context))
        return false;
    // The three words checked above make begin() + 3 valid; with exactly three, as in `dialog
    // PLUGIN VIEW show`, the answer is empty.
    const Words answer(arguments.begin() + 3, arguments.end());
    const std::string& verb = arguments[2];
    DialogAction action;
    // These branches repeat the word rules of SetStep, CheckStep, SelectStep, PressStep, KeyStep
    // and ShowStep, because those handlers end by adding to an expected dialog while this action
    // is delivered directly. A change to one form needs making in both places. There is no branch
    // for drag.
    if (verb == "set" && answer.size() == 2) {
        action.kind = DialogAction::kSet;
        action.value = answer[1];
    } else if (verb == "check" && answer.size() == 2 &&
               (answer[1] == "on" || answer[1] == "off" || answer[1] == "mixed")) {
        action.kind = DialogAction::kCheck;
        action.value = answer[1];
    } else if (verb == "select" && answer.size() == 3 && answer[1] == "text") {
        action.kind = DialogAction::kSelectText;
        action.value = answer[2];
    } else if (verb == "select" && answer.size() == 2) {
        int64 index = 0;
        if (!ParseScriptNumber(answer[1], 0, 0x7FFFFFFF, &index))
            return context.Fail(QuoteForRecord(answer[1]) + " is not an item number (0 or more)");
        action.kind = DialogAction::kSelect;
        action.value = answer[1];
    } else if (verb == "press" && answer.size() == 1) {
        action.kind = DialogAction::kPress;
    } else if (verb == "key" && answer.size() == 1 && (answer[0] == "return" || answer[0] == "escape")) {
        action.kind = answer[0] == "return" ? DialogAction::kReturn : DialogAction::kEscape;
    } else if (verb == "show" && answer.empty()) {
        action.kind = DialogAction::kShow;
    } else {
        return context.FailUsage();
    }
    // For show the answer is empty and for key its first word is the key's name, so answer[0] must
    // not be read as a widget. Every other branch has made sure that word exists.
    const bool needsWidget = action.kind != DialogAction::kReturn && action.kind != DialogAction::kEscape &&
                             action.kind != DialogAction::kShow;
    if (needsWidget && !ReadWidget(answer[0], &action.widget, context))
        return false;
    std::string problem;
    if (!AnswerOpenDialog(plugin, view, action, &problem))
        return context.Fail(problem);
    return true;
}

bool PanelStep(const Words& arguments, StepContext& context, bool show) {
    WidgetID panel;
    uint32 id = 0;
    if (arguments.size() != 1)
        return context.FailUsage();
    if (!ParseID(arguments[0], &id))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a panel's widget ID");
    panel = WidgetID(id);
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    // Without a manager the result is kFalse, so the step fails with the same message as for a
    // panel the manager does not show or hide.
    const bool16 done =
        manager ? (show ? manager->ShowPanelByWidgetID(panel) : manager->HidePanelByWidgetID(panel)) : kFalse;
    if (!done)
        return context.Fail("there is no panel " + FormatID(panel));
    return true;
}
} // namespace

// Handlers index their words from the first one after the step's name. The usage texts are
// separate from the checks in the handlers, so a changed form needs both updated.
void AddUserInterfaceSteps(const AddStepFunction& add) {
    add("expect dialog", "expect dialog PLUGIN VIEW | expect dialog \"TITLE\"", ExpectDialogStep);
    add("set", "set WIDGET \"TEXT\"", SetStep);
    add("check", "check WIDGET on|off|mixed", CheckStep);
    add("select", "select WIDGET N | select WIDGET text \"TEXT\"", SelectStep);
    add("press", "press WIDGET|ok|cancel", PressStep);
    add("drag",
        "drag WIDGET ROW before ROW|none | drag PANEL LIST row N to item UID [at X Y] | drag PANEL LIST row "
        "N to "
        "cell TABLE ROW COLUMN",
        DragStep);
    add("key", "key return|escape", KeyStep);
    add("show", "show", ShowStep);
    add("expect file-open", "expect file-open \"TITLE\" [answer \"PATH\" …]", ExpectFileOpenStep);
    add("expect file-save", "expect file-save \"TITLE\" [answer \"PATH\" [filter N]]", ExpectFileSaveStep);
    add("expect folder", "expect folder \"TITLE\" [answer \"PATH\"]", ExpectFolderStep);
    add("open dialog", "open dialog PLUGIN VIEW", OpenDialogStep);
    add("dialog",
        "dialog PLUGIN VIEW set|check|select|press WIDGET … | dialog PLUGIN VIEW key return|escape | "
        "dialog PLUGIN VIEW show",
        OpenDialogAnswerStep);
    // A step takes only words and context, so the lambdas here and below supply the flag that lets
    // one function serve both show and hide.
    add("panel show", "panel show PANEL",
        [](const Words& a, StepContext& c) { return PanelStep(a, c, true); });
    add("panel hide", "panel hide PANEL",
        [](const Words& a, StepContext& c) { return PanelStep(a, c, false); });
}
} // namespace host
