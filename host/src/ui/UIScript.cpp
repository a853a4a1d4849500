/*
 * Keeps a queue of expected interactions and checks the ones that come against its front. The
 * Expect functions add at the back and Take removes from the front, so interactions have to come
 * in the order in which they were scripted. Mismatches are kept as text, and Failures joins them
 * with whatever is still queued. Events go to a separate list and, when a printer is set, are
 * passed to it at once. The state is held in file-level variables, so it is shared by all callers
 * until Reset.
 */
#include "UIScript.h"

#include <deque>

namespace host {
namespace {
std::deque<Expectation> gQueue;
std::vector<std::string> gEvents;
std::vector<std::string> gFailures;
bool gAllowUnexpected = false;
std::function<void(const std::string&)> gPrinter;

std::string Describe(const Expectation& expectation) {
    std::string text = expectation.kind + " ";
    // The same test as in Matches picks the form: a valid plug-in means a view by number,
    // otherwise the quoted text is shown.
    if (expectation.plugin.IsValid())
        text += FormatID(expectation.plugin) + " view " + std::to_string(expectation.view);
    else
        text += QuoteForRecord(expectation.match);
    if (!expectation.origin.empty())
        text += " (" + expectation.origin + ")";
    return text;
}
bool Matches(const Expectation& expectation, const Interaction& interaction) {
    if (expectation.kind != interaction.kind)
        return false;
    if (expectation.plugin.IsValid())
        return expectation.plugin == interaction.plugin && expectation.view == interaction.view;
    // An empty match accepts any text of the same kind. Otherwise it is a case-sensitive substring
    // test: "Save" is found in "Save changes?" but not in "save".
    return expectation.match.empty() || interaction.text.find(expectation.match) != std::string::npos;
}
} // namespace

// Keeps a text on one line by escaping quotes, backslashes, line ends and tabs; other bytes pass
// unchanged. For example, a tab between a and b gives "a\tb", quotes included.
std::string QuoteForRecord(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

void UIScript::Expect(const Expectation& expectation) {
    gQueue.push_back(expectation);
}

void UIScript::ExpectAlert(const std::string& textContains, const std::string& button,
                           const std::string& origin) {
    Expect(Expectation{"alert", textContains, {button}, origin});
}

void UIScript::ExpectDialog(PluginID plugin, int32 view, std::vector<DialogAction> actions,
                            const std::string& origin) {
    Expectation expectation{"dialog", "", {}, origin};
    expectation.plugin = plugin;
    expectation.view = view;
    expectation.actions = std::move(actions);
    Expect(expectation);
}

void UIScript::ExpectDialogTitled(const std::string& titleContains, std::vector<DialogAction> actions,
                                  const std::string& origin) {
    Expectation expectation{"dialog", titleContains, {}, origin};
    expectation.actions = std::move(actions);
    Expect(expectation);
}

bool UIScript::AddDialogAction(const DialogAction& action) {
    // Actions can join a dialog only while it is the last expectation queued. Once it has been
    // taken, or another kind has been queued after it, the answer is false.
    if (gQueue.empty() || gQueue.back().kind != "dialog")
        return false;
    gQueue.back().actions.push_back(action);
    return true;
}

bool UIScript::Peek(const Interaction& interaction) {
    return !gQueue.empty() && Matches(gQueue.front(), interaction);
}

bool UIScript::Take(const Interaction& interaction, Expectation* expectation) {
    if (Peek(interaction)) {
        *expectation = gQueue.front();
        gQueue.pop_front();
        return true;
    }
    // Only the front was tried, so an interaction that fits a later expectation still counts as
    // unexpected. The queue and the caller's expectation stay as they were.
    if (!gAllowUnexpected) {
        std::string failure = "unexpected " + interaction.kind + " (" + interaction.detail +
                              "): " + QuoteForRecord(interaction.text);
        if (!gQueue.empty())
            failure += "; the next expectation was " + Describe(gQueue.front());
        gFailures.push_back(failure);
    }
    return false;
}

void UIScript::Event(const std::string& line) {
    gEvents.push_back(line);
    if (gPrinter)
        gPrinter(line);
}

void UIScript::Fail(const std::string& message) {
    gFailures.push_back(message);
}

void UIScript::SetAllowUnexpected(bool allow) {
    gAllowUnexpected = allow;
}

void UIScript::SetEventPrinter(std::function<void(const std::string&)> printer) {
    gPrinter = std::move(printer);
}

std::vector<std::string> UIScript::Failures() {
    // Works on a copy, so asking twice does not record the pending expectations twice.
    std::vector<std::string> failures = gFailures;
    for (const Expectation& expectation : gQueue)
        failures.push_back("expected " + Describe(expectation) + " never came");
    return failures;
}

std::vector<std::string> UIScript::Events() {
    return gEvents;
}

int32 UIScript::PendingExpectations() {
    return static_cast<int32>(gQueue.size());
}

void UIScript::Reset() {
    // The allow flag and the printer are not part of this and stay as set.
    gQueue.clear();
    gEvents.clear();
    gFailures.clear();
}
} // namespace host
