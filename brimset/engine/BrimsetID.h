// Identifiers of the copy-fit plug-in: its ID block of 256 from 0xF4B00.
#pragma once

#include "PMTypes.h"

constexpr uint32 kBrimsetPrefix = 0xF4B00;
constexpr PluginID kBrimsetPluginID{kBrimsetPrefix};

// Interfaces
constexpr PMIID IID_IBRIMSETPREFS{kBrimsetPrefix + 0x00};
constexpr PMIID IID_IBRIMSETIDLETASK{kBrimsetPrefix + 0x01};
constexpr PMIID IID_IBRIMSETSUITE{kBrimsetPrefix + 0x03};
constexpr PMIID IID_IBRIMSETFACADE{kBrimsetPrefix + 0x04};
constexpr PMIID IID_IBRIMSETFRAMETAGDATA{kBrimsetPrefix + 0x05};
constexpr PMIID IID_IBRIMSETMODULEAPI{kBrimsetPrefix + 0x06};
constexpr PMIID IID_IBRIMSETFACADE2{kBrimsetPrefix + 0x07};
// The concrete suites' selection extensions on the host's concrete selection bosses.
constexpr PMIID IID_IBRIMSETSELECTIONEXT{kBrimsetPrefix + 0x08};

// Bosses
constexpr ClassID kBrimsetStartupShutdownBoss{kBrimsetPrefix + 0x0D};
constexpr ClassID kBrimsetSetPrefsCmdBoss{kBrimsetPrefix + 0x14};
constexpr ClassID kBrimsetSetFrameTagDataCmdBoss{kBrimsetPrefix + 0x06};
constexpr ClassID kBrimsetFrameTagAdornmentBoss{kBrimsetPrefix + 0x0A};

// Implementations
constexpr ImplementationID kBrimsetPrefsDataPersistImpl{kBrimsetPrefix + 0x01};
constexpr ImplementationID kBrimsetFrameTagDataPersistImpl{kBrimsetPrefix + 0x02};
constexpr ImplementationID kBrimsetPrefsDataImpl{kBrimsetPrefix + 0x0A};
constexpr ImplementationID kBrimsetFrameTagDataImpl{kBrimsetPrefix + 0x0B};
constexpr ImplementationID kBrimsetStartupShutdownImpl{kBrimsetPrefix + 0x0D};
constexpr ImplementationID kBrimsetIdleTaskImpl{kBrimsetPrefix + 0x0E};
constexpr ImplementationID kBrimsetErrorStringServiceImpl{kBrimsetPrefix + 0x11};
constexpr ImplementationID kBrimsetSetFrameTagDataCmdImpl{kBrimsetPrefix + 0x12};
constexpr ImplementationID kBrimsetFrameTagAdornmentImpl{kBrimsetPrefix + 0x13};
constexpr ImplementationID kBrimsetSetPrefsCmdImpl{kBrimsetPrefix + 0x14};
constexpr ImplementationID kBrimsetFacadeImpl{kBrimsetPrefix + 0x1A};
constexpr ImplementationID kBrimsetModuleAPIImpl{kBrimsetPrefix + 0x1B};
constexpr ImplementationID kBrimsetFacade2Impl{kBrimsetPrefix + 0x1C};
constexpr ImplementationID kBrimsetFrameSlugScriptProviderImpl{kBrimsetPrefix + 0x26};
constexpr ImplementationID kBrimsetSuiteASBImpl{kBrimsetPrefix + 0x15};
constexpr ImplementationID kBrimsetSuiteLayoutCSBImpl{kBrimsetPrefix + 0x16};
constexpr ImplementationID kBrimsetSuiteTextCSBImpl{kBrimsetPrefix + 0x17};
constexpr ImplementationID kBrimsetSuiteLayoutSelectionExtImpl{kBrimsetPrefix + 0x18};
constexpr ImplementationID kBrimsetSuiteTextSelectionExtImpl{kBrimsetPrefix + 0x19};
constexpr ImplementationID kBrimsetSuiteTableCSBImpl{kBrimsetPrefix + 0x1D};
constexpr ImplementationID kBrimsetSuiteTableSelectionExtImpl{kBrimsetPrefix + 0x22};

// The protocol on which the holder's subject hears of a change of the preference block.
constexpr PMIID kBrimsetPrefsChangeProtocol{kBrimsetPrefix + 0x01};

// The string table of the plug-in's error texts (the fit results among them).
constexpr int32 kBrimsetErrorStringTable = 21100;
// The tag icon among the plug-in's icons.
constexpr int32 kBrimsetTagIconID = 30000;
