// View, boss, implementations and widgets of the variable-link report dialog.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRVarLinkReportDialogRsrcID = 281;
constexpr int32 kLVTRVarLinkReportCellRsrcID = 1281;
constexpr ClassID kLVTRVarLinkReportDialogBoss{0x1B9D22};
constexpr ImplementationID kLVTRVarLinkReportDialogControllerImpl{0x1B9D22};
constexpr ImplementationID kLVTRVarLinkReportDialogObserverImpl{0x1B9D23};
constexpr WidgetID kLVTRVarLinkListWidgetID{0x1B9DD6};
constexpr WidgetID kLVTRVarLinkMarkColumnWidgetID{0x1B9DDF};
constexpr WidgetID kLVTRVarLinkNameColumnWidgetID{0x1B9DE0};
constexpr WidgetID kLVTRVarLinkRuleColumnWidgetID{0x1B9DE1};
constexpr WidgetID kLVTRVarLinkSequenceColumnWidgetID{0x1B9DE2};
constexpr WidgetID kLVTRVarLinkTypeColumnWidgetID{0x1B9DE3};
constexpr WidgetID kLVTRVarLinkPageColumnWidgetID{0x1B9DE4};
constexpr WidgetID kLVTRVarLinkStatusColumnWidgetID{0x1B9DE5};
constexpr WidgetID kLVTRVarLinkSequenceHeaderWidgetID{0x1B9DD2};
constexpr WidgetID kLVTRVarLinkDetailWidgetID{0x1B9DD9};
constexpr WidgetID kLVTRVarLinkCountWidgetID{0x1B9DDC};
constexpr WidgetID kLVTRVarLinkBadCountWidgetID{0x1B9DDE};
constexpr WidgetID kLVTRVarLinkSaveWidgetID{0x1B9DCE};
constexpr WidgetID kLVTRVarLinkShowWidgetID{0x1B9DCF};

class IDialogController;
// What the observer hands the controller: the list's selection, or a press of the save or show button.
enum class VarLinkReportChange { kSelection, kSave, kShow };
void VarLinkReportReact(IDialogController* controller, VarLinkReportChange change);
