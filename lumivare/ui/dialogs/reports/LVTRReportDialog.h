// The report dialog (view 262): the sort order, kind and columns of a report run and its further
// switches. Run by the report action on the live record, or by the batch process dialog as its report
// options, with that dialog's working copy as the caller's record.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// The report dialog (262) as another dialog's report options: it starts from the live record, shows
// and stores the report switch in `callerRecord` (that dialog's working copy), and on OK also gives
// the caller's record the batch options it edits.
void RunReportOptionsDialog(MergePrefsRecord* callerRecord);

class IDialogController;

// Kept by the controller: 1 when the dialog was last closed with Cancel.
uint8 ReportDialogWasCancelled();

constexpr int32 kLVTRReportDialogRsrcID = 262;
constexpr ClassID kLVTRReportDialogBoss{0x1B9C08};
constexpr ImplementationID kLVTRReportDialogControllerImpl{0x1B9C08};
constexpr ImplementationID kLVTRReportDialogObserverImpl{0x1B9C09};

constexpr WidgetID kLVTRReportPrefsWidgetID{0x1B9C56};
constexpr WidgetID kLVTRReportSortLabelWidgetID{0x1B9C60};
constexpr WidgetID kLVTRReportSortWidgetID{0x1B9C61};
constexpr WidgetID kLVTRReportKindLabelWidgetID{0x1B9C62};
constexpr WidgetID kLVTRReportKindWidgetID{0x1B9C63};
constexpr WidgetID kLVTRReportOption19731WidgetID{0x1B9C70};
constexpr WidgetID kLVTRReportExceptionListWidgetID{0x1B9C73};
constexpr WidgetID kLVTRReportFullPathWidgetID{0x1B9C74};
constexpr WidgetID kLVTRReportOption19730WidgetID{0x1B9C75};
constexpr WidgetID kLVTRReportUpperCaseKeysWidgetID{0x1B9C76};
constexpr WidgetID kLVTRReportSwitchWidgetID{0x1B9C7E};
constexpr WidgetID kLVTRReportByteOrderMarkWidgetID{0x1B9C80};

// What the observer hands the controller: a widget of the dialog changed (a button: it was pressed).
void ReportDialogReact(IDialogController* dialog, WidgetID widget);
