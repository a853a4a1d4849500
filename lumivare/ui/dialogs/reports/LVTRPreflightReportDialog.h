// The preflight report dialog (view 299): the assets a preflight used, each with its name, type, link
// type and status, with the ways to save the report and the asset list, store the results in the
// output document and verify the assets again. In the merge flow it offers Continue and Cancel;
// otherwise OK, and its closing ends the merge run.
#pragma once

#include "HostIDs.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "portability/TLWTypes.h"

class IDialogController;

// The dialog, modal, in one of the modes of foundation/interfaces/LVTRDialogs.h: 1 when the user cancelled
// it.
uint8 RunPreflightReportDialog(int16 mode);

constexpr int32 kLVTRPreflightReportDialogRsrcID = 299;
constexpr ClassID kLVTRPreflightReportDialogBoss{0x1B9E19};
constexpr ImplementationID kLVTRPreflightReportDialogControllerImpl{0x1B9E19};
constexpr ImplementationID kLVTRPreflightReportDialogObserverImpl{0x1B9E1A};

constexpr WidgetID kLVTRPreflightListWidgetID{0x1B9EE1};
constexpr WidgetID kLVTRPreflightRowWidgetID{0x1B9EE6};
constexpr WidgetID kLVTRPreflightNameColumnWidgetID{0x1B9EE7};
constexpr WidgetID kLVTRPreflightTypeColumnWidgetID{0x1B9EE8};
constexpr WidgetID kLVTRPreflightLinkTypeColumnWidgetID{0x1B9EE9};
constexpr WidgetID kLVTRPreflightStatusColumnWidgetID{0x1B9EEA};
constexpr WidgetID kLVTRPreflightPathWidgetID{0x1B9EE4};
constexpr WidgetID kLVTRPreflightRowCountWidgetID{0x1B9DE8};
constexpr WidgetID kLVTRPreflightProblemCountWidgetID{0x1B9DEA};
constexpr WidgetID kLVTRPreflightNameTitleWidgetID{0x1B9EDD};
constexpr WidgetID kLVTRPreflightSaveReportWidgetID{0x1B9EDC};
constexpr WidgetID kLVTRPreflightSaveAssetsWidgetID{0x1B9EED};
constexpr WidgetID kLVTRPreflightStoreWidgetID{0x1DB446};
constexpr WidgetID kLVTRPreflightVerifyWidgetID{0x1DB447};

// Set by the preflight run before it opens the dialog: 1 when the preflight is the first step of a
// merge.
extern int16 PreflightDialogInMergeFlow;
// 0 when the dialog opens, 1 after Cancel.
extern int16 PreflightDialogCancelled;

// What the observer hands the controller: the list's selection changed, or a button was pressed.
void PreflightReportReact(IDialogController* dialog, WidgetID widget);
