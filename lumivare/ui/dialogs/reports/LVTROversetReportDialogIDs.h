// View, boss, implementations and widgets of the overset text report dialog.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTROversetReportDialogRsrcID = 309;
constexpr int32 kLVTROversetReportCellRsrcID = 1309;
constexpr ClassID kLVTROversetReportDialogBoss{0x1B9E2A};
constexpr ImplementationID kLVTROversetReportDialogControllerImpl{0x1B9E2A};
constexpr ImplementationID kLVTROversetReportDialogObserverImpl{0x1B9E2B};
constexpr WidgetID kLVTROversetListWidgetID{0x1B9D41};
constexpr WidgetID kLVTROversetMarkColumnWidgetID{0x1B9DFA};
constexpr WidgetID kLVTROversetTextColumnWidgetID{0x1B9DFB};
constexpr WidgetID kLVTROversetLinksColumnWidgetID{0x1B9DFC};
constexpr WidgetID kLVTROversetCopyFitColumnWidgetID{0x1B9DFD};
constexpr WidgetID kLVTROversetPageColumnWidgetID{0x1B9DFE};
constexpr WidgetID kLVTROversetShowWidgetID{0x1B9D3C};
constexpr WidgetID kLVTROversetKeepWidgetID{0x1B9D69};
constexpr WidgetID kLVTROversetMoreWidgetID{0x1B9D6A};
// The dialog the further button runs.
constexpr int32 kLVTROversetMoreDialogRsrcID = 321;

class IDialogController;
// The observer's reactions on the dialog's controller.
void OversetReportSelectionChanged(IDialogController* controller);
void OversetReportShowSelected(IDialogController* controller);
void OversetReportKeepChanges(IDialogController* controller);
