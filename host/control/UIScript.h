// The UI script: one ordered queue of the interactions a run expects (alerts, prompts, choosers,
// modal dialogs) with their answers. Each interaction the host raises takes the front expectation;
// one nobody expected takes the default answer and is recorded as a failure, and so is an expectation
// left over at the end.
#pragma once

#include "PMTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace host {
// What the user does in a dialog, in order, as one expectation's answer.
struct DialogAction {
    enum Kind {
        kSet,        // types `value` into the edit box `widget`
        kCheck,      // sets the check box, tri-state box or radio button `widget` to "on", "off" or "mixed"
        kSelect,     // selects item `value` (a number) of a drop-down, list box or tab panel
        kSelectText, // selects the drop-down item whose shown text is `value`
        kPress,      // presses the button `widget`
        kReturn,     // the Return key: the dialog's OK path
        kEscape,     // the Escape key: the dialog's Cancel path
        kShow,       // prints what the dialog shows, one line a widget
        kDrag,       // drags row `row` of the list box `widget` and drops it before row `beforeRow`
    };
    Kind kind = kShow;
    WidgetID widget{};
    std::string value{};
    int32 row = 0;       // kDrag: the row dragged
    int32 beforeRow = 0; // kDrag: the row it is dropped before (-1: none)
};

struct Expectation {
    std::string kind;                 // "alert", "dialog", "file-open chooser", …
    std::string match;                // text the interaction must contain ("" matches any)
    std::vector<std::string> answers; // for an alert: one button, by title or number ("" = default);
                                      // for a chooser: the path, none to cancel
    std::string origin;               // where it was written ("line 4"), for messages
    // A dialog is matched by the view it was built from when `plugin` is valid, else by its title.
    PluginID plugin{};
    int32 view = 0;
    std::vector<DialogAction> actions{};
};

struct Interaction {
    std::string kind;                 // "alert", "dialog", …
    std::string detail;               // "error", "warning", "information", "modal"; a dialog's view
    std::string text;                 // what the user would read (an alert's text, a title)
    std::vector<std::string> buttons; // for an alert, the button titles in order
    int32 defaultButton = 1;          // 1-based
    PluginID plugin{};                // a dialog's view
    int32 view = 0;
};

class UIScript {
public:
    static void Expect(const Expectation& expectation);
    static void ExpectAlert(const std::string& textContains, const std::string& button = "",
                            const std::string& origin = "");
    // A dialog built from view `view` of plug-in `plugin`, or one whose title contains `titleContains`,
    // answered by `actions`. Actions may also be added later, to the expectation queued last.
    static void ExpectDialog(PluginID plugin, int32 view, std::vector<DialogAction> actions = {},
                             const std::string& origin = "");
    static void ExpectDialogTitled(const std::string& titleContains, std::vector<DialogAction> actions = {},
                                   const std::string& origin = "");
    // False when the expectation queued last is not a dialog's.
    static bool AddDialogAction(const DialogAction& action);

    // Host side. The expectation for `interaction` when the front of the queue is of its kind and
    // matches its text; it is removed from the queue. Otherwise records the interaction as unexpected
    // (unless unexpected interactions are allowed) and returns false: the caller takes the default.
    static bool Take(const Interaction& interaction, Expectation* expectation);
    // Whether Take would find an expectation for `interaction`; takes and records nothing.
    static bool Peek(const Interaction& interaction);
    // One line of the record of what happened, also sent to the event printer.
    static void Event(const std::string& line);
    // Records a failure of an answer (a button that does not exist, …).
    static void Fail(const std::string& message);

    // The main job answers interactions nobody expected with the default and only prints them.
    static void SetAllowUnexpected(bool allow);
    static void SetEventPrinter(std::function<void(const std::string&)> printer);

    // Unexpected interactions and failed answers so far, and every expectation still queued.
    static std::vector<std::string> Failures();
    static std::vector<std::string> Events();
    static int32 PendingExpectations();
    // Forgets the queue, the record and the failures.
    static void Reset();
};

// Gives the open modeless dialog built from view `view` of plug-in `plugin` (the front one when
// several are) one action at once, as the user would, with its event line. False with `problem` when
// no such dialog is open, or the user could not do the action; a modal dialog is answered through
// its expectations instead.
bool AnswerOpenDialog(PluginID plugin, int32 view, const DialogAction& action, std::string* problem);

// Queue the answer to the next file chooser whose title contains `titleContains`; an empty path
// cancels. A relative path is taken from the current folder.
void ExpectFileOpen(const std::string& path, const std::string& titleContains = "",
                    const std::string& origin = "");
void ExpectFileSave(const std::string& path, const std::string& titleContains = "",
                    const std::string& origin = "");
// The answer to a chooser that lets the user pick several files to open: all of `paths`, none cancels.
void ExpectFilesOpen(const std::vector<std::string>& paths, const std::string& titleContains = "",
                     const std::string& origin = "");
// The same for the next folder chooser.
void ExpectFolderChoice(const std::string& path, const std::string& titleContains = "",
                        const std::string& origin = "");

// Quotes text for event lines and messages: "…" with \" \\ \n \r \t escaped.
std::string QuoteForRecord(const std::string& text);
} // namespace host
