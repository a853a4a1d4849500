// The main plug-in's start-up and shutdown: start-up builds the whole process-wide state in a fixed
// order (idle task, batch ownership, globals, folders, merge tables, preferences, data engine, record
// definitions and their rule set, translation tables, output devices, menus); shutdown frees it.
#pragma once

#include "PMTypes.h"
#include "foundation/LVTRID.h"

constexpr ImplementationID kLVTRStartupShutdownImpl{kLVTRPrefix + 0x0D};

void StartupLumivare();
void ShutdownLumivare();
