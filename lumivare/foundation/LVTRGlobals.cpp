/*
 * Defines the session's shared values with their load-time settings; the definition name is
 * reached only through a writable pointer.
 */
#include "foundation/LVTRGlobals.h"

#include "foundation/LVTRID.h"

int16 LastStatus = 0;
int16 gViewRedrawRequest = 0;
int16 gEnglishInterface = 1;
PMString gMonthNames[12];
Handle gWorkHandles[kWorkHandleCount] = {};
int32 gListBoxPluginID = kLVTRPrefix;

namespace {
Str255 gCurrentDefinitionName = {0};
} // namespace

StringPtr GetCurrentDefinitionName() {
    return gCurrentDefinitionName;
}
