// The main plug-in's dispatcher runs over its own table of module codes.
#include "modules/ModuleCodeTables.h"

int32 CallModule(uint32 code, void* /*reserved*/, ModuleCallBlock* block) {
    return CallModuleThrough(kLumivareModuleCodes, code, block);
}
