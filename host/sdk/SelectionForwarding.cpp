/*
 * Finds the concrete suites behind an abstract one and passes a call on to them, as a query, a
 * single call or a command.
 */
#include "SelectionForwarding.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"

namespace selection {
TargetSuiteCollection ConcreteSuitesOf(const IPMUnknown* abstractSuite, PMIID suite) {
    InterfacePtr<IIntegratorTarget> target(abstractSuite, UseDefaultIID());
    return target ? target->GetTarget(suite) : TargetSuiteCollection();
}

int32 ForwardQuery(const TargetSuiteCollection& suites, const SuiteCall& call) {
    // If three suites would answer 7, 4 and 0 in list order, the walk passes over the 0, returns 4
    // and never calls the first.
    for (auto suite = suites.rbegin(); suite != suites.rend(); ++suite)
        if (const int32 answer = call(suite->get()))
            return answer;
    return 0;
}

int32 ForwardSingle(const TargetSuiteCollection& suites, const SuiteCall& call) {
    return suites.size() == 1 ? call(suites.front().get()) : 0;
}

int32 ForwardCommand(const TargetSuiteCollection& suites, const SuiteCall& call) {
    if (suites.empty())
        return 0;
    CmdUtils::SequenceContext sequence;
    for (auto suite = suites.rbegin(); suite != suites.rend(); ++suite) {
        const int32 result = call(suite->get());
        // Posted before the test, so a failure is already the global error code when the early
        // return destroys the sequence.
        ErrorUtils::PMSetGlobalErrorCode(static_cast<ErrorCode>(result));
        if (result != 0)
            return result;
    }
    return 0;
}
} // namespace selection
