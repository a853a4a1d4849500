#include "InProgramBrimset.h"

#include "registration/ImplementationRegistration.h"

#include <boost/filesystem.hpp>

// Called by the stand-in module when the host asks it to register.
extern "C" __attribute__((visibility("default"))) void BrimsetTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

std::string InProgramBrimset::BrimsetResources() {
    return ReadWholeFile(
        boost::filesystem::path(PluginModulePath("Brimset")).replace_extension(".json").string());
}

void InProgramBrimset::StartWithBrimset() {
    InstallModule(TestModulePath("in-program/Brimset"), BrimsetResources());
    StartHost();
}
