// For targets whose readers need the main plug-in's classes: the host loads the stand-in module named
// Lumivare (tests/modules/InProgramLumivare.cpp) with the plug-in's resource file, and the stand-in
// registers the implementations this program links, so that the plug-in's code the target calls and
// the code the host runs are one.
#include "FuzzHost.h"

#include "registration/ImplementationRegistration.h"

extern "C" __attribute__((visibility("default"))) void LumivareTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

// Defined where one program runs several targets (fuzz_regression), not all of which want the module.
bool FuzzTargetWantsPlugin() __attribute__((weak));

const char* FuzzHostModule() {
    if (FuzzTargetWantsPlugin && !FuzzTargetWantsPlugin())
        return nullptr;
    return FUZZ_LUMIVARE_MODULE;
}
