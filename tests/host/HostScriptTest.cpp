// The host-script interpreter: splitting lines, the first steps, step failures and the exit status.
#include "HostFixture.h"

#include "CAlert.h"
#include "ClockControl.h"
#include "HostClock.h"
#include "HostScript.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IdleScheduler.h"
#include "InterfacePtr.h"
#include "UIScript.h"

#include <filesystem>
#include <sstream>

namespace {
// Tests the script interpreter from the bottom up: cutting text into lines and words, matching
// words to a step, reading numbers, and then running whole scripts against a started host.
// HostScripts fixes the clock at this time and collects output and errors in two string streams,
// so idle steps and messages come out the same on each run. Run returns the exit status, 0 or 1,
// and a failing line ends the script with its number in the error stream. Alerts are answered from
// expectations queued earlier, which are kept outside the script object and must be forgotten
// where a test leaves some unmet.
constexpr int64 kStart = 1767225600000; // 2026-01-01T00:00:00Z

TEST(ScriptLine, SplitsQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Outside quotes a # starts a comment even in the middle of a word, so a#b is the word a, and
    // a backslash is an ordinary character. Inside quotes # is text and the backslash escapes a
    // quote, a backslash, n and t. A pair of quotes with nothing between them still counts as a
    // word, and bytes beyond ASCII pass through unchanged.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# a comment", {}},
        {"  # indented comment", {}},
        {"print hello", {"print", "hello"}},
        {"\tidle   for\t100  ", {"idle", "for", "100"}},
        {"print \"two words\"", {"print", "two words"}},
        {"print \"\" x", {"print", "", "x"}},
        {R"(print "say \"hi\" \\ now\n\tthere")", {"print", "say \"hi\" \\ now\n\tthere"}},
        {"print hello # trailing comment", {"print", "hello"}},
        {"print \"a # is text in quotes\"# comment", {"print", "a # is text in quotes"}},
        {"print a#b", {"print", "a"}},
        {"expect alert \"0x1B9B00\"", {"expect", "alert", "0x1B9B00"}},
        {R"(print C:\path)", {"print", R"(C:\path)"}},
        {"print \"caf\xC3\xA9\"", {"print", "caf\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(host::SplitScriptLine(c.line, &words, &error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ScriptLine, RefusesBrokenQuoting) {
    struct Case {
        const char* line;
        const char* error;
    };
    // In the second and third lines the backslash uses up what would close the word, so the quote
    // stays open. A quoted word has to start after a blank and end before one, though the
    // splitting test above shows that a comment may follow it directly.
    const Case cases[] = {
        {"print \"open", "unterminated quote"},
        {R"(print "ends in an escaped quote\")", "unterminated quote"},
        {R"(print "ends in a backslash\)", "unterminated quote"},
        {R"(print "a\qb")", "unknown escape \\q"},
        {"print \"a\"b", "a quoted word must be followed by a blank"},
        {"print a\"b\"", "a quote inside a word (a quoted word starts after a blank)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(host::SplitScriptLine(c.line, &words, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ScriptLine, ReadsTheStepOfTheLongestNameAndSplitsLinesAsARunDoes) {
    struct Case {
        const char* line;
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
    };
    // The name is matched on words after splitting, so extra blanks or quotes around "for" make no
    // difference, while "idle for" in one pair of quotes is a single argument of print. A first
    // word that merely begins known names is refused with the list of those names. A line without
    // words succeeds with an empty name.
    const Case cases[] = {
        {"idle for 100", "idle for", {"100"}, ""},
        {"idle   \"for\"", "idle for", {}, ""},
        {"print \"idle for\"", "print", {"idle for"}, ""},
        {"  # only a comment", "", {}, ""},
        {"idle frob", "", {}, "unknown step \"idle frob\" (known: idle for, idle until-quiet)"},
        {"print \"open", "", {}, "unterminated quote"},
    };
    for (const Case& c : cases) {
        host::ParsedStep step;
        std::string error;
        // An empty expected error stands for a line that must parse. For the refused lines the
        // name and arguments must stay empty as well.
        EXPECT_EQ(host::ParseScriptStep(c.line, &step, &error), *c.error == 0) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_EQ(step.name, c.name) << c.line;
        EXPECT_EQ(step.arguments, c.arguments) << c.line;
    }
    // A leading byte order mark is dropped, and one carriage return goes with each line feed, so
    // \r\r\n leaves a line holding a single \r. Text that ends in a line feed has an empty last
    // line.
    EXPECT_EQ(host::SplitScriptLines("\xEF\xBB\xBFprint a\r\n\r\r\nquit\n"),
              (std::vector<std::string>{"print a", "\r", "quit", ""}));
    // Even empty text is one line, the empty one.
    EXPECT_EQ(host::SplitScriptLines(""), std::vector<std::string>{""});
}

TEST(ScriptNumber, TakesWholeDecimalNumbersInRange) {
    struct Case {
        const char* word;
        int64 minimum, maximum;
        bool ok;
        int64 value;
    };
    // Both ends of the range belong to it. The values one beyond the 64-bit limits are refused
    // instead of wrapping round, and the whole word has to be digits with at most a leading minus:
    // no plus sign, blank, fraction or trailing letter.
    const Case cases[] = {
        {"0", 0, 10, true, 0},
        {"10", 0, 10, true, 10},
        {"11", 0, 10, false, 0},
        {"-3", -5, 5, true, -3},
        {"-6", -5, 5, false, 0},
        {"9223372036854775807", 0, INT64_MAX, true, INT64_MAX},
        {"9223372036854775808", 0, INT64_MAX, false, 0},
        {"-9223372036854775808", INT64_MIN, 0, true, INT64_MIN},
        {"-9223372036854775809", INT64_MIN, 0, false, 0},
        {"", 0, 10, false, 0},
        {"-", -5, 5, false, 0},
        {"x", 0, 10, false, 0},
        {"1x", 0, 10, false, 0},
        {"+1", 0, 10, false, 0},
        {" 1", 0, 10, false, 0},
        {"1.5", 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        int64 value = 0;
        EXPECT_EQ(host::ParseScriptNumber(c.word, c.minimum, c.maximum, &value), c.ok) << c.word;
        // What a refused word leaves in the output is not checked, so callers should not count on
        // it.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.word;
        }
    }
}

// A task without a boss that notes activity on its first `busyRuns` calls, then settles.
class BusyTask : public IIdleTask {
public:
    BusyTask(const char* name, int32 busyRuns, uint32 delay)
        : fName(name), fBusyRuns(busyRuns), fDelay(delay) {}
    // The task offers no other interface, and the two methods below count no references: the
    // object is a local variable of the test, which alone decides when it ends.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Calls are counted from 1, so with two busy runs the first and second note activity and the
    // third is the first quiet one. The delay returned is the same each time, which keeps the task
    // scheduled at a steady interval.
    uint32 RunTask(uint32, IdleTimer*) override {
        if (++runs <= fBusyRuns)
            host::NoteActivity();
        return fDelay;
    }
    void InstallTask(uint32 delay) override { Manager()->AddTask(this, delay); }
    // A test has to call this before its task goes out of scope, since the manager was given a
    // plain pointer to it.
    void UninstallTask() override { Manager()->RemoveTask(this); }
    const char* TaskName() override { return fName; }
    // Counts the calls to RunTask, for the tests to read.
    int32 runs = 0;

private:
    static InterfacePtr<IIdleTaskMgr> Manager() {
        return InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), UseDefaultIID());
    }
    // The pointer is kept without copying the text, so the name must outlive the task; the tests
    // pass string literals.
    const char* fName;
    int32 fBusyRuns;
    uint32 fDelay;
};

class HostScripts : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        // From here the time moves as the scripts' idle steps move it, so the numbers of task runs
        // are exact.
        host::ClockControl::Fix(kStart);
    }

    // Runs a whole script as `dtphost run` would, the host's shutdown aside.
    int Run(const std::string& text) {
        // Each call makes a new interpreter but writes to the same two streams. Output adds up
        // over several runs until a test empties them.
        host::HostScript script(fOut, fErr);
        return script.Run(text);
    }
    // Splits the output without its last line feed, so there is no empty line at the end of the
    // result.
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(fOut.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The failures a case provokes on purpose, which the fixture's tear-down would report.
    void ForgetUIScriptFailures() { host::UIScript::Reset(); }

    std::ostringstream fOut;
    std::ostringstream fErr;
};

TEST_F(HostScripts, TheFirstStepsRunInOrderAndPrintOneLinePerEvent) {
    BusyTask task("settling task", 2, 100);
    // Due at once, so that the idle until-quiet step is what runs it first.
    task.InstallTask(0);
    const int status = Run("# the first steps\n"
                           "\n"
                           "print \"hello, world\"\n"
                           "expect alert \"Merged\" answer \"OK\"  # by title\n"
                           "alert \"Merged 3 records\"\n"
                           "alert-switch off\n"
                           "alert \"nobody sees this\"\n"
                           "alert-switch on\n"
                           "idle until-quiet\n"
                           "idle for 250\n"
                           "quit\n"
                           "frobnicate\n");
    EXPECT_EQ(status, 0) << fErr.str();
    EXPECT_EQ(fErr.str(), "");
    EXPECT_EQ(OutLines(), (std::vector<std::string>{
                              "print: hello, world",
                              "alert information \"Merged 3 records\" -> OK",
                              "alert-switch: off",
                              "alert information \"nobody sees this\" not shown -> OK",
                              "alert-switch: on",
                              "idle: quiet after 3 task runs",
                              "idle: 2 task runs in 250 ms",
                              "quit: at line 11",
                          }));
    EXPECT_EQ(task.runs, 5);
    // The switch is not part of the script object, so the script has to leave it on.
    EXPECT_TRUE(CAlert::GetShowAlerts());
    task.UninstallTask();
}

TEST_F(HostScripts, IdleForMovesTheClockByExactlyItsTime) {
    BusyTask task("ticker", 0, 100);
    // The first run is due at 50 ms and the others 100 ms apart, so runs at 50, 150 and on to 950
    // make ten within the 1000. The next is due at 1050, so the idle for 0 that follows runs none.
    task.InstallTask(50);
    const int64 before = host::NowMilliseconds();
    EXPECT_EQ(Run("idle for 1000\nidle for 0\n"), 0) << fErr.str();
    // The last run was at 950, yet the clock goes on to the end of the time asked for.
    EXPECT_EQ(host::NowMilliseconds(), before + 1000);
    EXPECT_EQ(OutLines(),
              (std::vector<std::string>{"idle: 10 task runs in 1000 ms", "idle: 0 task runs in 0 ms"}));
    task.UninstallTask();
}

TEST_F(HostScripts, IdleUntilQuietFailsNamingTheTaskThatNeverSettles) {
    // Far more busy runs than the budget of 5, so the step must give up by its budget and not by
    // the task settling.
    BusyTask restless("restless task", 1000000, 10);
    restless.InstallTask(0);
    EXPECT_EQ(Run("idle until-quiet budget 5\nprint after\n"), 1);
    EXPECT_EQ(
        fErr.str(),
        "line 1: idle until-quiet: not quiet after 5 task runs; \"restless task\" kept changing things\n");
    // Nothing was printed, so the line after the failed step did not run.
    EXPECT_EQ(OutLines(), std::vector<std::string>{});
    restless.UninstallTask();
}

TEST_F(HostScripts, AFailingLineStopsTheScriptAndIsNamed) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"print before\nfrobnicate now\nprint after\n", "line 2: unknown step \"frobnicate\"\n"},
        {"# c\r\n\r\nfrobnicate\r\nprint after\r\n", "line 3: unknown step \"frobnicate\"\n"},
        {"print before\nidle frob\n",
         "line 2: unknown step \"idle frob\" (known: idle for, idle until-quiet)\n"},
        {"print before\nexpect\n", "line 2: unknown step \"expect\" (known: expect alert, expect dialog, "
                                   "expect file-open, expect file-save, expect folder)\n"},
        {"print before\nidle for x\n",
         "line 2: idle for: \"x\" is not a number of milliseconds (0 to 31536000000)\n"},
        {"print before\nidle for -1\n",
         "line 2: idle for: \"-1\" is not a number of milliseconds (0 to 31536000000)\n"},
        {"print before\nidle for\n", "line 2: idle for: usage: idle for MS\n"},
        {"print before\nidle until-quiet budget 0\n",
         "line 2: idle until-quiet: \"0\" is not a budget of task runs (1 or more)\n"},
        {"print before\nidle until-quiet 5\n",
         "line 2: idle until-quiet: usage: idle until-quiet [budget N]\n"},
        {"print before\nprint two words\n", "line 2: print: usage: print \"TEXT\"\n"},
        {"print before\nprint\n", "line 2: print: usage: print \"TEXT\"\n"},
        {"print before\nalert-switch maybe\n", "line 2: alert-switch: usage: alert-switch on|off\n"},
        {"print before\nalert\n", "line 2: alert: usage: alert \"TEXT\"\n"},
        {"print before\nexpect alert \"x\" answer\n",
         "line 2: expect alert: usage: expect alert \"TEXT\" [answer \"BUTTON\"]\n"},
        {"print before\nexpect alert \"x\" reply OK\n",
         "line 2: expect alert: usage: expect alert \"TEXT\" [answer \"BUTTON\"]\n"},
        {"print before\nexpect alert \"x\" answer \"\"\n",
         "line 2: expect alert: the answer names no button\n"},
        {"print before\nquit now\n", "line 2: quit: usage: quit\n"},
        {"print before\nprint \"open\n", "line 2: unterminated quote\n"},
    };
    for (const Case& c : cases) {
        // The streams belong to the fixture, so they are emptied or the messages of earlier cases
        // would be compared too.
        fOut.str("");
        fErr.str("");
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(fErr.str(), c.error) << c.script;
        // No step of these scripts but the last one prints "after", so its absence shows that the
        // run stopped at the failing line.
        EXPECT_EQ(fOut.str().find("after"), std::string::npos) << c.script;
    }
    // An expect line refused for its arguments must not leave an expectation behind to be reported
    // later.
    EXPECT_EQ(host::UIScript::Failures(), std::vector<std::string>{});
}

// A save as a name that is not UTF-8 fails its line: it never reports one name and writes another.
TEST_F(HostScripts, SavingAsANameThatIsNotUTF8FailsAndWritesNothing) {
    const std::string folder = fRoaming.Make("names");
    // The byte E9 begins a sequence of three bytes in UTF-8, and here nothing follows it, so the
    // name is malformed.
    const std::string path = folder + "/M\xE9";
    EXPECT_EQ(Run("new document \"N\"\nsave document as \"" + path + "\"\n"), 1);
    EXPECT_EQ(fErr.str(), "line 2: save document: document file " + path +
                              ": not written, its name is not well-formed UTF-8, so no file could have that "
                              "name\n");
    EXPECT_EQ(fOut.str().find("saved as"), std::string::npos) << fOut.str();
    // The folder must hold nothing at all, neither a file under an altered name nor a partly
    // written one.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(HostScripts, DocumentStepsTakeAnyCountTheHostCanHold) {
    // At two pages to a spread, 10001 pages make 5000 full spreads and one with a single page,
    // 5001 in all. Adding a spread at 5002 therefore puts it just after the last one.
    EXPECT_EQ(Run("new document \"Long\" pages 10001 per-spread 2\n"
                  "add frame spread 5001\n"
                  "add spread no-master at 5002\n"),
              0)
        << fErr.str();
    const std::vector<std::string> lines = OutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "document \"Long\": 10001 pages in 5001 spreads, master \"A-Master\"");
    // The frame's UID follows from how many objects the layout made, which is not this test's concern.
    EXPECT_EQ(lines[1].rfind("frame ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" added to spread 5001"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "spread 5002 added: 1 page");

    fErr.str("");
    // One more than a signed 32-bit integer can hold; the message gives the largest count
    // accepted.
    EXPECT_EQ(Run("new document pages 2147483648\n"), 1);
    EXPECT_EQ(fErr.str(), "line 1: new document: \"2147483648\" is not a number from 1 to 2147483647\n");
}

// What a designer could not do with layers, frames and attributes fails its line and stops the script.
TEST_F(HostScripts, LayerFrameAndAttributeStepsRefuseWhatCannotBe) {
    // The frame is item 25.
    const std::string prelude = "new document \"T\"\nadd layer \"Notes\" locked\nadd frame spread 1\n";
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"add frame spread 1 layer \"Notes\"", "add frame: layer \"Notes\" is locked"},
        {"add frame spread 1 layer \"Pages\"", "add frame: the pages layer holds no page items"},
        {"add frame spread 1 layer \"None\"", "add frame: the document has no layer \"None\""},
        {"add frame spread 1 bounds 1 2 3", "add frame: usage: add frame spread N|master \"NAME\" [layer "
                                            "\"NAME\"] [bounds LEFT TOP RIGHT BOTTOM] [text] [story UID]"},
        {"add frame spread 1 bounds 0 0 1e3 9",
         "add frame: \"1e3\" is not a coordinate (a decimal number of points)"},
        {"add frame spread 1 bounds 20 0 10 5",
         "add frame: the bounds are left, top, right, bottom: right and bottom come last"},
        {"add layer \"Notes\"", "add layer: the document has a layer \"Notes\" already"},
        {"add layer \"New\" at 0", "add layer: \"0\" is not a number from 1 to 2147483647"},
        {"add layer \"New\" at 5", "add layer: the layer could not be made at 5 of 3 layers"},
        {"add layer \"New\" shown", "add layer: usage: add layer \"NAME\" [at N] [hidden] [locked]"},
        {"remove layer \"Pages\"", "remove layer: the pages layer cannot be removed"},
        {"add attribute \"0xFE020A\" item 1", "add attribute: the document has no page item 1"},
        {"add attribute \"0x7A7A7A\" item 25",
         "add attribute: item 25 has an attribute of class 0x7A7A7A already, or no module defines the class"},
        {"add attribute \"x\" item 25", "add attribute: \"x\" is not a class ID written \"0x…\""},
    };
    for (const auto& c : cases) {
        fOut.str("");
        fErr.str("");
        // The list step after the tested line would write to the output if the script went on.
        EXPECT_EQ(Run(prelude + c.line + "\nlist document\n"), 1) << c.line;
        EXPECT_EQ(fErr.str(), std::string("line 4: ") + c.error + "\n") << c.line;
        // Looks for a word of the listing, since the prelude's own steps print as well and the
        // output is not empty.
        EXPECT_EQ(fOut.str().find("modified"), std::string::npos) << "the script stops at the failed line";
    }
}

// Styles, swatches and pages a document cannot take fail their line and stop the script.
TEST_F(HostScripts, StyleSwatchAndPageStepsRefuseWhatCannotBe) {
    const std::string prelude = "new document \"T\" pages 2\nadd style paragraph \"Body\"\n";
    // Names are looked up within their kind: "Body" exists as a paragraph style, so a character
    // style cannot be based on it. "Black" and "[No paragraph style]" are taken although the
    // script did not add them, as a new document has them already. Percentages include 0 and 100
    // but not 101. Pages count from 1, so with two pages both 0 and 3 are refused.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"add style paragraph \"Body\"", "add style: the document has a paragraph style \"Body\" already"},
        {"add style paragraph \"[No paragraph style]\"",
         "add style: the document has a paragraph style \"[No paragraph style]\" already"},
        {"add style character \"Strong\" based-on \"Body\"",
         "add style: the document has no character style \"Body\""},
        {"add style heading \"H\"",
         "add style: usage: add style paragraph|character \"NAME\" [based-on \"NAME\"]"},
        {"add style paragraph \"\"",
         "add style: usage: add style paragraph|character \"NAME\" [based-on \"NAME\"]"},
        {"add swatch \"Black\" cmyk 0 0 0 100", "add swatch: the document has a swatch \"Black\" already"},
        {"add swatch \"Red\" cmyk 0 100 101 0", "add swatch: \"101\" is not a percentage from 0 to 100"},
        {"add swatch \"Red\" rgb 255 0 0", "add swatch: usage: add swatch \"NAME\" cmyk C M Y K"},
        {"go to page 3", "go to: \"3\" is not a page of the document: it has 2 pages"},
        {"go to page 0", "go to: \"0\" is not a page of the document: it has 2 pages"},
        {"go to spread 1", "go to: usage: go to page N"},
    };
    for (const auto& c : cases) {
        fOut.str("");
        fErr.str("");
        EXPECT_EQ(Run(prelude + c.line + "\nlist document\n"), 1) << c.line;
        EXPECT_EQ(fErr.str(), std::string("line 3: ") + c.error + "\n") << c.line;
    }
}

TEST_F(HostScripts, AFailedStepOutranksInteractionFailuresButTheyAreStillPrinted) {
    // No alert comes to meet the expectation, so two things go wrong. The failed step is reported
    // first and the unmet expectation after it, with the line it was written on.
    EXPECT_EQ(Run("expect alert \"Saved\"\nidle for soon\n"), 1);
    EXPECT_EQ(fErr.str(), "line 2: idle for: \"soon\" is not a number of milliseconds (0 to 31536000000)\n"
                          "ui script: expected alert \"Saved\" (line 1) never came\n");
    // The unmet expectation was intended here; left in place, it would fail the test at tear-down.
    ForgetUIScriptFailures();
}

TEST_F(HostScripts, ExpectationsAreAnsweredInTheOrderWritten) {
    // A step added by later code, as a plug-in's dialog code would ask the user.
    host::HostScript::AddStep(
        "ask", "ask \"QUESTION\"", [](const std::vector<std::string>& arguments, host::StepContext& context) {
            // FailUsage reports the usage text given to AddStep, and its result is returned as the
            // step's failure.
            if (arguments.size() != 1)
                return context.FailUsage();
            // The result is the number of the button counted from 1, in the order the labels are
            // given here: Yes, No, Cancel.
            const int16 answer = CAlert::ModalAlert(PMString::FromUTF8(arguments[0], PMString::kNoTranslate),
                                                    "Yes", "No", "Cancel", 1, CAlert::kWarningIcon);
            context.Print("ask: " + std::to_string(answer));
            return true;
        });
    // The step is registered with the class and not with one script, so the interpreter that Run
    // makes afterwards knows it.
    EXPECT_TRUE(host::HostScript::HasStep("ask"));
    // The three expectations match the same question, so their order alone decides. The first
    // answers No by label, which is button 2; the second picks button 3, Cancel, by number; the
    // third names no answer and takes the default, button 1, Yes.
    EXPECT_EQ(Run("expect alert \"Save\" answer \"No\"\n"
                  "expect alert \"Save\" answer \"3\"\n"
                  "expect alert \"Save\"\n"
                  "ask \"Save changes?\"\n"
                  "ask \"Save changes?\"\n"
                  "ask \"Save changes?\"\n"),
              0)
        << fErr.str();
    EXPECT_EQ(OutLines(), (std::vector<std::string>{
                              "alert modal \"Save changes?\" -> No",
                              "ask: 2",
                              "alert modal \"Save changes?\" -> Cancel",
                              "ask: 3",
                              "alert modal \"Save changes?\" -> Yes",
                              "ask: 1",
                          }));
}
} // namespace

// `dtphost run` queues the leading expectations before the host starts, then runs the rest.
TEST_F(HostScripts, LeadingExpectationsRunAloneAndTheRestFromWhereTheyStop) {
    const std::string text = "# answers for the start-up\n"
                             "expect alert \"Reset\" answer \"OK\"\n"
                             "\n"
                             "expect alert \"Later\"\n"
                             "print \"started\"\n"
                             "expect alert \"not leading\"\n";
    host::HostScript script(fOut, fErr);
    size_t first = 0;
    ASSERT_TRUE(script.RunLeadingExpectations(text, &first));
    // This is where RunSteps has to start: from 0 it would queue the first two expectations a
    // second time.
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 2);
    EXPECT_EQ(fOut.str(), "");
    ASSERT_TRUE(script.RunSteps(text, first));
    EXPECT_EQ(OutLines(), std::vector<std::string>{"print: started"});
    // No alert has used up an expectation, so the later one adds to the two already waiting.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 3);
    // The three are still unmet and would be reported at tear-down.
    ForgetUIScriptFailures();

    // A leading line that fails stops there, reported with its line number.
    size_t unused = 0;
    // The step lacks its text. The failure gives false and a message that counts lines from 1,
    // unlike the index passed back through the second argument.
    EXPECT_FALSE(script.RunLeadingExpectations("expect alert\n", &unused));
    EXPECT_NE(fErr.str().find("line 1: expect alert"), std::string::npos) << fErr.str();
}
