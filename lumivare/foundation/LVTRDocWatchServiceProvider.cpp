// The main plug-in's doc watch boss carries the shared service provider.
#include "docwatch/LVTRDocWatchServiceProvider.h"
#include "foundation/LVTRDocWatch.h"
#include "registration/ImplementationRegistration.h"

REGISTER_IMPLEMENTATION(LVTRDocWatchServiceProvider, kLVTRDocWatchServiceProviderImpl);
