// The batch process dialog (view 270): what each document of a batch run gets, the record definition
// the run uses, and the way to the batch list editor, the report options and the main preferences. It
// edits a copy of the preference record and saves it on OK; its opener reads the saved record and the
// cancelled flag to request the run.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IDialogController;

constexpr int32 kLVTRBatchProcessDialogRsrcID = 270;
constexpr ClassID kLVTRBatchProcessDialogBoss{0x1B9D0D};
constexpr ImplementationID kLVTRBatchProcessDialogControllerImpl{0x1B9D0D};
constexpr ImplementationID kLVTRBatchProcessDialogObserverImpl{0x1B9D0E};

constexpr WidgetID kLVTRBatchListEditWidgetID{0x1B9D48};
constexpr WidgetID kLVTRBatchPrefsWidgetID{0x1B9D47};
constexpr WidgetID kLVTRBatchUpdateWidgetID{0x1B9D4A};
constexpr WidgetID kLVTRBatchUpdateOptionWidgetID{0x1B9D4B};
constexpr WidgetID kLVTRBatchReportOptionsWidgetID{0x1B9D4C};
constexpr WidgetID kLVTRBatchReportWidgetID{0x1B9D54};
constexpr WidgetID kLVTRBatchDefinitionWidgetID{0x1B9D5A};
constexpr WidgetID kLVTRBatchSuffixBoxWidgetID{0x1B9D60};
constexpr WidgetID kLVTRBatchSuffixLabelWidgetID{0x1B9D61};
constexpr WidgetID kLVTRBatchSuffixTextWidgetID{0x1B9D62};
constexpr WidgetID kLVTRBatchOption20024WidgetID{0x1B9D63};
constexpr WidgetID kLVTRBatchOption20028WidgetID{0x1B9D64};
constexpr WidgetID kLVTRBatchCountWidgetID{0x1B9D68};

// Runs the dialog modally: 1 when it was confirmed with OK (the record then saved), 0 when it was
// cancelled or could not be made.
uint8 ShowBatchProcessDialog();
// 1 when the dialog was last closed with Cancel, 0 after OK.
uint8 BatchProcessDialogWasCancelled();

// What the observer hands the controller: a widget of the dialog changed (a button: it was pressed).
void BatchProcessDialogReact(IDialogController* dialog, WidgetID widget);
