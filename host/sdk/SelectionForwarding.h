// The abstract half of a selection suite forwards each call to the concrete suites of the current
// selection, which the abstract selection boss's integrator target gives. Two kinds of call:
// - a query walks the concrete suites from the last to the first, outside any command sequence, and
//   answers the first non-zero answer (0 when all answer 0 or there is none);
// - a command answers 0 at once when there is no concrete suite; otherwise it walks them from the last
//   to the first inside one command sequence, posts each result as the global error code, and stops at
//   the first non-zero result, which it answers (0 when all succeed).
// - a single call is answered by the one concrete suite when there is exactly one, else 0; outside any
//   command sequence.
// The call binds the caller's own arguments by reference, so what one concrete suite writes reaches
// the caller and the suites called after it.
#pragma once

#include "IIntegratorTarget.h"

#include <functional>

namespace selection {
using SuiteCall = std::function<int32(IPMUnknown* concreteSuite)>;

// The concrete suites of interface `suite` that the boss of `abstractSuite` offers; empty when its boss
// has no integrator target.
TargetSuiteCollection ConcreteSuitesOf(const IPMUnknown* abstractSuite, PMIID suite);

int32 ForwardQuery(const TargetSuiteCollection& suites, const SuiteCall& call);
int32 ForwardCommand(const TargetSuiteCollection& suites, const SuiteCall& call);
int32 ForwardSingle(const TargetSuiteCollection& suites, const SuiteCall& call);

// `Call` takes the concrete suite as `Suite*` and answers a number.
template <class Suite, class Call> int32 Query(const IPMUnknown* abstractSuite, Call call) {
    return ForwardQuery(ConcreteSuitesOf(abstractSuite, Suite::kDefaultIID), [&call](IPMUnknown* suite) {
        return static_cast<int32>(call(static_cast<Suite*>(suite)));
    });
}
template <class Suite, class Call> int32 Command(const IPMUnknown* abstractSuite, Call call) {
    return ForwardCommand(ConcreteSuitesOf(abstractSuite, Suite::kDefaultIID), [&call](IPMUnknown* suite) {
        return static_cast<int32>(call(static_cast<Suite*>(suite)));
    });
}
template <class Suite, class Call> int32 Single(const IPMUnknown* abstractSuite, Call call) {
    return ForwardSingle(ConcreteSuitesOf(abstractSuite, Suite::kDefaultIID), [&call](IPMUnknown* suite) {
        return static_cast<int32>(call(static_cast<Suite*>(suite)));
    });
}
} // namespace selection
