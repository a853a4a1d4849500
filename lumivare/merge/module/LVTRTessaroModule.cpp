// The 'ZidL' face of the module server.
#include "CPMUnknown.h"
#include "merge/module/ILVTRTessaroModule.h"
#include "merge/module/ModuleServer.h"
#include "registration/ImplementationRegistration.h"

// Passes each call block on as it came and keeps no state, so the selector work lies with
// DispatchTessaroModuleCall and not here.
class LVTRTessaroModule : public CPMUnknown<ILVTRTessaroModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override { DispatchTessaroModuleCall(block); }
};

REGISTER_IMPLEMENTATION(LVTRTessaroModule, kLVTRTessaroModuleImpl.Get());
