// The edit record range dialog (resource 313): edits a record range text, or builds one from the
// records whose value of a variable link is empty, present or holds a text.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTREditRecordRangeDialogRsrcID = 313;
constexpr ClassID kLVTREditRecordRangeDialogBoss{0x1B9B3C};
constexpr ImplementationID kLVTREditRecordRangeDialogControllerImpl{0x1B9B3C};
constexpr ImplementationID kLVTREditRecordRangeDialogObserverImpl{0x1B9B3D};
constexpr WidgetID kLVTRRangeLinkWidgetID{0x1DB424};
constexpr WidgetID kLVTRRangeMatchWidgetID{0x1DB425};
constexpr WidgetID kLVTRRangeLocateWidgetID{0x1DB426};
constexpr WidgetID kLVTRRangeTextWidgetID{0x1DB427};
constexpr WidgetID kLVTRRangeImportWidgetID{0x1DB428};
constexpr WidgetID kLVTRRangeSearchWidgetID{0x1DB429};

// What the merge dialog and the edit record range dialog exchange: the range text both ways, the merge
// dialog's skip-first-record state for the filter, and whether the edit was cancelled.
struct SharedRecordRange {
    PMString text;
    uint8 skipFirst = 0;
    uint8 cancelled = 0;
};
extern SharedRecordRange gSharedRecordRange;

// Runs the dialog modally on the range text and the skip-first state; true with the edited text in
// *text after OK, false (the text untouched) after Cancel or when the dialog could not be shown.
bool16 EditRecordRange(PMString* text, uint8 skipFirst);

// Reactions of the observer, on the controller of the dialog.
enum class EditRecordRangeChange { kMatchMode, kOther, kLocate, kImport };
class IDialogController;
void EditRecordRangeReact(IDialogController* controller, EditRecordRangeChange change);
