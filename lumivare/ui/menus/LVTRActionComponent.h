// The action component of the main plug-in: the host calls it for every menu item, palette-menu item
// and shortcut of the plug-in. It runs the merge entries of the menu and the report run, each after the
// document's record definition was checked, the conversions between typed text tags and links, and the
// link display toggle and trace; the actions it does not know run nothing yet.
#pragma once

#include "CActionComponent.h"
#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRActionComponentImpl{kLVTRPrefix};
constexpr ActionID kLVTRConvertTextTagsToVarLinksActionID{kLVTRPrefix + 0x100};
constexpr ActionID kLVTRConvertVarLinksToTextTagsActionID{kLVTRPrefix + 0x101};
// One alert per data tag of the front document; enabled with a front document.
constexpr ActionID kLVTRTraceLinksActionID{kLVTRPrefix + 0x09};
// Which text the links show; checked while they show their display texts (the field names).
constexpr ActionID kLVTRToggleLinkDisplayActionID{kLVTRPrefix + 0x0B};
// The report run of the front document, through the report dialog; enabled with a front document.
constexpr ActionID kLVTRReportActionID{kLVTRPrefix + 0x15};
// A batch run over the batch list, through the batch process dialog; enabled with no document open.
constexpr ActionID kLVTRBatchProcessActionID{kLVTRPrefix + 0x16};

class LVTRActionComponent : public CActionComponent {
public:
    explicit LVTRActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint mousePoint,
                            IPMUnknown* widget) override;
    void DoAction(IActiveContext* context, ActionID action, GSysPoint point, IPMUnknown* widget) override;
};
