// The main plug-in's side of its conversation with the copy-fit plug-in (module 'AQMK'). Every call
// goes through the router, which owns the block; the copy-fit plug-in answers in the parameters.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// Selectors of the copy-fit plug-in.
constexpr int16 kFitSelFitFrame = 900;
constexpr int16 kFitSelGetFitSet = 906;
constexpr int16 kFitSelSelectFitSet = 907;
constexpr int16 kFitSelGetFrameTag = 909;
constexpr int16 kFitSelShowPanel = 910;
constexpr int16 kFitSelHidePanel = 911;
constexpr int16 kFitSelIsPanelShown = 912;
constexpr int16 kFitSelLoadFrameTag = 913;
constexpr int16 kFitSelIsPresent = 914;

// Each returns -1 when the copy-fit plug-in is absent or refused the call, else its answer.
int16 FitHello();
// 0 when fitted; -6212 to -6215 for the copy-fit failures; -1 when disabled or the frame is invalid.
int16 FitFrame(const UIDRef& frame);
// `name` (32 bytes) is emptied first and receives fit set `set`'s name (1 to 10).
int16 FitGetSetName(StringPtr name, int16 set);
int16 FitSelectSet(int16 set);
bool16 FitFrameHasTag(const UIDRef& frame);
int16 FitShowPanel();
int16 FitHidePanel();
bool16 FitIsPanelShown();
// 0 when the frame's tag became the copy-fit plug-in's working settings; -1001 when it has none; -1
// without a call for an invalid frame or an item that is no text frame.
int16 FitLoadFrameTag(const UIDRef& frame);
