// The host-script reader: a script's text split into lines, and every line read as a step the way a
// run reads it, without running the step. Each line answers with a step of the table, no step (a
// blank or a comment), or an error that says why; the words of a line, quoted again, read back as
// the same words.
#include "HostScript.h"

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
    return 0;
}
