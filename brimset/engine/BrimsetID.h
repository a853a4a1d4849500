// Identifiers of the copy-fit plug-in: its ID block of 256 from 0xF4B00.
#pragma once

#include "PMTypes.h"

constexpr uint32 kBrimsetPrefix = 0xF4B00;
constexpr PluginID kBrimsetPluginID{kBrimsetPrefix};
