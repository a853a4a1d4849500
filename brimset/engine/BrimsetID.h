// Identifiers of the copy-fit plug-in: its ID block of 256 from 0xF4B00.
#pragma once

#include "PMTypes.h"

constexpr uint32 kBrimsetPrefix = 0xF4B00;
constexpr PluginID kBrimsetPluginID{kBrimsetPrefix};

// Interfaces
constexpr PMIID IID_IBRIMSETPREFS{kBrimsetPrefix + 0x00};

// Bosses
constexpr ClassID kBrimsetStartupShutdownBoss{kBrimsetPrefix + 0x0D};
constexpr ClassID kBrimsetSetPrefsCmdBoss{kBrimsetPrefix + 0x14};

// Implementations
constexpr ImplementationID kBrimsetPrefsDataPersistImpl{kBrimsetPrefix + 0x01};
constexpr ImplementationID kBrimsetPrefsDataImpl{kBrimsetPrefix + 0x0A};
constexpr ImplementationID kBrimsetStartupShutdownImpl{kBrimsetPrefix + 0x0D};
constexpr ImplementationID kBrimsetSetPrefsCmdImpl{kBrimsetPrefix + 0x14};

// The protocol on which the holder's subject hears of a change of the preference block.
constexpr PMIID kBrimsetPrefsChangeProtocol{kBrimsetPrefix + 0x01};
