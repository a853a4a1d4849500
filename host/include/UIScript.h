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
struct Expectation {
    std::string kind;                 // "alert", …
    std::string match;                // text the interaction must contain ("" matches any)
    std::vector<std::string> answers; // for an alert: one button, by title or number ("" = default)
    std::string origin;               // where it was written ("line 4"), for messages
};

struct Interaction {
    std::string kind;                 // "alert"
    std::string detail;               // "error", "warning", "information", "modal"
    std::string text;                 // what the user would read
    std::vector<std::string> buttons; // for an alert, the button titles in order
    int32 defaultButton = 1;          // 1-based
};

class UIScript {
public:
    static void Expect(const Expectation& expectation);
    static void ExpectAlert(const std::string& textContains, const std::string& button = "",
                            const std::string& origin = "");

    // Host side. The expectation for `interaction` when the front of the queue is of its kind and
    // matches its text; it is removed from the queue. Otherwise records the interaction as unexpected
    // (unless unexpected interactions are allowed) and returns false: the caller takes the default.
    static bool Take(const Interaction& interaction, Expectation* expectation);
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

// Quotes text for event lines and messages: "…" with \" \\ \n \r \t escaped.
std::string QuoteForRecord(const std::string& text);
} // namespace host
