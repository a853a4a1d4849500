// The abstract selection's way to its concrete suites: the abstract half of a selection suite asks it
// for the concrete suites of the current selection that implement the suite's interface, and calls them.
#pragma once

#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "SelectionIDs.h"

#include <vector>

// Concrete suites, each counted, in the order text, table cells, layout.
using TargetSuiteCollection = std::vector<InterfacePtr<IPMUnknown>>;

class IIntegratorTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTEGRATORTARGET;

    // Every concrete suite of interface `suite` the current selection offers; empty when none.
    virtual TargetSuiteCollection GetTarget(PMIID suite) const = 0;
};
