// The caller's side of a module call, which every client stub of the main plug-in follows: the
// plug-in's dispatcher over its table of codes, with the status and block-length helpers of
// modules/ModuleDispatcher.h.
#pragma once

#include "modules/ModuleCodeTables.h"
#include "portability/TLWTypes.h"
