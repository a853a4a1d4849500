// The host-script language of `dtphost run`: one step a line, run in order against the running host.
// docs/host-script.md is its user's guide; the steps live in a table of handlers that later steps
// join through HostScript::AddStep.
#pragma once

#include "PMTypes.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace host {
// Splits one script line into words: blanks separate them, "…" quotes one (escapes \" \\ \n \t), and
// a # outside quotes ends the line. False with `error` set when the line cannot be split; `words`
// then holds what was read before the fault.
bool SplitScriptLine(const std::string& line, std::vector<std::string>* words, std::string* error);

// A script's text as a run reads it, one entry a line: a leading byte-order mark and the carriage
// return before each line feed are not part of any line.
std::vector<std::string> SplitScriptLines(const std::string& text);

// A line read as a step: its name as in the table ("idle for") and the words after the name. A line
// without words (blank, or a comment) names no step: `name` is then empty.
struct ParsedStep {
    std::string name;
    std::vector<std::string> arguments;
};
// False with `error` set when the line cannot be split or names a step the table does not have.
bool ParseScriptStep(const std::string& line, ParsedStep* step, std::string* error);

// A whole decimal number within [minimum, maximum]; false for anything else.
bool ParseScriptNumber(const std::string& word, int64 minimum, int64 maximum, int64* value);

// What a step handler sees of the run.
struct StepContext {
    int32 line = 0;    // 1-based
    std::string step;  // the step's name, as in the table ("idle for")
    std::string usage; // how the step is written, from the table
    std::ostream* out; // where the step prints its event lines
    bool quit = false; // set by a step to end the script after it
    std::string failure;

    // "line 4", the origin of expectations queued from this line.
    std::string Origin() const;
    // Records why the step failed; returns false so that a handler can `return context.Fail(…)`.
    bool Fail(const std::string& message);
    // Fails with the step's usage, for arguments that do not fit it.
    bool FailUsage();
    // One event line of output.
    void Print(const std::string& line);
};

class HostScript {
public:
    // `arguments` are the words after the step's name. False (with context.Fail) stops the script.
    using Step = std::function<bool(const std::vector<std::string>& arguments, StepContext& context)>;

    // Adds a step to the table, or replaces the one of that name. A name of two words ("idle for")
    // is a step of its own; a line is matched against two-word names before one-word names. `usage`
    // is how the step is written (`idle for MS`), for messages.
    static void AddStep(const std::string& name, const std::string& usage, Step step);
    static bool HasStep(const std::string& name);

    // Sends the UI script's events to `out` while this object lives.
    HostScript(std::ostream& out, std::ostream& err);
    ~HostScript();
    HostScript(const HostScript&) = delete;
    HostScript& operator=(const HostScript&) = delete;

    // Runs the steps in order. Stops at the first line that cannot be split, names an unknown step or
    // whose step fails (the message goes to `err`), or after `quit`. True when no step failed.
    bool RunSteps(const std::string& scriptText, size_t firstLine = 0);
    // Runs the script's leading `expect …` steps (and the blank and comment lines among them), so that
    // what the host asks while it starts finds its answers queued; `linesTaken` tells where the other
    // steps begin. False (the message gone to `err`) when one of them failed.
    bool RunLeadingExpectations(const std::string& scriptText, size_t* linesTaken);
    // The exit status once the run is over (the host shut down): 1 when a step failed, else 2 when the
    // UI script has failures, else 0. Each UI script failure is printed to `err`.
    int Finish(bool stepsRan);
    // RunSteps and Finish in one, for a host that outlives the script.
    int Run(const std::string& scriptText);

private:
    // One line of the script: false (the message gone to `err`) when it cannot be read or its step
    // failed; `quit` (when given) tells that the step ends the script.
    bool RunLine(const std::string& line, int32 lineNumber, bool* quit = nullptr);

    std::ostream& fOut;
    std::ostream& fErr;
};
} // namespace host
