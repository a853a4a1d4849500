// The rule engine's module on the session: every call goes to the selector switch.
#include "CPMUnknown.h"
#include "engine/GavelinID.h"
#include "engine/GavelinServer.h"
#include "modules/ModuleCallBlock.h"
#include "registration/ImplementationRegistration.h"

class LVTRGavelin : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override { DispatchModuleCall(block); }
};

REGISTER_IMPLEMENTATION(LVTRGavelin, kLVTRGavelinImpl);
