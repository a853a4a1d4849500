// Identifiers of the main plug-in: its ID blocks of 256 from 0x1B9B00 to 0x1B9E00.
#pragma once

#include "PMTypes.h"

constexpr uint32 kLVTRPrefix = 0x1B9B00;
constexpr PluginID kLVTRPluginID{kLVTRPrefix};
