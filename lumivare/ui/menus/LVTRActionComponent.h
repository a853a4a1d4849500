// The action component of the main plug-in: the host calls it for every menu item, palette-menu item
// and shortcut of the plug-in. It runs the merge entries of the menu, each after the document's record
// definition was checked, and the conversion of typed text tags into links; the actions it does not
// know run nothing yet.
#pragma once

#include "CActionComponent.h"
#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRActionComponentImpl{kLVTRPrefix};
constexpr ActionID kLVTRConvertTextTagsToVarLinksActionID{kLVTRPrefix + 0x100};

class LVTRActionComponent : public CActionComponent {
public:
    explicit LVTRActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void DoAction(IActiveContext* context, ActionID action, GSysPoint point, IPMUnknown* widget) override;
};
