// The plug-in's side of the module protocol ('AQMK'): a call block whose first area is the copy-fit
// parameters (BrimsetModuleParams); the outcome of the selector goes to the parameters' result.
#pragma once

#include "engine/FitSettings.h"
#include "modules/ModuleCallBlock.h"

constexpr int32 kFitSelHello = 401;
constexpr int32 kFitSelFitFrame = 900;
constexpr int32 kFitSelFitPages = 901;
constexpr int32 kFitSelFitTaggedPages = 902;
constexpr int32 kFitSelIsOverset = 903;
constexpr int32 kFitSelTagFrame = 904;
constexpr int32 kFitSelClearTag = 905;
constexpr int32 kFitSelGetFitSet = 906;
constexpr int32 kFitSelSelectFitSet = 907;
constexpr int32 kFitSelGetCurrentSet = 908;
constexpr int32 kFitSelGetFrameTag = 909;
constexpr int32 kFitSelShowPanel = 910;
constexpr int32 kFitSelHidePanel = 911;
constexpr int32 kFitSelIsPanelShown = 912;
constexpr int32 kFitSelLoadFrameTag = 913;
constexpr int32 kFitSelIsPresent = 914;

// The outcome when there is no version-6 tag.
constexpr int32 kFitNoFrameTag = -1001;

// The settings selector 900 fits with: written by 907 and 913 only, all zero at load.
extern prm gModuleFitSettings;

void DispatchModuleRequest(ModuleCallBlock* block);
// What a selector's outcome becomes in the parameters' result.
int32 MapFitOutcome(int32 outcome);
