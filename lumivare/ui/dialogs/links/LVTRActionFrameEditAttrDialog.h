// The action frame edit dialog (view 317): one criterion and one action for the selected frames.
// The action that edits the record (LVTRAttrRecordActions.h) opens it by its view with the record in
// the exchange of LVTRAttrRecordDialogController.h, and reads the edited record back from there.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRActionFrameEditAttrDialogRsrcID = 317;
constexpr ClassID kLVTRActionFrameEditAttrDialogBoss{0x1B9B44};
constexpr ImplementationID kLVTRActionFrameEditAttrDialogControllerImpl{0x1B9B44};
constexpr ImplementationID kLVTRActionFrameEditAttrDialogObserverImpl{0x1B9B45};
constexpr WidgetID kLVTRActionFrameCriterionWidgetID{0x1DB44B};
constexpr WidgetID kLVTRActionFrameCompareWidgetID{0x1DB44C};
constexpr WidgetID kLVTRActionFrameActionWidgetID{0x1DB44E};
constexpr WidgetID kLVTRActionFrameDefaultWidgetID{0x1DB44F};
