// The variable table edit dialog (view 316): one criterion and one action for the selected table cells.
// The action that edits the record (LVTRAttrRecordActions.h) opens it by its view with the record in
// the exchange of LVTRAttrRecordDialogController.h, and reads the edited record back from there.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRVarTableEditAttrDialogRsrcID = 316;
constexpr ClassID kLVTRVarTableEditAttrDialogBoss{0x1B9B42};
constexpr ImplementationID kLVTRVarTableEditAttrDialogControllerImpl{0x1B9B42};
constexpr ImplementationID kLVTRVarTableEditAttrDialogObserverImpl{0x1B9B43};
constexpr WidgetID kLVTRVarTableCriterionWidgetID{0x1DB441};
constexpr WidgetID kLVTRVarTableCompareWidgetID{0x1DB442};
constexpr WidgetID kLVTRVarTableActionWidgetID{0x1DB444};
constexpr WidgetID kLVTRVarTableDefaultWidgetID{0x1DB445};
