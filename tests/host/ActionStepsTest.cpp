// The host-script step that runs an action as a menu pick: the component is asked for the action's
// state first, and only an enabled action runs.
#include "HostFixture.h"

#include "CActionComponent.h"
#include "HostScript.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SessionImplementations.h"
#include "UIScript.h"

#include <sstream>

namespace {
// These tests run one-line host scripts that pick an action by its ID and check the printed
// outcome against what the component really did. SetUp starts the host, adds a test component to
// the session and registers two actions with it, one enabled and one disabled. A pick first lets
// the component change the action's state and calls DoAction only if the action is still enabled.
// The component logs into a global, since the session creates it and the tests hold only its
// interface.
constexpr ImplementationID kPickComponentImpl{0x7D0181};

struct PickLog {
    std::vector<ActionID> done;
    int32 contextsMissing = 0;
    std::vector<ActionID> disableOnUpdate; // the component disables these when asked for states
};
PickLog gPicks;

// Stands in for a plug-in's menu component. It can only switch actions off: IDs that are not in
// disableOnUpdate keep the state the list came with.
class PickComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
        for (int32 n = 0; n < list->Length(); ++n)
            for (ActionID id : gPicks.disableOnUpdate)
                if (list->GetNthAction(n) == id)
                    list->SetNthActionState(n, 0);
    }
    void DoAction(IActiveContext* context, ActionID id, GSysPoint, IPMUnknown*) override {
        // A missing context is counted and the action is still logged, so a test can tell a run
        // without context from no run at all.
        if (!context)
            ++gPicks.contextsMissing;
        gPicks.done.push_back(id);
    }
};

class ActionSteps : public HostFixture {
protected:
    void SetUp() override {
        // The log outlives each test, so it is cleared before the host starts.
        gPicks = PickLog();
        StartHost();
        std::string problem;
        // The implementation has to be in the session before the query for IActionComponent below
        // can find it.
        ASSERT_TRUE(host::AddSessionImplementation(
            host::SessionImplementationOf<PickComponent>(IID_IACTIONCOMPONENT, kPickComponentImpl), &problem))
            << problem;
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        fComponent = InterfacePtr<IActionComponent>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions && fComponent);
        const PMString area("Test:Area", PMString::kNoTranslate);
        ASSERT_TRUE(fActions->AddAction(fComponent.get(), ActionID(0x7D0501),
                                        PMString("Merge Now", PMString::kNoTranslate), area, kTrue));
        // The last argument is the state at registration, so this action is disabled without any
        // help from the component.
        ASSERT_TRUE(fActions->AddAction(fComponent.get(), ActionID(0x7D0502),
                                        PMString("Greyed", PMString::kNoTranslate), area, kFalse));
    }
    void TearDown() override {
        // Both interfaces are released before the base class takes down the host they belong to.
        fComponent.reset();
        fActions.reset();
        HostFixture::TearDown();
    }
    // Each run gets empty streams and a new script, and leaves no queued UI answers behind for the
    // next. The status is 0 when every step ran and 1 when a step stopped the script.
    int Run(const std::string& text) {
        fOut.str("");
        fErr.str("");
        host::HostScript script(fOut, fErr);
        const int status = script.Run(text);
        host::UIScript::Reset();
        return status;
    }

    InterfacePtr<IActionManager> fActions;
    InterfacePtr<IActionComponent> fComponent;
    std::ostringstream fOut;
    std::ostringstream fErr;
};

// The ID may be typed in lower case; the output gives it in capitals both times.
TEST_F(ActionSteps, AnEnabledActionRunsInTheSessionContext) {
    EXPECT_EQ(Run("run action \"0x7D0501\"\nrun action \"0x7d0501\"\n"), 0) << fErr.str();
    EXPECT_EQ(fOut.str(), "action 0x7D0501 \"Merge Now\" run\naction 0x7D0501 \"Merge Now\" run\n");
    EXPECT_EQ(gPicks.done, (std::vector<ActionID>{ActionID(0x7D0501), ActionID(0x7D0501)}));
    EXPECT_EQ(gPicks.contextsMissing, 0);
}

TEST_F(ActionSteps, AnActionThatCannotBePickedStopsTheScriptUnrun) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"run action\n", "line 1: run action: usage: run action \"0x…\"\n"},
        {"run action \"0x7D0501\" \"0x7D0502\"\n", "line 1: run action: usage: run action \"0x…\"\n"},
        {"run action \"merge\"\n", "line 1: run action: \"merge\" is not an action ID\n"},
        {"run action \"0x0\"\n", "line 1: run action: \"0x0\" is not an action ID\n"},
        {"run action \"0x7D0509\"\n", "line 1: run action: there is no action 0x7D0509\n"},
        {"run action \"0x7D0502\"\n", "line 1: run action: the action 0x7D0502 is disabled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), 1);
        // Only the first line of the error output is compared, including its newline. If there
        // were no newline, npos + 1 would wrap to 0 and the empty string would fail the
        // comparison.
        EXPECT_EQ(fErr.str().substr(0, fErr.str().find('\n') + 1), c.error);
    }
    // The log collects over all six cases, so one check at the end covers them all.
    EXPECT_TRUE(gPicks.done.empty());
}

TEST_F(ActionSteps, TheComponentsStateAtThePickDecides) {
    // Set after SetUp has cleared the log, and read when the pick asks for states. The action was
    // registered as enabled, so only this answer can stop it.
    gPicks.disableOnUpdate = {ActionID(0x7D0501)};
    EXPECT_EQ(Run("run action \"0x7D0501\"\n"), 1);
    EXPECT_EQ(fErr.str().substr(0, fErr.str().find('\n') + 1),
              "line 1: run action: the action 0x7D0501 is disabled\n");
    EXPECT_TRUE(gPicks.done.empty()) << "enabled at registration, disabled when the pick asked";
}
} // namespace
