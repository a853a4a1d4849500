// View, boss, implementations and widgets of the data preview dialog.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRDataPreviewDialogRsrcID = 278;
constexpr int32 kLVTRDataPreviewCellRsrcID = 1278;
constexpr ClassID kLVTRDataPreviewDialogBoss{0x1B9D1E};
constexpr ImplementationID kLVTRDataPreviewDialogControllerImpl{0x1B9D1E};
constexpr ImplementationID kLVTRDataPreviewDialogObserverImpl{0x1B9D1F};
constexpr ImplementationID kLVTRDataPreviewDocWatchObserverImpl{0x1B9E21};
// The document-list observer's interface on the dialog's boss.
constexpr PMIID IID_ILVTRDATAPREVIEWDOCWATCHOBSERVER{0x1B9D06};

constexpr WidgetID kLVTRPreviewPanelWidgetID{0x1B9DAE};
constexpr WidgetID kLVTRPreviewListWidgetID{0x1B9DB9};
// The columns of a row.
constexpr WidgetID kLVTRPreviewMarkColumnWidgetID{0x1B9DBC};
constexpr WidgetID kLVTRPreviewNameColumnWidgetID{0x1B9DBD};
constexpr WidgetID kLVTRPreviewNumberColumnWidgetID{0x1B9DBE};
constexpr WidgetID kLVTRPreviewValueColumnWidgetID{0x1B9DBF};
// Column headers and their sort arrows, in column order: name, number, value.
constexpr WidgetID kLVTRPreviewNameHeaderWidgetID{0x1B9DB6};
constexpr WidgetID kLVTRPreviewNumberHeaderWidgetID{0x1B9DB7};
constexpr WidgetID kLVTRPreviewValueHeaderWidgetID{0x1B9DB8};
constexpr WidgetID kLVTRPreviewNameArrowWidgetID{0x1DB46C};
constexpr WidgetID kLVTRPreviewNumberArrowWidgetID{0x1DB46D};
constexpr WidgetID kLVTRPreviewValueArrowWidgetID{0x1DB46E};
// Navigation.
constexpr WidgetID kLVTRPreviewBackPageWidgetID{0x1B9DB0};
constexpr WidgetID kLVTRPreviewBackWidgetID{0x1B9DB1};
constexpr WidgetID kLVTRPreviewForwardWidgetID{0x1B9DB2};
constexpr WidgetID kLVTRPreviewForwardPageWidgetID{0x1B9DB3};
constexpr WidgetID kLVTRPreviewGoToWidgetID{0x1B9DB4};
constexpr WidgetID kLVTRPreviewRecordWidgetID{0x1B9DC2};
// Lines and boxes.
constexpr WidgetID kLVTRPreviewRecordLineWidgetID{0x1B9DB5};
constexpr WidgetID kLVTRPreviewRangeLineWidgetID{0x1B9DC4};
constexpr WidgetID kLVTRPreviewSimulationLineWidgetID{0x1B9DAD};
constexpr WidgetID kLVTRPreviewResetWidgetID{0x1B9DBA};
constexpr WidgetID kLVTRPreviewFurtherLineWidgetID{0x1B9DAC};
constexpr WidgetID kLVTRPreviewOversetLabelWidgetID{0x1B9E1C};
constexpr WidgetID kLVTRPreviewOversetCountWidgetID{0x1B9E1D};
constexpr WidgetID kLVTRPreviewFoldWidgetID{0x1B9DBB};
constexpr WidgetID kLVTRPreviewCloseWidgetID{0x1B9DAF};
constexpr WidgetID kLVTRPreviewRefreshWidgetID{0x1B9DC5};

// Icons of the fold button and the sort arrows.
constexpr int32 kPreviewCompactIcon = 259;
constexpr int32 kPreviewExpandedIcon = 260;
constexpr int32 kPreviewAscendingIcon = 20739;
constexpr int32 kPreviewDescendingIcon = 20738;

class IDialogController;
// The observer's reactions on the dialog's controller: a press of the widget, or any other change.
void DataPreviewButtonPressed(IDialogController* controller, WidgetID widget);
// Closes the dialog when reading a field asked for it; true when it did.
bool DataPreviewCloseIfRequested(IDialogController* controller);
// The document list changed: navigation follows whether the preview's document is in front.
void DataPreviewDocumentsChanged();
