// Identifiers of the rules plug-in: its ID block of 256 from 0xE6300.
#pragma once

#include "PMTypes.h"

constexpr uint32 kGavelinPrefix = 0xE6300;
constexpr PluginID kGavelinPluginID{kGavelinPrefix};
