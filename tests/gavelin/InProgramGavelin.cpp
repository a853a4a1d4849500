#include "InProgramGavelin.h"

#include "registration/ImplementationRegistration.h"

#include <boost/filesystem.hpp>

// Called by the stand-in module when the host asks it to register.
extern "C" __attribute__((visibility("default"))) void GavelinTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

std::string InProgramGavelin::GavelinResources() {
    // The resource path is the module's with its last extension swapped for .json.
    return ReadWholeFile(
        boost::filesystem::path(PluginModulePath("Gavelin")).replace_extension(".json").string());
}

void InProgramGavelin::StartWithGavelin(bool reverseLoadOrder, const std::string& resources) {
    InstallModule(TestModulePath("in-program/Gavelin"), resources);
    StartHost(reverseLoadOrder);
}
