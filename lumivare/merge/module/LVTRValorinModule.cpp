// The 'ZidM' face of the module server.
#include "CPMUnknown.h"
#include "merge/module/ILVTRTessaroModule.h"
#include "merge/module/ModuleServer.h"
#include "registration/ImplementationRegistration.h"

// Differs from LVTRTessaroModule in its interface and registered implementation; both forward to
// the same dispatcher, so a change there reaches both.
class LVTRValorinModule : public CPMUnknown<ILVTRValorinModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override { DispatchTessaroModuleCall(block); }
};

REGISTER_IMPLEMENTATION(LVTRValorinModule, kLVTRValorinModuleImpl.Get());
