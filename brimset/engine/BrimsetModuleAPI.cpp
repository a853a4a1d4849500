// The plug-in's module interface on the session, under the module code 'AQMK'.
#include "CPMUnknown.h"
#include "modules/ModuleCallBlock.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetID.h"
#include "engine/ModuleRequests.h"

namespace {
class BrimsetModuleAPI : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override { DispatchModuleRequest(block); }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetModuleAPI, kBrimsetModuleAPIImpl.Get());
