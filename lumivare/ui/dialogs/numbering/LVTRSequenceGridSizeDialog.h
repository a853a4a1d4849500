// The grid size dialog (view 298) of the sequence page items dialog: it edits the sequence dialog's
// working copy of the preference record.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IDialogController;
struct MergePrefsRecord;

constexpr int32 kLVTRSequenceGridSizeDialogRsrcID = 298;
constexpr ClassID kLVTRSequenceGridSizeDialogBoss{0x1B9E17};
constexpr ImplementationID kLVTRSequenceGridSizeDialogControllerImpl{0x1B9E17};
constexpr ImplementationID kLVTRSequenceGridSizeDialogObserverImpl{0x1B9E18};

constexpr WidgetID kLVTRSequenceGridSizeWidgetID{0x1B9ED8};
constexpr WidgetID kLVTRSequenceGridDefaultWidgetID{0x1B9EDA};

// Runs the grid size dialog on the sequence dialog's working copy.
void RunSequenceGridSizeDialog(MergePrefsRecord* work);
// The working copy the grid size dialog edits while it runs; null otherwise.
MergePrefsRecord* SequenceGridSizeWorkingCopy();

// What the observer hands the controller: a widget of the dialog changed (a button: it was pressed).
void SequenceGridSizeDialogReact(IDialogController* dialog, WidgetID widget);
