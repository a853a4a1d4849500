// The frame suite on the layout selection, with its selection extension: its items are the layout
// target's.
#include "ILayoutTarget.h"
#include "InterfacePtr.h"
#include "merge/suites/LVTRSuiteFrameCSB.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "registration/ImplementationRegistration.h"

class LVTRSuiteFrameLayoutCSB : public LVTRSuiteFrameCSB {
public:
    using LVTRSuiteFrameCSB::LVTRSuiteFrameCSB;

protected:
    UIDList GetSelectedItems() override {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        return target ? target->GetUIDList(1, 0) : UIDList();
    }
};

using LVTRSuiteFrameSelectionExt = SelectionExt<LVTRSuiteFrameLayoutCSB>;

REGISTER_IMPLEMENTATION(LVTRSuiteFrameLayoutCSB, kLVTRSuiteFrameLayoutCSBImpl);
REGISTER_IMPLEMENTATION(LVTRSuiteFrameSelectionExt, kLVTRSuiteFrameSelectionExtImpl);
