// A module's resource file, the JSON text the host reads beside each module: parsed and checked as
// module loading does, then its bosses and add-ins defined in a table of their own (not the running
// host's) and every interface looked up through the class and its parents, as making a boss does.
#include "BossTable.h"
#include "ResourceFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10))
        return 0;
    host::ResourceFile resources;
    std::string problem;
    if (!host::ParseResourceFile(std::string(reinterpret_cast<const char*>(data), size), &resources,
                                 &problem))
        return 0;
    host::BossTable table;
    for (const host::BossDefinition& boss : resources.bosses)
        table.Define(boss, &problem);
    for (const host::AddInDefinition& addIn : resources.addIns)
        for (const host::InterfaceBinding& binding : addIn.interfaces)
            table.AddIn(addIn.cls, binding, resources.pluginName, &problem);
    for (const host::BossDefinition& boss : resources.bosses)
        for (const host::InterfaceBinding& binding : boss.interfaces) {
            table.FindImplementation(boss.cls, binding.iid);
            table.FindInterfaceOf(boss.cls, binding.impl);
        }
    return 0;
}
