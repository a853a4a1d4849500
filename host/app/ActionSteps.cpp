#include "ActionSteps.h"

#include "IActionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

// Runs through the action manager, so the action's component first updates its state exactly as it
// would before a menu pick; a disabled action is refused, not run.
bool RunActionStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    uint32 value = 0;
    if (!ParseID(arguments[0], &value) || value == 0)
        return context.Fail(QuoteForRecord(arguments[0]) + " is not an action ID");
    const ActionID id(value);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    if (!actions)
        return context.Fail("the host has no action manager");
    if (!actions->IsValidAction(id))
        return context.Fail("there is no action " + FormatID(id));
    if (!actions->PerformAction(nullptr, id))
        return context.Fail("the action " + FormatID(id) + " is disabled");
    PMString title = actions->GetActionName(id);
    title.Translate();
    context.Print("action " + FormatID(id) + " " + QuoteForRecord(title.GetUTF8String()) + " run");
    return true;
}
} // namespace

void AddActionSteps(const AddStepFunction& add) {
    add("run action", "run action \"0x…\"", RunActionStep);
}
} // namespace host
