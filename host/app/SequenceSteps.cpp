/*
 * Opens a command sequence in one script step and ends or aborts it in a later one, so the
 * commands of the steps between run inside it. Open sequences wait on a stack shared by the steps,
 * so ending or aborting acts on the innermost. Another step sets or clears the global error code.
 */
#include "SequenceSteps.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommandSequence.h"
#include "UIScript.h"

#include <vector>

namespace host {
namespace {
using Words = std::vector<std::string>;

// The sequences the script began and has not ended, innermost last (counted by the processor until
// they end).
std::vector<ICommandSequence*>& OpenSequences() {
    static std::vector<ICommandSequence*> sequences;
    return sequences;
}

std::string NameOf(ICommandSequence* sequence) {
    return QuoteForRecord(sequence->GetName().GetUTF8String());
}

bool BeginSequenceStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence)
        return context.Fail("the host has no command processor");
    sequence->SetName(PMString::FromUTF8(arguments[0], PMString::kNoTranslate));
    OpenSequences().push_back(sequence);
    context.Print("sequence " + NameOf(sequence) + " begun");
    return true;
}

bool EndSequenceStep(const Words& arguments, StepContext& context, bool abort) {
    if (!arguments.empty())
        return context.FailUsage();
    if (OpenSequences().empty())
        return context.Fail("no sequence is open");
    // The sequence leaves the stack before it is closed, so no later step can reach it again. Its
    // name is copied first because the pointer is not to be used once the sequence has ended.
    ICommandSequence* sequence = OpenSequences().back();
    OpenSequences().pop_back();
    const std::string name = NameOf(sequence);
    if (abort) {
        CmdUtils::AbortCommandSequence(sequence);
        context.Print("sequence " + name + " aborted");
        return true;
    }
    // An end that comes back with an error is printed as an abort, and the step itself still
    // succeeds so that the script can go on.
    const ErrorCode result = CmdUtils::EndCommandSequence(sequence);
    if (result == kSuccess)
        context.Print("sequence " + name + " ended");
    else
        context.Print("sequence " + name + " aborted: error " + FormatID(static_cast<uint32>(result)));
    return true;
}

bool PostErrorStep(const Words& arguments, StepContext& context) {
    uint32 code = 0;
    if (arguments.size() != 1 || !ParseID(arguments[0], &code))
        return context.FailUsage();
    ErrorUtils::PMSetGlobalErrorCode(static_cast<ErrorCode>(code));
    // Code 0 is accepted and clears a posted error.
    context.Print(code ? "error " + FormatID(code) + " posted" : "error cleared");
    return true;
}
} // namespace

void AddSequenceSteps(const AddStepFunction& add) {
    add("begin sequence", "begin sequence \"NAME\"", BeginSequenceStep);
    add("end sequence", "end sequence",
        [](const Words& a, StepContext& c) { return EndSequenceStep(a, c, false); });
    add("abort sequence", "abort sequence",
        [](const Words& a, StepContext& c) { return EndSequenceStep(a, c, true); });
    add("post error", "post error \"0x…\"", PostErrorStep);
}
} // namespace host
