/*
 * Wraps the copy-fit selectors in typed functions. Each call fills a zeroed parameter block and
 * goes through CallCopyFit, which merges the router's status and the plug-in's own answer into one
 * 16-bit result. Yes-or-no questions count 0 as yes and any other result as no.
 */
#include "foundation/clients/LVTRCopyFitClient.h"

#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include "foundation/clients/ModuleRouter.h"
#include "modules/ModuleCallBlock.h"

namespace {
// The copy-fit plug-in's answer, or -1 when the router reports it absent or refusing.
int16 CallCopyFit(int16 selector, BrimsetModuleParams* params) {
    if (RouteModuleCall(params, nullptr, selector) != 0)
        return kModuleFailed;
    // The answer is the low 16 bits read as signed: 0xE7BC gives -6212.
    return static_cast<int16>(params->result & 0xFFFF);
}

int16 CallCopyFitWithoutArguments(int16 selector) {
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    return CallCopyFit(selector, &params);
}

int16 CallCopyFitForFrame(int16 selector, const UIDRef& frame) {
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    params.frame = frame;
    return CallCopyFit(selector, &params);
}
} // namespace

int16 FitHello() {
    return CallCopyFitWithoutArguments(kFitSelIsPresent);
}

int16 FitFrame(const UIDRef& frame) {
    return CallCopyFitForFrame(kFitSelFitFrame, frame);
}

// A null `name` is allowed and leaves just the status. On failure a given name stays empty.
int16 FitGetSetName(StringPtr name, int16 set) {
    if (name)
        name[0] = 0;
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    params.fitSet = set;
    const int16 result = CallCopyFit(kFitSelGetFitSet, &params);
    if (result != 0 || !name)
        return result;
    // The module's length byte is not trusted past its 32-byte field.
    const uint8 length =
        params.setName[0] < sizeof params.setName ? params.setName[0] : uint8(sizeof params.setName - 1);
    name[0] = length;
    for (uint8 i = 1; i <= length; ++i)
        name[i] = params.setName[i];
    return 0;
}

int16 FitSelectSet(int16 set) {
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    params.fitSet = set;
    return CallCopyFit(kFitSelSelectFitSet, &params);
}

// An absent plug-in also gives kFalse, so kFalse does not prove that the frame has no tag.
bool16 FitFrameHasTag(const UIDRef& frame) {
    return CallCopyFitForFrame(kFitSelGetFrameTag, frame) == 0 ? kTrue : kFalse;
}

int16 FitShowPanel() {
    return CallCopyFitWithoutArguments(kFitSelShowPanel);
}

int16 FitHidePanel() {
    return CallCopyFitWithoutArguments(kFitSelHidePanel);
}

bool16 FitIsPanelShown() {
    return CallCopyFitWithoutArguments(kFitSelIsPanelShown) == 0 ? kTrue : kFalse;
}

int16 FitLoadFrameTag(const UIDRef& frame) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // Checked here first, so the plug-in is not called for a frame that cannot carry text.
    if (!frame.IsValid() || !types || !types->IsTextFrame(frame))
        return kModuleFailed;
    return CallCopyFitForFrame(kFitSelLoadFrameTag, frame);
}
