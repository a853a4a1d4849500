// The module codes each plug-in's dispatcher knows, with the interface each names on the session.
// A code missing from a plug-in's table counts as absent there: the main plug-in never calls itself.
#pragma once

#include "modules/ModuleDispatcher.h"
#include "portability/TLWFourCharCode.h"

// Codes of the plug-ins of this system.
constexpr uint32 kLumivareTessaroModuleCode = TLWFourCharCode("ZidL");
constexpr uint32 kLumivareValorinModuleCode = TLWFourCharCode("ZidM");
constexpr uint32 kGavelinModuleCode = TLWFourCharCode("AQMw");
constexpr uint32 kBrimsetModuleCode = TLWFourCharCode("AQMK");
// Codes of the companion modules outside it.
constexpr uint32 kGroupPictureModuleCode = TLWFourCharCode("AQME");
constexpr uint32 kHTTPSourceModuleCode = TLWFourCharCode("AQML");
constexpr uint32 kScriptingModuleCode = TLWFourCharCode("AQMS");
constexpr uint32 kODBCSourceModuleCode = TLWFourCharCode("AQMj");
constexpr uint32 kLinearBarcodeModuleCode = TLWFourCharCode("AQMk");
constexpr uint32 kCommonServicesModuleCode = TLWFourCharCode("AQMl");
constexpr uint32 kDataFetchModuleCode = TLWFourCharCode("AQMp");
constexpr uint32 kIndexBuilderModuleCode = TLWFourCharCode("AQMq");
constexpr uint32 kTwoDBarcodeModuleCode = TLWFourCharCode("Zid6");
constexpr uint32 kOptimizerModuleCode = TLWFourCharCode("ZidE");
constexpr uint32 kFrameTaggerModuleCode = TLWFourCharCode("ZidG");

extern const ModuleCodeTable kLumivareModuleCodes;
extern const ModuleCodeTable kGavelinModuleCodes;
