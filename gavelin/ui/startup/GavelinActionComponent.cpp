// The rules plug-in's action component: its about box and the developer entries that run one rule
// action outside a merge.
#include <cstring>

#include "CAlert.h"
#include "CPMUnknown.h"
#include "IActionComponent.h"
#include "IActionStateList.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleActions.h"
#include "engine/RuleEvaluation.h"
#include "engine/RulesSupport.h"
#include "registration/ImplementationRegistration.h"
#include "tags/RuleFrameSelection.h"

namespace {
constexpr char kAboutBoxStringKey[] = "0xE6300kLVTRRulesAboutBoxStringKey";
constexpr char kProductName[] = "Gavelin";
constexpr char kShortVersion[] = "1.0";
constexpr char kFullVersion[] = "1.0.0.0";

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
    CAlert::ModalAlert(message, Literal("OK"), PMString(), PMString(), 1, CAlert::kNoIcon);
}

struct Pascal {
    explicit Pascal(const char* text) {
        bytes[0] = static_cast<unsigned char>(std::strlen(text));
        std::memcpy(bytes + 1, text, bytes[0]);
    }
    unsigned char bytes[32]{};
};

// The first selected frame takes the action; without a selection nothing happens.
void RunFrameAction(ActionID actionID) {
    UIDList items;
    GetSelectedRuleFrames(&items);
    if (items.Length() == 0)
        return;
    const UIDRef item = items.GetRef(0);
    if (actionID == kGavelinTestFrameColorActionID)
        SetFrameColor(item, Pascal("Black").bytes);
    else if (actionID == kGavelinTestStrokeColorActionID)
        SetStrokeColor(item, Pascal("Magenta").bytes);
    else if (actionID == kGavelinTestStrokeWidthActionID)
        SetStrokeWidth(item, Pascal("5.0").bytes);
    else if (actionID == kGavelinTestDeleteFrameActionID)
        DeleteFrame(item);
    else if (actionID == kGavelinTestFrameShadeActionID)
        SetFrameShade(item, Pascal("50.0").bytes);
    else if (actionID == kGavelinTestStrokeShadeActionID)
        SetStrokeShade(item, Pascal("50.0").bytes);
}

// The page the front layout view shows takes the parent "B-Test" (rules name a parent by what follows
// its prefix); the rule document is that view's only while the action runs, so a merge's document is
// left as it was.
void RunParentPageAction() {
    int32 pageUID = 0;
    if (GetActiveLayoutPageId(nullptr, &pageUID) == 0)
        return;
    InterfacePtr<ILayoutControlData> layout(GetActiveContextView(), UseDefaultIID());
    IDocument* document = layout ? layout->GetDocument() : nullptr;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const int32 index = pages ? pages->GetPageIndex(UID(static_cast<uint32>(pageUID))) : -1;
    if (index < 0)
        return;
    IDocument* previous = CurrentRuleDocument;
    CurrentRuleDocument = document;
    ApplyParentPage(index + 1, Pascal("Test").bytes, false);
    CurrentRuleDocument = previous;
}
} // namespace

class LVTRRulesActionComponent : public CPMUnknown<IActionComponent> {
public:
    using CPMUnknown::CPMUnknown;

    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
        if (!list)
            return;
        for (int32 n = 0; n < list->Length(); ++n)
            list->SetNthActionState(n, kEnabledAction);
    }

    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override {
        if (actionID == kGavelinAboutActionID)
            ShowAbout();
        else if (actionID == kGavelinTestParentPageActionID)
            RunParentPageAction();
        else
            RunFrameAction(actionID);
    }
};

REGISTER_IMPLEMENTATION(LVTRRulesActionComponent, kLVTRRulesActionComponentImpl);
