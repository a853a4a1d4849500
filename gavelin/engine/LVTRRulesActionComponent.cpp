// The rules plug-in's action component: its about box.
#include "CAlert.h"
#include "CPMUnknown.h"
#include "IActionComponent.h"
#include "IActionStateList.h"
#include "engine/GavelinID.h"
#include "engine/GavelinModuleCalls.h"
#include "registration/ImplementationRegistration.h"

namespace {
// ShowAbout hands this key to Translate(), which looks up the message to show, so it must match
// the string table's entry exactly.
constexpr char kAboutBoxStringKey[] = "0xE6300kLVTRRulesAboutBoxStringKey";
constexpr char kProductName[] = "Gavelin";
constexpr char kShortVersion[] = "1.0";
constexpr char kFullVersion[] = "1.0.0.0";

// Marks product names, versions and button text as not for translation, so they are shown or
// passed on as written.
PMString Literal(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

// The common-services module shows the maker's about box when it is installed; otherwise the plug-in's
// own alert stands in.
void ShowAbout() {
    if (!ShowAboutBoxViaModule(Literal(kProductName), Literal(kShortVersion), Literal(kProductName),
                               Literal(kFullVersion), 0, 0))
        return;
    PMString message(kAboutBoxStringKey);
    message.Translate();
    // The two empty strings stand for the second and third buttons, which leaves OK as the sole
    // and default button.
    CAlert::ModalAlert(message, Literal("OK"), PMString(), PMString(), 1, CAlert::kNoIcon);
}
} // namespace

class LVTRRulesActionComponent : public CPMUnknown<IActionComponent> {
public:
    using CPMUnknown::CPMUnknown;

    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
        if (!list)
            return;
        // States go by position in the list and not by action ID, so each entry is enabled
        // whatever the active context is.
        for (int32 n = 0; n < list->Length(); ++n)
            list->SetNthActionState(n, kEnabledAction);
    }

    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override {
        if (actionID == kGavelinAboutActionID)
            ShowAbout();
    }
};

REGISTER_IMPLEMENTATION(LVTRRulesActionComponent, kLVTRRulesActionComponentImpl);
