/*
 * Reads a script text line by line and runs each line as a step looked up in one table shared by
 * the whole process. A line is split into words, its first two words or its first one select a
 * table entry, and the remaining words go to that entry's handler, which reports back through a
 * StepContext. Event lines go to one stream and failure messages to the other. A host that needs
 * answers queued before it starts calls RunLeadingExpectations, then RunSteps with the same text
 * from the line count it got, then Finish for the exit status.
 */
#include "HostScript.h"

#include "ActionSteps.h"
#include "CAlert.h"
#include "CompositionSteps.h"
#include "DocumentFileSteps.h"
#include "DocumentSteps.h"
#include "FrameSteps.h"
#include "GraphicSteps.h"
#include "IdleScheduler.h"
#include "LayoutSteps.h"
#include "MasterSteps.h"
#include "MemoryServiceControl.h"
#include "MenuSteps.h"
#include "MissingFonts.h"
#include "PMString.h"
#include "PanelSteps.h"
#include "ScriptSteps.h"
#include "SelectionSteps.h"
#include "SequenceSteps.h"
#include "StyleSteps.h"
#include "TextSteps.h"
#include "UIScript.h"
#include "UserInterfaceSteps.h"

#include <exception>
#include <limits>
#include <map>
#include <ostream>
#include <utility>

namespace host {
namespace {
// One row of the step table, filed under the step's name. The usage text ends up in the message of
// FailUsage.
struct StepEntry {
    std::string usage;
    HostScript::Step step;
};
using StepTable = std::map<std::string, StepEntry>;

// `idle for` moves the host clock on; a year is far beyond any script's need and keeps the clock
// arithmetic clear of overflow.
constexpr int64 kMaxIdleMilliseconds = 365LL * 24 * 60 * 60 * 1000;
constexpr int64 kMaxFailedBlock = std::numeric_limits<int32>::max();

// Every event is one output line, so that the lines a script expects can be matched one by one: a line
// break inside a printed text shows as the escape a script would write for it.
std::string OneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos)
        return text;
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

// A carriage return is not a blank here, so SplitScriptLines has to strip it; otherwise it would
// stick to the last bare word of a line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Takes one word, the text, or three with `answer` in the middle. Three words with another middle
// word fall through to the size test and fail with the usage.
bool ExpectAlertStep(const std::vector<std::string>& arguments, StepContext& context) {
    std::string button;
    if (arguments.size() == 3 && arguments[1] == "answer")
        button = arguments[2];
    else if (arguments.size() != 1)
        return context.FailUsage();
    // An explicit `answer ""` would otherwise reach ExpectAlert looking the same as an expectation
    // written without an answer.
    if (button.empty() && arguments.size() == 3)
        return context.Fail("the answer names no button");
    UIScript::ExpectAlert(arguments[0], button, context.Origin());
    return true;
}

// Answers true once the alert call returns. What the UI script holds against the alert is not
// judged here; Finish reads those failures at the end of the run.
bool AlertStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    // The script's text is data, not a string key.
    CAlert::InformationAlert(PMString::FromUTF8(arguments[0], PMString::kNoTranslate));
    return true;
}

bool AlertSwitchStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off"))
        return context.FailUsage();
    CAlert::SetShowAlerts(arguments[0] == "on" ? kTrue : kFalse);
    context.Print("alert-switch: " + arguments[0]);
    return true;
}

// Without arguments the budget stays at 1000 task runs. `budget` without a number is neither of
// the two accepted forms and fails with the usage.
bool IdleUntilQuietStep(const std::vector<std::string>& arguments, StepContext& context) {
    int64 budget = 1000;
    if (arguments.size() == 2 && arguments[0] == "budget") {
        // The upper bound is the int32 maximum, so the cast below cannot lose anything.
        if (!ParseScriptNumber(arguments[1], 1, std::numeric_limits<int32>::max(), &budget))
            return context.Fail(QuoteForRecord(arguments[1]) + " is not a budget of task runs (1 or more)");
    } else if (!arguments.empty()) {
        return context.FailUsage();
    }
    const IdleRunResult result = IdleScheduler::RunUntilQuiet(static_cast<int32>(budget));
    if (!result.quiet)
        return context.Fail("not quiet after " + std::to_string(result.taskRuns) + " task runs; " +
                            QuoteForRecord(result.unsettledTask) + " kept changing things");
    context.Print("idle: quiet after " + std::to_string(result.taskRuns) + " task runs");
    return true;
}

bool IdleForStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    // The value needs 64 bits: the limit of 365 days is 31,536,000,000 ms, well past what an int32
    // holds.
    int64 milliseconds = 0;
    if (!ParseScriptNumber(arguments[0], 0, kMaxIdleMilliseconds, &milliseconds))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a number of milliseconds (0 to " +
                            std::to_string(kMaxIdleMilliseconds) + ")");
    const int32 runs = IdleScheduler::RunFor(milliseconds);
    context.Print("idle: " + std::to_string(runs) + " task runs in " + arguments[0] + " ms");
    return true;
}

// The platform running out of memory on cue: a script tells when, so that a test reaches the step it
// means (a merge's idle stages, say) without counting what the session asked for before.
bool FailMemoryBlockStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    int64 n = 0;
    if (!ParseScriptNumber(arguments[0], 1, kMaxFailedBlock, &n))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a block number (1 to " +
                            std::to_string(kMaxFailedBlock) + ")");
    // The count starts at this step, so 1 means the very next block asked for. The range check
    // above keeps the cast exact.
    MemoryServiceControl::FailNthAllocation(static_cast<int32>(n));
    context.Print("fail memory-block: block " + arguments[0] + " from now is refused");
    return true;
}

// Takes exactly one word, so a text with blanks must be quoted: `print a b` is a usage failure.
bool PrintStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    context.Print("print: " + arguments[0]);
    return true;
}

bool QuitStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    // Only raises a flag. RunLine hands it to RunSteps, which stops there and still counts the run
    // as successful.
    context.quit = true;
    context.Print("quit: at " + context.Origin());
    return true;
}

// Fills a local table through a callback, so that step groups in other files can register without
// knowing StepTable. A name registered twice keeps the later entry.
StepTable BuiltInSteps() {
    StepTable table;
    // Refers to the local table, so the callback must not be kept or called after this function
    // has returned.
    const auto add = [&table](const char* name, const char* usage, HostScript::Step step) {
        table[name] = StepEntry{usage, std::move(step)};
    };
    add("expect alert", "expect alert \"TEXT\" [answer \"BUTTON\"]", ExpectAlertStep);
    add("alert", "alert \"TEXT\"", AlertStep);
    add("alert-switch", "alert-switch on|off", AlertSwitchStep);
    add("idle until-quiet", "idle until-quiet [budget N]", IdleUntilQuietStep);
    add("idle for", "idle for MS", IdleForStep);
    add("fail memory-block", "fail memory-block N", FailMemoryBlockStep);
    add("print", "print \"TEXT\"", PrintStep);
    add("quit", "quit", QuitStep);
    AddUserInterfaceSteps(add);
    AddPanelSteps(add);
    AddDocumentSteps(add);
    AddDocumentFileSteps(add);
    AddSequenceSteps(add);
    AddMenuSteps(add);
    AddActionSteps(add);
    AddStyleSteps(add);
    AddTextSteps(add);
    AddFrameSteps(add);
    AddCompositionSteps(add);
    AddSelectionSteps(add);
    AddGraphicSteps(add);
    AddLayoutSteps(add);
    AddMasterSteps(add);
    AddScriptSteps(add);
    return table;
}

// Built on first use, which lets AddStep work before any HostScript exists. The registering
// functions must go through the `add` they are given: calling HostScript::AddStep from one of them
// would re-enter this initialization.
StepTable& Steps() {
    static StepTable table = BuiltInSteps();
    return table;
}

// The two-word step the line names, else the one-word step; null when the table has neither.
const StepEntry* FindStep(const std::vector<std::string>& words, std::string* name, size_t* nameWords) {
    // `words` must not be empty. The pointer returned stays good when further steps are added,
    // because a std::map does not move its entries.
    const StepTable& table = Steps();
    if (words.size() >= 2) {
        const auto found = table.find(words[0] + " " + words[1]);
        if (found != table.end()) {
            *name = found->first;
            *nameWords = 2;
            return &found->second;
        }
    }
    const auto found = table.find(words[0]);
    if (found == table.end())
        return nullptr;
    *name = found->first;
    *nameWords = 1;
    return &found->second;
}

// "unknown step "idle frob"": a first word that only starts two-word steps is named with its second.
std::string UnknownStepMessage(const std::vector<std::string>& words) {
    // The trailing blank keeps the match to whole first words: `alert frob` does not offer
    // `alert-switch`. For `idle frob` the family is "idle for, idle until-quiet", in the table's
    // sorted order.
    const std::string prefix = words[0] + " ";
    std::string family;
    for (const auto& entry : Steps())
        if (entry.first.compare(0, prefix.size(), prefix) == 0)
            family += (family.empty() ? "" : ", ") + entry.first;
    if (family.empty())
        return "unknown step " + QuoteForRecord(words[0]);
    const std::string written = words.size() >= 2 ? prefix + words[1] : words[0];
    return "unknown step " + QuoteForRecord(written) + " (known: " + family + ")";
}
} // namespace

bool SplitScriptLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    size_t at = 0;
    const size_t end = line.size();
    while (true) {
        while (at < end && IsBlank(line[at]))
            ++at;
        // The only successful way out, also for an empty line, which leaves `words` empty.
        if (at == end || line[at] == '#')
            return true;
        std::string word;
        if (line[at] != '"') {
            // A bare word also ends at a #, without a blank before it: `on#x` gives the word `on`
            // and a comment. Backslashes are ordinary characters here; escapes count only inside
            // quotes.
            while (at < end && !IsBlank(line[at]) && line[at] != '#') {
                if (line[at] == '"') {
                    *error = "a quote inside a word (a quoted word starts after a blank)";
                    return false;
                }
                word += line[at++];
            }
            words->push_back(word);
            continue;
        }
        ++at;
        // Reads up to the closing quote. Blanks and # are plain text in here, and `""` yields an
        // empty word rather than none.
        while (true) {
            if (at == end) {
                *error = "unterminated quote";
                return false;
            }
            const char c = line[at++];
            if (c == '"')
                break;
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash as the last character has nothing to escape, so the closing quote is
            // missing as well.
            if (at == end) {
                *error = "unterminated quote";
                return false;
            }
            const char escaped = line[at++];
            switch (escaped) {
            case '"':
            case '\\':
                word += escaped;
                break;
            case 'n':
                word += '\n';
                break;
            case 't':
                word += '\t';
                break;
            default:
                *error = std::string("unknown escape \\") + escaped;
                return false;
            }
        }
        // Refuses `"a"b`, which could be meant as one word or as two.
        if (at < end && !IsBlank(line[at]) && line[at] != '#') {
            *error = "a quoted word must be followed by a blank";
            return false;
        }
        words->push_back(word);
    }
}

std::vector<std::string> SplitScriptLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A byte-order mark from an editor is not part of the first step.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // The test is <= so that empty text still gives one empty line, as does the end of a text
    // after its last line feed: "a\n" gives "a" and "".
    while (start <= text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(start, stop - start);
        start = stop + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Example: `idle for 500` gives the name "idle for" and the argument "500". `print "a b"` finds no
// two-word step, falls back to "print" and keeps "a b" as its argument.
bool ParseScriptStep(const std::string& line, ParsedStep* step, std::string* error) {
    step->name.clear();
    step->arguments.clear();
    std::vector<std::string> words;
    if (!SplitScriptLine(line, &words, error))
        return false;
    if (words.empty())
        return true;
    size_t nameWords = 0;
    if (!FindStep(words, &step->name, &nameWords)) {
        *error = UnknownStepMessage(words);
        return false;
    }
    step->arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
    return true;
}

// Accepts an optional minus and digits, nothing else: no plus sign, blanks or empty word. `value`
// is written only on success, so a caller's default survives a refusal.
bool ParseScriptNumber(const std::string& word, int64 minimum, int64 maximum, int64* value) {
    size_t at = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (negative)
        ++at;
    if (at == word.size())
        return false;
    // Accumulated as a negative number so that the int64 minimum fits too.
    int64 result = 0;
    const int64 lowest = std::numeric_limits<int64>::min();
    for (; at < word.size(); ++at) {
        const char c = word[at];
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. Division rounds towards zero,
        // which makes the bound exact: after 922337203685477580 a digit 8 still fits, since it
        // reaches the minimum itself, and a 9 is refused.
        if (result < (lowest + digit) / 10)
            return false;
        result = result * 10 - digit;
    }
    if (!negative) {
        // The int64 minimum has no positive counterpart, so 9223372036854775808 without a minus is
        // out of range and must not be negated.
        if (result == lowest)
            return false;
        result = -result;
    }
    if (result < minimum || result > maximum)
        return false;
    *value = result;
    return true;
}

std::string StepContext::Origin() const {
    return "line " + std::to_string(line);
}

bool StepContext::Fail(const std::string& message) {
    failure = message;
    return false;
}

bool StepContext::FailUsage() {
    return Fail("usage: " + usage);
}

// Flushes after each line, so what was printed before a crash or a hang has already left the
// stream's buffer.
void StepContext::Print(const std::string& text) {
    *out << OneLine(text) << '\n' << std::flush;
}

void HostScript::AddStep(const std::string& name, const std::string& usage, Step step) {
    Steps()[name] = StepEntry{usage, std::move(step)};
}

bool HostScript::HasStep(const std::string& name) {
    return Steps().count(name) != 0;
}

// The printer holds `this` and writes to fOut, so the stream must outlive this object and the
// destructor has to take the printer back.
HostScript::HostScript(std::ostream& out, std::ostream& err) : fOut(out), fErr(err) {
    UIScript::SetEventPrinter([this](const std::string& line) {
        fOut << OneLine(line) << '\n' << std::flush;
    });
}

HostScript::~HostScript() {
    UIScript::SetEventPrinter(nullptr);
}

bool HostScript::RunLeadingExpectations(const std::string& scriptText, size_t* linesTaken) {
    const std::vector<std::string> lines = SplitScriptLines(scriptText);
    size_t index = 0;
    for (; index < lines.size(); ++index) {
        ParsedStep parsed;
        std::string error;
        // A line that cannot be read is left to the run, which reports it where it stands.
        if (!ParseScriptStep(lines[index], &parsed, &error))
            break;
        if (parsed.name.empty())
            continue;
        // Compares the first seven characters, so each step whose name starts with the word
        // `expect` counts, including those added later.
        if (parsed.name.compare(0, 7, "expect ") != 0)
            break;
        if (!RunLine(lines[index], static_cast<int32>(index + 1)))
            return false;
    }
    *linesTaken = index;
    return true;
}

// `firstLine` is an index from 0. The whole text is split again, so messages keep the line numbers
// of the full script.
bool HostScript::RunSteps(const std::string& scriptText, size_t firstLine) {
    const std::vector<std::string> lines = SplitScriptLines(scriptText);
    for (size_t index = firstLine; index < lines.size(); ++index) {
        bool quit = false;
        if (!RunLine(lines[index], static_cast<int32>(index + 1), &quit))
            return false;
        if (quit)
            return true;
    }
    return true;
}

// A line without a step succeeds and leaves `quit` untouched, so the caller must initialize it.
bool HostScript::RunLine(const std::string& line, int32 lineNumber, bool* quit) {
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    ParsedStep parsed;
    std::string error;
    if (!ParseScriptStep(line, &parsed, &error)) {
        fErr << where << error << '\n';
        return false;
    }
    if (parsed.name.empty())
        return true;
    // The lookup cannot miss, because ParseScriptStep took this name from the same table.
    const StepEntry& entry = Steps().at(parsed.name);

    StepContext context;
    context.line = lineNumber;
    context.step = parsed.name;
    context.usage = entry.usage;
    context.out = &fOut;
    bool ran = false;
    // An exception skips the assignment, so `ran` stays false and the exception's text becomes the
    // failure. Only std::exception is caught.
    try {
        ran = entry.step(parsed.arguments, context);
    } catch (const std::exception& exception) {
        context.failure = exception.what();
    }
    // A step whose text could not be composed failed, whatever it answered.
    const std::string font = host::TakeMissingFontName();
    // Checked after a throwing step too, and it replaces a failure the step gave itself, so the
    // message names the font.
    if (!font.empty()) {
        ran = false;
        context.failure = "no font file of \"" + font + "\" in the font folders: the text cannot be composed";
    }
    if (!ran) {
        fErr << where << parsed.name << ": " << (context.failure.empty() ? "failed" : context.failure)
             << '\n';
        return false;
    }
    if (quit)
        *quit = context.quit;
    return true;
}

// UI script failures are printed even when a step failed, though the status is then 1 and not 2.
int HostScript::Finish(bool stepsRan) {
    const std::vector<std::string> failures = UIScript::Failures();
    for (const std::string& failure : failures)
        fErr << "ui script: " << failure << '\n';
    fErr.flush();
    if (!stepsRan)
        return 1;
    return failures.empty() ? 0 : 2;
}

int HostScript::Run(const std::string& scriptText) {
    return Finish(RunSteps(scriptText));
}
} // namespace host
