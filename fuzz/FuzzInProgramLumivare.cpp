// For targets whose readers need a plug-in's classes: the host loads the stand-in module of the plug-in
// (tests/modules/InProgramLumivare.cpp, named as the plug-in) with the plug-in's resource file, and the
// stand-in registers the implementations this program links, so that the plug-in's code the target
// calls and the code the host runs are one. A program links one plug-in's code, so each stand-in's
// registration function registers the same list.
#include "FuzzHost.h"

#include "registration/ImplementationRegistration.h"

extern "C" __attribute__((visibility("default"))) void LumivareTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}
extern "C" __attribute__((visibility("default"))) void BrimsetTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}
extern "C" __attribute__((visibility("default"))) void GavelinTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

// Defined where one program runs several targets (the fuzz_regression programs), not all of which want
// a module: the module of the target that runs, or null.
const char* FuzzTargetModule() __attribute__((weak));

const char* FuzzHostModule() {
    if (FuzzTargetModule)
        return FuzzTargetModule();
#ifdef FUZZ_PLUGIN_MODULE
    return FUZZ_PLUGIN_MODULE;
#else
    return nullptr;
#endif
}
