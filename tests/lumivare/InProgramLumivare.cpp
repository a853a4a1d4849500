#include "InProgramLumivare.h"

#include "registration/ImplementationRegistration.h"

#include <boost/filesystem.hpp>

// Called by the stand-in module when the host asks it to register.
extern "C" __attribute__((visibility("default"))) void LumivareTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

void InProgramLumivare::StartWithLumivare() {
    const std::string resources =
        boost::filesystem::path(PluginModulePath("Lumivare")).replace_extension(".json").string();
    InstallModule(TestModulePath("in-program/Lumivare"), ReadWholeFile(resources));
    StartHost();
}
