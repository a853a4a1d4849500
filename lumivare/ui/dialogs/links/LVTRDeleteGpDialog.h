// The delete group picture dialog (view 292) the frame proof shows for a group picture, opened by its
// view (walkers/layout/LVTRProofFrameCallbacks.cpp). It closes with one of its buttons, whose answer and
// do-not-ask-again flag go to the opener's words.
#pragma once

#include "HostIDs.h"

constexpr ImplementationID kLVTRDeleteGpDialogControllerImpl{0x1B9D26};
constexpr ImplementationID kLVTRDeleteGpDialogObserverImpl{0x1B9D27};
constexpr WidgetID kLVTRDeleteGpKeepWidgetID{0x1B9DF0};
constexpr WidgetID kLVTRDeleteGpDeleteWidgetID{0x1B9DF1};
constexpr WidgetID kLVTRDeleteGpDontAskWidgetID{0x1B9DF4};
