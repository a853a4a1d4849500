#include "InProgramLumivare.h"

#include "data/access/DataAccess.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "registration/ImplementationRegistration.h"

#include <boost/filesystem.hpp>

// Called by the stand-in module when the host asks it to register.
extern "C" __attribute__((visibility("default"))) void LumivareTestsRegisterImplementations(uint32 plugin) {
    RegisterImplementationList(PluginID(plugin));
}

void InProgramLumivare::StartWithLumivare(StartupState state) {
    const std::string resources =
        boost::filesystem::path(PluginModulePath("Lumivare")).replace_extension(".json").string();
    InstallModule(TestModulePath("in-program/Lumivare"), ReadWholeFile(resources));
    StartHost();
    if (state == StartupState::kKeep)
        return;
    DisposeAllDefinitionSets(noErr);
    ShutdownDataSources(noErr);
    GetCurrentDefinitionName()[0] = 0;
    LastStatus = noErr;
    // The files start-up wrote (preferences, definitions, the translation-table template) go too.
    boost::filesystem::remove_all(boost::filesystem::path(fRoaming.Path()) / "Talvern");
}
