// The host-script reader: a script's text split into lines, and every line read as a step the way a
// run reads it. Each line answers with a step of the table, no step (a blank or a comment), or an
// error that says why; the words of a line, quoted again, read back as the same words. Then the
// script runs, its steps against the fuzz host, but for lines that name anything outside the run's
// scratch folder.
#include "FuzzHost.h"
#include "HostDocuments.h"
#include "HostScript.h"
#include "UIScript.h"

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// A word as a script writes it between quotes, with the escapes the splitter reads.
std::string Quoted(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else
            quoted += c;
    }
    return quoted + "\"";
}
// Steps that name files are run only on names inside the run's scratch folder: a word that could
// leave it (a path separator, a leading dot or tilde) drops its line, so no input writes elsewhere.
bool StaysInScratchFolder(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (word.find('/') != std::string::npos || word.find('\\') != std::string::npos ||
            (!word.empty() && (word[0] == '.' || word[0] == '~')))
            return false;
    return true;
}

// The lines run, against the fuzz host, from the scratch folder; whatever the steps opened is closed
// after them and the UI script's queues emptied, so that no input sees what an earlier one left.
void RunLines(const std::vector<std::string>& lines) {
    std::string runnable;
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        std::string error;
        if (host::SplitScriptLine(line, &words, &error) && StaysInScratchFolder(words))
            runnable += line + "\n";
    }
    if (runnable.empty())
        return;
    StartFuzzHost();
    // The fuzzer reads its inputs by the names it was given, which may be relative to the folder it
    // started in: the run goes back there after the steps.
    const int startFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startFolder < 0 || chdir(FuzzScratchFolder().c_str()) != 0)
        std::abort();
    std::ostringstream out, err;
    {
        host::HostScript script(out, err);
        script.RunSteps(runnable);
    }
    host::CloseAllDocuments();
    host::UIScript::Reset();
    if (fchdir(startFolder) != 0)
        std::abort();
    close(startFolder);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : host::SplitScriptLines(text)) {
        host::ParsedStep step;
        std::string error;
        if (!host::ParseScriptStep(line, &step, &error)) {
            if (error.empty())
                std::abort();
        } else if (!step.name.empty() && !host::HostScript::HasStep(step.name)) {
            std::abort();
        }
        std::vector<std::string> words;
        if (!host::SplitScriptLine(line, &words, &error))
            continue;
        std::string again;
        for (const std::string& word : words) {
            again += Quoted(word) + " ";
            int64 number = 0;
            host::ParseScriptNumber(word, -1000000, 1000000, &number);
        }
        std::vector<std::string> reread;
        if (!host::SplitScriptLine(again, &reread, &error) || reread != words)
            std::abort();
    }
    RunLines(host::SplitScriptLines(text));
    return 0;
}
