// The action component of the main plug-in: the host calls it for every menu item, palette-menu item
// and shortcut of the plug-in. It runs the merge entries of the menu and the report run, each after the
// document's record definition was checked, and the conversion of typed text tags into links; the
// actions it does not know run nothing yet.
#pragma once

#include "CActionComponent.h"
#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRActionComponentImpl{kLVTRPrefix};
constexpr ActionID kLVTRConvertTextTagsToVarLinksActionID{kLVTRPrefix + 0x100};
// The report run of the front document, through the report dialog; enabled with a front document.
constexpr ActionID kLVTRReportActionID{kLVTRPrefix + 0x15};

class LVTRActionComponent : public CActionComponent {
public:
    explicit LVTRActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint mousePoint,
                            IPMUnknown* widget) override;
    void DoAction(IActiveContext* context, ActionID action, GSysPoint point, IPMUnknown* widget) override;
};
