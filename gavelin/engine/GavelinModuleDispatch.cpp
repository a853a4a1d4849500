// The rules plug-in's dispatcher runs over its own, smaller table of module codes.
#include "modules/ModuleCodeTables.h"

int32 CallModule(uint32 code, void* /*reserved*/, ModuleCallBlock* block) {
    return CallModuleThrough(kGavelinModuleCodes, code, block);
}
