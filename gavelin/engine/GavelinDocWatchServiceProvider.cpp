// The rules plug-in's doc watch boss carries the shared service provider.
#include "docwatch/LVTRDocWatchServiceProvider.h"
#include "engine/GavelinID.h"
#include "registration/ImplementationRegistration.h"

REGISTER_IMPLEMENTATION(LVTRDocWatchServiceProvider, kLVTRRulesDocWatchServiceProviderImpl);
